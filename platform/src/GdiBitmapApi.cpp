// DIB sections and copying pixels between DCs.
#include <vector>

#include "GdiObjects.h"
#include "ScreenSource.h"
#include "winuser.h"

using velmora::DeviceContext;
using velmora::DibSection;
using velmora::GdiBrush;
using velmora::GdiObjects;
using velmora::ScreenSource;

namespace {

void CopyBetween(DibSection& to, int x, int y, int cx, int cy, const DibSection& from, int sx, int sy) {
    // Through a copy, so that overlapping areas of one bitmap move as a whole.
    RECT area = to.Clip(RECT{x, y, x + cx, y + cy});
    LONG width = area.right - area.left;
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(width) * (area.bottom - area.top));
    for (LONG ty = area.top; ty < area.bottom; ++ty)
        for (LONG tx = area.left; tx < area.right; ++tx) {
            // Offsets count from the unclipped x and y, so clipping does not shift the picture:
            // with x = -5, sx = 0 and the area starting at column 0, the first pixel comes from
            // source column 5.
            int fx = sx + (tx - x), fy = sy + (ty - y);
            // A point outside the source gives black instead of being skipped; the list must have
            // one entry for each target pixel, as the second pass walks it in the same order.
            pixels.push_back(from.Contains(fx, fy) ? from.Pixel(fx, fy) : 0);
        }
    const COLORREF* next = pixels.data();
    for (LONG ty = area.top; ty < area.bottom; ++ty)
        for (LONG tx = area.left; tx < area.right; ++tx)
            to.SetPixel(tx, ty, *next++);
}

// Where a window's DC starts on the screen.
POINT ScreenOrigin(HDC display) {
    // Stays at the screen's corner when the DC has no window or its rectangle cannot be read.
    RECT r{};
    if (HWND window = WindowFromDC(display); window && GetWindowRect(window, &r))
        return POINT{r.left, r.top};
    return POINT{0, 0};
}

} // namespace

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    // Cleared before the checks, so that each failure below leaves the caller a null pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    // File-mapping sections are not used by the unit's programs.
    if ((hdc && !table.FindDC(hdc)) || usage != DIB_RGB_COLORS || hSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = DibSection::Create(pbmi);
    if (!bitmap)
        return nullptr;
    if (ppvBits)
        *ppvBits = bitmap->Bits();
    return static_cast<HBITMAP>(table.Insert(bitmap));
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindValidDC(hdc);
    if (!dc)
        return FALSE;
    DibSection* target = dc->Surface();
    RECT area{x, y, x + cx, y + cy};
    // Sorted out before the source is looked up: the two plain fills need no source DC, so hdcSrc
    // may be null for them.
    switch (rop) {
    case BLACKNESS:
    case WHITENESS:
        // A DC without a surface draws nothing here, yet the call still succeeds.
        if (target)
            target->Fill(area, rop == WHITENESS ? RGB(255, 255, 255) : 0);
        return TRUE;
    case SRCCOPY:
        break;
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Checked before the missing target is accepted, so a bad source DC fails even when nothing
    // would be copied.
    auto source = table.FindValidDC(hdcSrc);
    if (!source)
        return FALSE;
    if (!target)
        return TRUE; // onto the screen: GL draws it
    if (source->Memory()) {
        CopyBetween(*target, x, y, cx, cy, *source->Surface(), x1, y1);
        return TRUE;
    }
    // x1 and y1 count from the window's corner, but the screen is read in screen coordinates: x1 =
    // 10 in a window at 200 becomes 210.
    POINT origin = ScreenOrigin(source->Display());
    return ScreenSource::CopyTo(*target, x, y, cx, cy, x1 + origin.x, y1 + origin.y) ? TRUE : FALSE;
}
