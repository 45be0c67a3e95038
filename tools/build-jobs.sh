#!/bin/sh
# Parallel jobs for the build: one per core, but no more than the free memory holds
# (a sanitizer build of one file takes about 600 MB).
cores=$(nproc)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
jobs=$cores
if [ -n "$avail_kb" ]; then
    by_mem=$((avail_kb / 600000))
    [ "$by_mem" -lt "$jobs" ] && jobs=$by_mem
fi
[ "$jobs" -lt 2 ] && jobs=2
echo "$jobs"
