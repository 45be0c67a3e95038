// Memory device contexts, what a DC reports of its device, and its text colours and background mode.
#include "GdiObjects.h"
#include "winuser.h"

using velmora::DeviceContext;
using velmora::GdiObjects;

namespace {

// What the unit's display driver answers: a 96 dpi, 16-bit screen.
constexpr int kPixelsPerInch = 96;
constexpr int kScreenBits = 16;

// The text and background colours keep only their RGB bits; CLR_INVALID for a bad DC.
COLORREF SwapColor(HDC hdc, COLORREF DeviceContext::*color, COLORREF value) {
    // Held from the lookup to the end of the exchange, so the old value returned is the one this
    // call replaced.
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    auto dc = GdiObjects::Get().FindValidDC(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = (*dc).*color;
    (*dc).*color = value & 0xFFFFFF;
    return old;
}

COLORREF ReadColor(HDC hdc, COLORREF DeviceContext::*color) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    auto dc = GdiObjects::Get().FindValidDC(hdc);
    // CLR_INVALID has its top byte set, so it cannot be mistaken for a colour stored by SwapColor,
    // which keeps 24 bits.
    return dc ? (*dc).*color : CLR_INVALID;
}

} // namespace

HDC CreateCompatibleDC(HDC hdc) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    // The given DC is only checked for validity; nothing of it is passed on to the new one. Null
    // is accepted.
    if (hdc && !table.FindValidDC(hdc))
        return nullptr;
    return reinterpret_cast<HDC>(table.Insert(table.NewMemoryDC()));
}

BOOL DeleteDC(HDC hdc) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindValidDC(hdc);
    if (!dc)
        return FALSE;
    // The screen's and windows' DCs belong to the window system (ReleaseDC).
    if (!dc->Memory()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    table.Remove(reinterpret_cast<HGDIOBJ>(hdc));
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    // A bad DC answers 0, the same as an unknown index or a capability that is 0.
    if (!GdiObjects::Get().FindValidDC(hdc))
        return 0;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Pixels to millimetres at 25.4 per inch, with both sides scaled by ten to stay in
        // integers: 800 * 254 / 960 gives 211, rounded down.
        return width * 254 / (kPixelsPerInch * 10);
    case VERTSIZE:
        return height * 254 / (kPixelsPerInch * 10);
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case BITSPIXEL:
        // A fixed answer that does not depend on the bitmap selected into the DC.
        return kScreenBits;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The GDI answer for a device with more than 8 bits per pixel, which has no countable
        // colour table.
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kPixelsPerInch;
    case SIZEPALETTE:
        return 0;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // The member pointer picks the field, so the text and background colours share the same
    // locking, masking and failure value.
    return SwapColor(hdc, &DeviceContext::textColor, color);
}

COLORREF GetTextColor(HDC hdc) {
    return ReadColor(hdc, &DeviceContext::textColor);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SwapColor(hdc, &DeviceContext::bkColor, color);
}

COLORREF GetBkColor(HDC hdc) {
    return ReadColor(hdc, &DeviceContext::bkColor);
}

int SetBkMode(HDC hdc, int mode) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    auto dc = GdiObjects::Get().FindValidDC(hdc);
    if (!dc)
        return 0;
    // Tested before the write, so a wrong mode leaves the DC unchanged. Neither valid mode is 0,
    // which lets 0 stand for failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    auto dc = GdiObjects::Get().FindValidDC(hdc);
    // A bad DC gives 0, as in SetBkMode.
    return dc ? dc->bkMode : 0;
}
