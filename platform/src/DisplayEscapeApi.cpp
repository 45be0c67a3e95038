// The display driver's escapes: the support query, the LCD pixel clock and the gamma ramp.
#include <atomic>
#include <cstring>

#include "DisplayGamma.h"
#include "windows.h"

namespace {

// The panel's clock for 800 x 480 at 60 Hz until someone sets another.
std::atomic<DWORD> s_dwPixelClock{33300000};

// Accepts the screen's DC or one that belongs to a window; a memory DC has no window and is
// refused.
bool IsDisplayDC(HDC hdc) {
    return hdc && (hdc == GetDC(nullptr) || WindowFromDC(hdc));
}

bool Supported(int iEscape) {
    return iEscape == QUERYESCSUPPORT || iEscape == DISPLAY_ESCAPE_SET_PIXEL_CLOCK ||
           iEscape == DISPLAY_ESCAPE_GET_PIXEL_CLOCK || iEscape == velmora::DisplayGamma::kEscape;
}

// Copied bytewise because a char buffer need not be aligned for a DWORD. The caller must have
// checked that four bytes are there.
DWORD ReadWord(LPCSTR lpInData) {
    DWORD value;
    std::memcpy(&value, lpInData, sizeof value);
    return value;
}

} // namespace

// Returns 1 for success, 0 for a DC that is not the display's or an escape not known here, and -1
// for a missing or wrongly sized buffer.
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
    if (!IsDisplayDC(hdc))
        return 0;
    switch (iEscape) {
    case QUERYESCSUPPORT:
        // The cast keeps the comparison signed; against a plain sizeof, a negative cjInput would
        // convert to a huge value and pass.
        if (!lpInData || cjInput < static_cast<int>(sizeof(DWORD)))
            return -1;
        return Supported(static_cast<int>(ReadWord(lpInData))) ? 1 : 0;
    case DISPLAY_ESCAPE_SET_PIXEL_CLOCK:
        if (!lpInData || cjInput < static_cast<int>(sizeof(DWORD)))
            return -1;
        s_dwPixelClock = ReadWord(lpInData);
        return 1;
    case DISPLAY_ESCAPE_GET_PIXEL_CLOCK: {
        if (!lpOutData || cjOutput < static_cast<int>(sizeof(DWORD)))
            return -1;
        DWORD value = s_dwPixelClock;
        std::memcpy(lpOutData, &value, sizeof value);
        return 1;
    }
    case velmora::DisplayGamma::kEscape:
        return velmora::DisplayGamma::Load(lpInData, cjInput) ? 1 : -1;
    default:
        return 0;
    }
}
