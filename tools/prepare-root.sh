#!/usr/bin/env bash
# Lays out a default data root for `make run`: the unit's storage folders, the default skin, the
# smart bars' skins and the ring tone.
set -euo pipefail
build=$1
root=$2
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
# The Bluetooth host stack the shell loads as "\ResidentFlash\BT\wrenbt_sdk.dll".
stack="$build/lib/wrenbt_sdk.so"
if [[ -f "$stack" ]]; then
    mkdir -p "$root/ResidentFlash/BT"
    cp "$stack" "$root/ResidentFlash/BT/wrenbt_sdk.so"
fi
