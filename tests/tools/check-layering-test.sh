#!/usr/bin/env bash
# Feeds tools/check-layering.sh a small tree with every form of an include that points up a layer (each
# compiles), beside includes that are fine: it must list exactly the bad ones and fail, and pass once they
# are gone.
set -u
check=${1:?usage: check-layering-test.sh CHECK_SCRIPT}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree" || exit 2
mkdir -p base gui shell tests/gui tests/fixtures
echo '#pragma once' >shell/GUI_Quillon.h
echo '#pragma once' >gui/TextGL.h
echo '#pragma once' >base/WideString.h
echo '#pragma once' >tests/fixtures/Root.h

bad=(
    'gui/Angle.cpp:#include <shell/GUI_Quillon.h>'
    'gui/Tight.cpp:#include<shell/GUI_Quillon.h>'
    'gui/Spaced.cpp:  #  include   "shell/GUI_Quillon.h"'
    'gui/Relative.cpp:#include "../shell/GUI_Quillon.h"'
    'gui/Climbing.cpp:#include "gui/../shell/GUI_Quillon.h"'
    'gui/Dotted.cpp:#include "./../shell/GUI_Quillon.h"'
    'tests/gui/Deep.cpp:#include "../../shell/GUI_Quillon.h"'
    'base/Up.h:#include <gui/TextGL.h>'
)
good=(
    'gui/Fine.cpp:#include "base/WideString.h"'
    'gui/Own.cpp:#include "../gui/TextGL.h"'
    'gui/Host.cpp:#include <gtest/gtest.h>'
    'tests/gui/Fixture.cpp:#include "../fixtures/Root.h"'
    'shell/Down.cpp:#include <gui/TextGL.h>'
)
for entry in "${bad[@]}" "${good[@]}"; do
    printf '%s\n' "${entry#*:}" >"${entry%%:*}"
done

failed=0
out=$("$check" "$tree")
rc=$?
[ $rc -eq 1 ] || { echo "a tree with upward includes passed (exit $rc):"; echo "$out"; failed=1; }
for entry in "${bad[@]}"; do
    grep -qxF "${entry%%:*}:1:${entry#*:}" <<<"$out" || { echo "not reported: $entry"; failed=1; }
done
for entry in "${good[@]}"; do
    grep -qF "${entry%%:*}:" <<<"$out" && { echo "reported, though fine: $entry"; failed=1; }
done

for entry in "${bad[@]}"; do
    rm "${entry%%:*}"
done
out=$("$check" "$tree")
rc=$?
[ $rc -eq 0 ] || { echo "a clean tree failed (exit $rc):"; echo "$out"; failed=1; }

[ $failed -eq 0 ] && echo "check-layering: every form caught"
exit $failed
