#!/usr/bin/env bash
# Lays out a default data root for `make run`: the unit's storage folders.
set -euo pipefail
build=$1
root=$2
mkdir -p "$root/ResidentFlash/VelmoraUI/Skins" "$root/USB Disk" "$root/Temp" "$root/Windows"
