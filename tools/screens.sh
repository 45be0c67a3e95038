#!/usr/bin/env bash
# Writes a picture of each screen in its main states to OUT (docs/screens by default), for the README:
# the shell runs headless on the simulated car under a fresh root and is driven only as a user would,
# through velmora-sim (touches, the car's and the phones' simulators), which also takes the pictures.
#   tools/screens.sh BUILD [OUT]
set -euo pipefail
build=$(cd "${1:?usage: tools/screens.sh BUILD [OUT]}" && pwd)
out=${2:-docs/screens}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
root=$work/root
log=$work/shell.log
phone=AB:CD:EF:12:34:56
shell_pid=
me=screens
# shellcheck source=tools/screens-common.sh
source "$tools/screens-common.sh"
trap 'finish' EXIT

sim() { "$build/velmora-sim" "$root" "$@"; }
say() { echo "screens: $*"; }

# A tap, then time for the page's animations.
tap() {
    sim touch tap "$1" "$2" >/dev/null
    sleep "${3:-0.8}"
}

# The screen as it shows now.
shot() {
    sleep "${2:-0.5}"
    sim screen "$out/$1.png"
    say "$1.png"
}

start_shell() {
    mark_at=0
    "$build/velmoraui" --root "$root" --headless 2>"$log" >/dev/null &
    shell_pid=$!
    logged "MSG:[CGUI_Quillon::PowerOn]" 60
    logged "MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:1, " 60
    sleep 3 # past the start-up source opening
}

stop_shell() {
    kill -TERM "$shell_pid"
    wait "$shell_pid" || true
    shell_pid=
}

reg() { "$build/velmora-reg" "$root" set 'HKCU\Software\QUILLONUI' "$@" >/dev/null; }

