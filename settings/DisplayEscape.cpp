/*
 * Sends an accepted escape to the display driver through the screen's device context, once
 * QUERYESCSUPPORT has answered above 0. Otherwise the query's own result is returned.
 */
#include "DisplayEscape.h"

namespace {

// The ranges include both ends: 100011 passes, 100010 does not.
bool Accepted(int code) {
    return code == 100002 || code == 100009 || (code >= 100011 && code <= 100021) ||
           (code >= 100036 && code <= 100040);
}

} // namespace

int DisplayEscape(int code, int inputSize, const void* input, int outputSize, void* output) {
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        return -1;
    int result = 0;
    if (Accepted(code)) {
        // The query takes the escape's number as its 4-byte input.
        DWORD query = static_cast<DWORD>(code);
        result = ExtEscape(hdc, QUERYESCSUPPORT, sizeof(query), reinterpret_cast<LPCSTR>(&query), 0, nullptr);
        if (result > 0)
            result = ExtEscape(hdc, code, inputSize, static_cast<LPCSTR>(input), outputSize,
                               static_cast<LPSTR>(output));
    }
    ReleaseDC(nullptr, hdc);
    return result;
}
