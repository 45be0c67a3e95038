/*
 * Scans a path backwards from its end and copies the piece it finds, cut to fit and terminated,
 * into the caller's buffer.
 */
#include "FilePathText.h"

#include <algorithm>

namespace {

void CopyCut(const WCHAR* from, int length, WCHAR* out, int count) {
    // Keeps one slot for the terminator, so a count of 1 gives an empty string.
    int n = std::max(0, std::min(count - 1, length));
    for (int i = 0; i < n; ++i)
        out[i] = from[i];
    out[n] = 0;
}

} // namespace

BOOL GetFileExtension(const WCHAR* path, WCHAR* out, int count) {
    if (!path || !out || count <= 0)
        return FALSE;
    int length = static_cast<int>(wcslen(path));
    for (int n = length - 1; n >= 0; --n) {
        if (path[n] == u'.') {
            CopyCut(path + n + 1, length - n - 1, out, count);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetFileTitle(const WCHAR* path, WCHAR* out, int count) {
    if (!path || !out || count <= 0)
        return FALSE;
    int length = static_cast<int>(wcslen(path));
    int dot = -1;
    for (int n = length - 1; n >= 0; --n) {
        // Only the dot nearest the end counts: "\a.b.txt" gives "a.b".
        if (path[n] == u'.' && dot < 0)
            dot = n;
        if (path[n] == u'\\') {
            int end = dot < 0 ? length : dot;
            CopyCut(path + n + 1, end - n - 1, out, count);
            return TRUE;
        }
    }
    return FALSE;
}
