#!/usr/bin/env bash
# The layers, lowest first: platform, base, gui, then vehicle, the subsystems and the shell (which may
# reach each other). A file includes only headers of its own layer or below, and names the folder of
# any header outside its own; host headers (POSIX, Linux, X11, EGL, SQLite, FreeType, GStreamer ...)
# belong to platform/, sim/ and tools/.
set -u
top=${1:-.}
cd "$top" || exit 2

system=(base gui vehicle home bluetooth media radio projection settings factory drivers shell)
top_layer="vehicle|home|bluetooth|media|radio|projection|settings|factory|drivers|shell"
# What each folder (and its tests) may include of the system's folders.
allowed_for() {
    case $1 in
    platform | sim) echo "" ;;
    base) echo "base" ;;
    gui) echo "base|gui" ;;
    *) echo "base|gui|$top_layer" ;;
    esac
}

failed=0
report() {
    echo "$1"
    echo "$2"
    failed=1
}

host='^\s*#\s*include\s*[<"](unistd\.h|pthread\.h|fcntl\.h|termios\.h|dlfcn\.h|poll\.h|signal\.h|semaphore\.h|dirent\.h|sqlite3\.h|ft2build\.h|png\.h|jpeglib\.h|gif_lib\.h|sys/[^>"]*|linux/[^>"]*|X11/[^>"]*|EGL/[^>"]*|KHR/[^>"]*|gst/[^>"]*|fontconfig/[^>"]*|freetype/[^>"]*|alsa/[^>"]*|arpa/[^>"]*|netinet/[^>"]*)[>"]'
dirs=()
for d in "${system[@]}"; do
    [ -d "$d" ] && dirs+=("$d")
    [ -d "tests/$d" ] && dirs+=("tests/$d")
done
[ ${#dirs[@]} -eq 0 ] && { echo "layering: nothing to check"; exit 0; }
sources() { find "$@" \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -type f 2>/dev/null; }

hits=$(grep -nE "$host" $(sources "${dirs[@]}") /dev/null)
[ -n "$hits" ] && report "Host headers included above the platform layer:" "$hits"

# Includes that point up a layer, in any form the compiler takes: quotes or angle brackets, any spacing,
# a path relative to the including file ("../shell/x.h") or one that climbs inside ("gui/../shell/x.h").
# Each resolves to its place in the tree; a test's folder counts as the folder it tests.
upward_in() { # ALLOWED FILES...
    local allowed=$1
    shift
    grep -nE '^\s*#\s*include\s*[<"][^>"]*/[^>"]*[>"]' "$@" /dev/null |
        awk -v allowed="$allowed" -v layers="$(IFS='|'; echo "${system[*]}")" '
            function resolve(path,    n, i, part, out, k) {
                n = split(path, part, "/"); k = 0
                for (i = 1; i <= n; i++) {
                    if (part[i] == "" || part[i] == ".") continue
                    if (part[i] == "..") { if (k == 0) return ""; k--; continue }
                    out[++k] = part[i]
                }
                path = ""
                for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
                return path
            }
            {
                split($0, at, ":"); file = at[1]
                line = $0; sub(/^[^:]*:[^:]*:/, "", line)
                name = line; sub(/^[^<"]*[<"][ \t]*/, "", name); sub(/[ \t]*[>"].*$/, "", name)
                dir = file; sub(/\/[^\/]*$/, "", dir)
                # Quoted and relative: from the including file; else from the top, the include path.
                place = (line ~ /"/ && name ~ /^\.\.?\//) ? resolve(dir "/" name) : resolve(name)
                sub(/^tests\//, "", place)
                target = place; sub(/\/.*/, "", target)
                if (target ~ "^(" layers ")$" && (allowed == "" || target !~ "^(" allowed ")$")) print
            }'
}
upward=""
for d in platform sim "${system[@]}"; do
    allowed=$(allowed_for "$d")
    for place in "$d" "tests/$d"; do
        [ -d "$place" ] || continue
        [ "$place" = "tests/sim" ] && continue # the simulator's tests drive the MCU link against it
        upward+=$(upward_in "$allowed" $(sources "$place"))$'\n'
    done
done
upward=$(grep -v '^$' <<<"$upward")
[ -n "$upward" ] && report "Includes that point up a layer:" "${upward%$'\n'}"

# A header of another folder included by its bare name hides the crossing.
bare=$(grep -nE '^\s*#\s*include\s*"[^"/]+"' $(sources "${dirs[@]}" tools tests/program tests/fuzz) /dev/null |
    awk -v headers="$(sources "${dirs[@]}" | grep -E '\.h(pp)?$')" -v files="$(sources "${dirs[@]}" tools tests)" '
        BEGIN {
            n = split(headers, h, "\n"); for (i = 1; i <= n; i++) { b = h[i]; sub(/.*\//, "", b); known[b] = 1 }
            n = split(files, f, "\n"); for (i = 1; i <= n; i++) present[f[i]] = 1
        }
        {
            split($0, part, ":"); file = part[1]; name = $0; sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
            dir = file; sub(/\/[^\/]*$/, "", dir)
            if ((name in known) && !((dir "/" name) in present)) print
        }')
[ -n "$bare" ] && report "Headers of another folder included without their folder:" "${bare%$'\n'}"

[ $failed -eq 0 ] && echo "layering: clean"
exit $failed