# A fresh root as make run lays it out; Bluetooth on, the phonebook downloaded by hand.
"$tools/prepare-root.sh" "$build" "$root"
reg bBluetoothPowerOn dword 1
reg bBluetoothAutoConnect dword 1
reg bContactAutoDownload dword 0
"$build/velmora-reg" "$root" set 'HKLM\Ident' Name sz 'Velmora Car' >/dev/null
card() { printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nN:;%s;;;\r\n%sEND:VCARD\r\n' "$1" "$2"; }
{
    card Ann 'TEL;CELL:3012345678\r\n'
    card Bob 'TEL;HOME:5550000\r\nTEL;WORK:5550001\r\n'
    card 'Christina Alexandra Montgomery' 'TEL;CELL:+441632960961\r\n'
} | sed 's/\\r\\n/\r\n/g' >"$work/book.vcf"
card Ann 'TEL:3012345678\r\nX-IRMC-CALL-DATETIME:20261201T100000\r\n' | sed 's/\\r\\n/\r\n/g' >"$work/missed.vcf"
card Cy 'TEL:5557777\r\nX-IRMC-CALL-DATETIME:20261202T110000\r\n' | sed 's/\\r\\n/\r\n/g' >"$work/received.vcf"
rm -f "$out"/*.png

start_shell
shot home

# The now-playing screen from the media tile, no drive inserted; its Home key returns.
tap 150 120 2
shot now-playing-no-device 1
tap 65 432 1.5

# The idle clock: the status bar's clock opens it, a touch anywhere returns.
tap 750 20 1.5
shot idle-clock
tap 400 240 1.5

# The volume bar: the key strip's volume up; muted by a downward swipe along the strip, which the
# next volume step undoes.
sim touch tap 40 250 2 >/dev/null
shot volume-bar
sim touch down 40 250 2 >/dev/null
sim touch move 40 400 2 >/dev/null
sim touch up 40 400 2 >/dev/null
shot volume-bar-muted
sim touch tap 40 250 2 >/dev/null
sleep 5.5 # the bar hides

# The vehicle screen from its tile, fed by the CAN box: engine 3000 rpm, 60 km/h, 13.00 V, 25.0 °C
# outside, 123456 km, 45 l; the climate on (fan 5, face airflow, 21.0 and 22.0, seats 3 and 1); two
# doors and the boot open; both radars near.
tap 730 400 1.5
sim mcu canbox send 41 02 0B B8 17 70 05 14 00 FA 01 E2 40 2D >/dev/null
shot vehicle-drive 1.5
tap 55 190 1.2
sim mcu canbox send 21 80 45 07 09 31 >/dev/null
shot vehicle-ac 1
tap 55 250 1.2
sim mcu canbox send 41 01 13 >/dev/null
shot vehicle-body-open 1
sim mcu canbox send 41 01 00 >/dev/null
shot vehicle-body-closed 1
tap 55 310 1.2
sim mcu canbox send 22 02 04 06 09 >/dev/null
sim mcu canbox send 23 08 05 03 01 >/dev/null
shot vehicle-radar 1
tap 80 50 1.5 # Home

# Reverse gear: the camera's picture; released, the screen before it comes back.
sim reverse on >/dev/null
shot reverse-camera 2
sim reverse off >/dev/null
sleep 2

# The MHL panel, waiting and with a phone's picture; Cancel returns home.
sim page 0x80000 >/dev/null
shot mhl 1.5
sim mhl connect >/dev/null
shot mhl-connected 1.5
sim mhl disconnect >/dev/null
tap 400 420 1.5

# The now-playing screen from the media tile, no drive inserted; its Home key returns.
tap 150 120 2
shot now-playing-no-device 1
tap 65 432 1.5

# The guidance-voice test screen (no key of the unit leads to it).
sim page 0x180000 >/dev/null
shot guidance 1.5
sim page 0x1ffff >/dev/null
sleep 1.5

# The settings tile, then the side menu's Bluetooth row: the Bluetooth settings page; the device name
# row opens the keyboard.
mark
tap 730 120
logged "->0xaffff]"
tap 93 280
shot bt-settings 1
mark
tap 400 360
logged "->0x1e0000]"
shot keyboard 1
tap 700 447 1.5 # Done: the name as it was

# The phone screen: no phone yet; Search finds the phone; a tap on its row asks to pair (the message
# box); Yes pairs and connects it, and the dial page opens.
sim phone add "$phone" Pixel >/dev/null
sim phone phonebook "$phone" "$work/book.vcf" >/dev/null
sim phone calllog "$phone" 1 "$work/missed.vcf" >/dev/null
sim phone calllog "$phone" 2 "$work/received.vcf" >/dev/null
sim page 0x1ffff >/dev/null
sleep 1.5
mark
tap 465 120
logged "->0x40000]"
shot phone-no-device 1
mark
tap 500 430
logged "###ZEL_BT_EVENT_INQUIRY_DEVICE Finish." 60
shot phone-found 1
sleep 4 # the module takes no pairing in its first seconds
mark
tap 500 100
logged "__CoCallBack ID=0x11, "
shot message-box 1
mark
tap 200 380
logged "###HFP_CONNECT_STATE_CONNECT = 1, id=P" 60
sim phone indicators "$phone" >/dev/null
sleep 1
for key in "505 232" "505 232" "505 232" "365 166"; do
    tap $key 0.5
done
shot phone-dial 1

# History (downloaded on its first opening) and the contacts (Download stores the phonebook).
tap 110 240 2
shot phone-history 1
mark
tap 110 320
tap 500 200
logged "*************end SavePhonebook.cnt="
shot phone-contacts 1.5

# The status bar with the phone connected (battery and signal from the phone), on the home screen.
sim page 0x1ffff >/dev/null
shot status-phone-connected 2

# A call: ringing, answered (talking), the keypad shown; then hung up by the phone.
mark
sim phone ring "$phone" 5551234 >/dev/null
logged "->0x40001]"
shot incall-incoming 1.5
tap 550 410 1.5
shot incall-talking 1
tap 100 410 1
shot incall-keypad 1
mark
sim phone hangup "$phone" >/dev/null
logged "MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:0"
sleep 2

# The navigation tile: the launcher's picture while the program starts.
sim page 0x1ffff >/dev/null
sleep 1.5
tap 465 400 0.3
shot launcher 0.2
sleep 5
sim navi quit >/dev/null || true
stop_shell

# The next start, in 12-hour time, with Bluetooth music the last source: the phone comes back by itself
# and the music screen opens once its music is connected; it plays a track, then pauses.
reg idTimeMode dword 1
reg idCurSRC dword 262146
start_shell
shot status-12-hour
mark
sim phone add "$phone" Pixel --bonded >/dev/null
logged "->0x40002]" 60
logged "==>[BT_CALLBACK]avrcp_connection_state_callback()"
sleep 2
sim phone play "$phone" pattern >/dev/null
logged "MSG:[CPanelBluetoothA2dp::SetPlayState]: m_bPlayingFlag:1"
sim phone track "$phone" Horizon Velmora Roads 254000 >/dev/null
sim phone position "$phone" 83000 >/dev/null
shot music-playing 2
sim phone pause "$phone" >/dev/null
shot music-paused 2
stop_shell
