#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (the list cmake wrote, fuzz-targets.txt) for SECONDS each
# past its seeds; fails when a target crashes, leaks or runs out of memory, with the end of
# its log and the input that did it (under BUILD/crashes/). A fixed seed keeps a CI run repeatable.
# Targets run side by side, as many as the build would use jobs (FUZZ_JOBS overrides).
#   tools/run-fuzzers.sh BUILD SECONDS
set -euo pipefail
build=$1
seconds=$2
cd "$(dirname "$0")/.."
list="$build/fuzz-targets.txt"
if [[ ! -s "$list" ]]; then
    echo "fuzz: $list is missing; configure with -DVELMORA_FUZZ=ON under clang" >&2
    exit 1
fi
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "fuzz: targets built by $("$compiler" --version | head -n 1)"
mkdir -p "$build/crashes" "$build/logs"
# GLib drops its first quark table on purpose once GStreamer's plugins pass 2,048 quarks: not a leak.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
jobs=${FUZZ_JOBS:-$(tools/build-jobs.sh)}
# One target, in its own process so that several run side by side; prints its verdict.
run_one() {
    local target=$1
    local options=(-seed=1 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
    local dict="tests/fuzz/${target%_fuzz}.dict"
    [[ -f "$dict" ]] && options+=(-dict="$dict")
    local log="$build/logs/$target.log"
    mkdir -p "$build/corpus/$target"
    if ! "$build/$target" "${options[@]}" "$build/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        {
            echo "fuzz: $target FAILED; the end of $log:"
            tail -n 40 "$log"
        } >&2
        return 1
    fi
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target ran ${seconds} s, ${runs:-?} inputs, no fault"
}
export -f run_one
export build seconds
count=$(grep -c . "$list")
if ! grep . "$list" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}; then
    echo "fuzz: a target failed (above)" >&2
    exit 1
fi
echo "fuzz: all $count targets ran"
