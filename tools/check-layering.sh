#!/usr/bin/env bash
# Host headers (POSIX, Linux, X11, EGL, SQLite, FreeType, GStreamer ...) belong to platform/, sim/ and tools/.
set -u
top=${1:-.}
cd "$top" || exit 2
pattern='^\s*#\s*include\s*[<"](unistd\.h|pthread\.h|fcntl\.h|termios\.h|dlfcn\.h|poll\.h|signal\.h|semaphore\.h|dirent\.h|sqlite3\.h|ft2build\.h|png\.h|jpeglib\.h|gif_lib\.h|sys/[^>"]*|linux/[^>"]*|X11/[^>"]*|EGL/[^>"]*|KHR/[^>"]*|gst/[^>"]*|fontconfig/[^>"]*|freetype/[^>"]*|alsa/[^>"]*|arpa/[^>"]*|netinet/[^>"]*)[>"]'
dirs=()
for d in shell gui vehicle home bluetooth media radio projection settings factory drivers; do
    [ -d "$d" ] && dirs+=("$d")
    [ -d "tests/$d" ] && dirs+=("tests/$d")
done
[ ${#dirs[@]} -eq 0 ] && { echo "layering: nothing to check"; exit 0; }
hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' "$pattern" "${dirs[@]}")
if [ -n "$hits" ]; then
    echo "Host headers included above the platform layer:"
    echo "$hits"
    exit 1
fi
echo "layering: clean"
