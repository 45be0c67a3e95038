/*
 * Sets and reads the pixel clock through driver escapes on the screen's device context. Both
 * functions query the driver first and send the real escape only after a positive answer;
 * otherwise the query's own result goes back to the caller. The context is released on either
 * path.
 */
#include "DisplayPixelClock.h"

namespace {

constexpr int kClockWordSize = sizeof(DWORD);

int QuerySupport(HDC hdc, DWORD escape) {
    // The escape number is the query's input, and its size is declared so the driver may read it.
    return ExtEscape(hdc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr);
}

} // namespace

int SetDisplayPixelClock(DisplayPixelClockSetting setting) {
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        return -1;
    int result = QuerySupport(hdc, DISPLAY_ESCAPE_SET_PIXEL_CLOCK);
    // The declared input is one word of 4 bytes, although the pointer leads to the whole 16-byte
    // record.
    if (result > 0)
        result = ExtEscape(hdc, DISPLAY_ESCAPE_SET_PIXEL_CLOCK, kClockWordSize,
                           reinterpret_cast<LPCSTR>(&setting), 0, nullptr);
    ReleaseDC(nullptr, hdc);
    return result;
}

int GetDisplayPixelClock(DWORD* pdwPixelClock) {
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        return -1;
    int result = QuerySupport(hdc, DISPLAY_ESCAPE_SET_PIXEL_CLOCK);
    if (result > 0)
        result = ExtEscape(hdc, DISPLAY_ESCAPE_GET_PIXEL_CLOCK, 0, nullptr, kClockWordSize,
                           reinterpret_cast<LPSTR>(pdwPixelClock));
    ReleaseDC(nullptr, hdc);
    return result;
}
