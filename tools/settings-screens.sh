#!/usr/bin/env bash
# Writes a picture of each settings page to OUT (docs/screens by default): the shell runs headless under
# a fresh root, each page is opened as any panel asks for it (`velmora-sim ROOT page 0xaffff PAGE`) and
# taken with `velmora-sim ROOT screen` as settings-PAGE.png. PAGES are the page numbers to take (all
# the pages that have one by default); a page still without its class shows the menu alone.
#   tools/settings-screens.sh BUILD [OUT] [PAGE...]
set -euo pipefail
build=$(cd "${1:?usage: tools/settings-screens.sh BUILD [OUT] [PAGE...]}" && pwd)
out=${2:-docs/screens}
shift $(($# < 2 ? $# : 2))
pages=("$@")
[[ ${#pages[@]} -gt 0 ]] || pages=(1 2 3 4 5 6 8 9 11 13 14 15 17 25 27)
mkdir -p "$out"
out=$(cd "$out" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
root=$work/root
log=$work/shell.log
shell_pid=
me=settings-screens
# shellcheck source=tools/screens-common.sh
source "$tools/screens-common.sh"
trap 'finish' EXIT

sim() { "$build/velmora-sim" "$root" "$@"; }

# A fresh root as make run lays it out, with Bluetooth on so that its page shows every row.
"$tools/prepare-root.sh" "$build" "$root"
"$build/velmora-reg" "$root" set 'HKCU\Software\QUILLONUI' bBluetoothPowerOn dword 1 >/dev/null
"$build/velmoraui" --root "$root" --headless 2>"$log" >/dev/null &
shell_pid=$!
logged "MSG:[CGUI_Quillon::PowerOn]" 60
logged "MSG:[CPanelBluetoothWrapper::OnNotifyPowerStatus]: bOn:1" 60
sleep 3 # past the start-up source opening
for page in "${pages[@]}"; do
    sim page 0xaffff "$page" >/dev/null
    sleep 1.2 # the fade in
    sim screen "$out/settings-$page.png"
    echo "settings-screens: settings-$page.png"
done
kill -TERM "$shell_pid"
wait "$shell_pid" || true
shell_pid=
