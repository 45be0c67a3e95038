#!/usr/bin/env bash
# Lays out a default data root for `make run`: the unit's storage folders, the default skin, the
# smart bars' skins, the ring tone, the guidance-voice test's sounds and the home screen's wallpaper; a
# new root also gets the settings it starts with.
set -euo pipefail
build=$1
root=$2
# A root without a registry is new.
new_root=0
[[ -f "$root/.velmora/registry.db" ]] || new_root=1
mkdir -p "$root/ResidentFlash/VelmoraUI/Skins" "$root/USB Disk" "$root/Temp" "$root/Windows"
# The platform's own folder is our user's only, also when an earlier run left it wider.
mkdir -p -m 0700 "$root/.velmora"
find "$root/.velmora" -type d -exec chmod 0700 {} +
find "$root/.velmora" -type f -exec chmod 0600 {} +
skin="$build/assets/skin_velmora.skn"
if [[ ! -f "$skin" ]]; then
    echo "prepare-root: $skin is missing; build first" >&2
    exit 1
fi
cp "$skin" "$root/ResidentFlash/VelmoraUI/Skins/skin_velmora.skn"
cp "$build"/assets/bars/*.skn "$root/ResidentFlash/VelmoraUI/Skins/"
# The phone's ring tone.
mkdir -p "$root/ResidentFlash/VelmoraUI/Ring"
cp "$build/assets/Ring.wav" "$root/ResidentFlash/VelmoraUI/Ring/Ring.wav"
# The guidance-voice test's sounds.
mkdir -p "$root/ResidentFlash/Media"
for sound in navi_guidance navi_guidance2 navi_guidance3; do
    cp "$build/assets/$sound.wav" "$root/ResidentFlash/Media/$sound.wav"
done
# The Bluetooth host stack the shell loads as "\ResidentFlash\BT\wrenbt_sdk.dll".
stack="$build/lib/wrenbt_sdk.so"
if [[ -f "$stack" ]]; then
    mkdir -p "$root/ResidentFlash/BT"
    cp "$stack" "$root/ResidentFlash/BT/wrenbt_sdk.so"
fi
# The Bluetooth chip's driver "BLC1:" and the kit stand-in "KIT1:", which velmora-simd's device manager
# loads from the registry as the unit's does, with the chip driver's settings and our own key file.
if [[ -f "$build/lib/Lanyard.so" && -f "$build/lib/BtKit.so" ]]; then
    top=$(cd "$(dirname "$0")/.." && pwd)
    mkdir -p "$root/Windows" "$root/ResidentFlash/BT"
    cp "$build/lib/Lanyard.so" "$root/Windows/Lanyard.so"
    cp "$build/lib/BtKit.so" "$root/Windows/BtKit.so"
    cp "$top/assets/bt/PSConfig.psr" "$root/ResidentFlash/BT/PSConfig.psr"
    reg() { "$build/velmora-reg" "$root" set "$@" >/dev/null; }
    for driver in 'Lanyard BLC 30' 'BtKit KIT 40'; do
        read -r name prefix order <<<"$driver"
        reg "HKLM\\Drivers\\BuiltIn\\$name" Dll sz "$name.dll"
        reg "HKLM\\Drivers\\BuiltIn\\$name" Prefix sz "$prefix"
        reg "HKLM\\Drivers\\BuiltIn\\$name" Index dword 1
        reg "HKLM\\Drivers\\BuiltIn\\$name" Order dword "$order"
    done
    reg 'HKLM\Software\Microsoft\Bluetooth\hci' Name sz 'COM1:'
    reg 'HKLM\Software\Microsoft\Bluetooth\hci' LocalFilePath sz '\ResidentFlash\BT\'
fi
# The simulated coprocessor's and iPod's test credentials (made at build time), in the private folder.
credentials="$build/iap-credentials"
if [[ -f "$credentials/accessory.der" ]]; then
    mkdir -p -m 0700 "$root/.velmora/iap-credentials"
    cp "$credentials"/*.pem "$credentials"/*.der "$root/.velmora/iap-credentials/"
    chmod 0600 "$root/.velmora/iap-credentials"/*
fi
# The home screen's wallpaper.
wallpaper="$build/assets/VELMORA.jpg"
if [[ -f "$wallpaper" ]]; then
    mkdir -p "$root/ResidentFlash/VelmoraUI/background/IMAGES"
    cp "$wallpaper" "$root/ResidentFlash/VelmoraUI/background/IMAGES/VELMORA.jpg"
fi
# What a new unit's registry holds (time zones, the clock's key, the device name), where it is missing.
"$build/velmora-reg" "$root" defaults
# The iPod's USB audio is the simulator's wave input 4 (input 1 stays the car microphone of calls).
"$build/velmora-reg" "$root" set 'HKLM\Drivers\USB\ClientDrivers\Audio_Class' WaveInDevID dword 4 >/dev/null
if [[ $new_root == 1 ]]; then
    # The store's default brightness 0.0 would draw the wallpaper black (stored in thousandths).
    "$build/velmora-reg" "$root" set 'HKCU\Software\QUILLONUI' fBackLuminance dword 800 >/dev/null
fi
# The navigation program and its updater: both are the navigation simulator, each with the behaviour
# file beside it that it reads when the shell starts it (none: a window at once, running on).
navisim="$build/velmora-navisim"
if [[ -f "$navisim" ]]; then
    mkdir -p "$root/ResidentFlash/Navi"
    cp "$navisim" "$root/ResidentFlash/Navi/Navi.exe"
    cp "$navisim" "$root/ResidentFlash/Navi/NaviUpdate.exe"
    if [[ $new_root == 1 ]]; then
        "$build/velmora-reg" "$root" set 'HKCU\Software\QUILLONUI' strNaviPath sz '\ResidentFlash\Navi\Navi.exe' >/dev/null
        "$build/velmora-reg" "$root" set 'HKCU\Software\QUILLONUI' strNaviUpdatePath sz \
            '\ResidentFlash\Navi\NaviUpdate.exe' >/dev/null
    fi
fi
# The phone-link client programs, all three the phone-link simulator, which plays the client its file's
# name says; and the phone's debug-bridge driver "ADB1:", which the EasyConnected page activates from the
# registry.
phonelink="$build/velmora-phonelink"
if [[ -f "$phonelink" ]]; then
    mkdir -p "$root/ResidentFlash/Vantrell/HMI" "$root/ResidentFlash/WebLink" "$root/ResidentFlash/easyconnected"
    cp "$phonelink" "$root/ResidentFlash/Vantrell/HMI/VantrellClient.exe"
    cp "$phonelink" "$root/ResidentFlash/WebLink/WebLinkClientApp.exe"
    cp "$phonelink" "$root/ResidentFlash/easyconnected/EasyConnected.exe"
fi
if [[ -f "$build/lib/AdbDriver.so" ]]; then
    cp "$build/lib/AdbDriver.so" "$root/Windows/AdbDriver.so"
    adb='HKLM\Drivers\USB\ClientDrivers\ADB_Driver'
    "$build/velmora-reg" "$root" set "$adb" Dll sz 'AdbDriver.dll' >/dev/null
    "$build/velmora-reg" "$root" set "$adb" Prefix sz 'ADB' >/dev/null
    "$build/velmora-reg" "$root" set "$adb" Index dword 1 >/dev/null
fi
# The CarPlay library's service and client programs, which it starts under the names its init record
# gives: the service links it to the simulated phone, the client shows the phone's picture.
for program in 'velmora-carplayservice CarPlayService' 'velmora-carplayclient CarPlayClient'; do
    read -r built name <<<"$program"
    if [[ -f "$build/$built" ]]; then
        cp "$build/$built" "$root/Windows/$name.exe"
    fi
done
