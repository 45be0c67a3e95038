// Filling rectangles and single pixels of a memory DC's bitmap.
#include <algorithm>

#include "GdiObjects.h"
#include "NativeWindowLayer.h"

using velmora::DibSection;
using velmora::GdiBrush;
using velmora::GdiObjects;
using velmora::GdiPen;

namespace {

// The DC's bitmap when (x, y) lies on it, else null; the caller holds the GDI lock, which keeps it alive.
DibSection* SurfaceAt(HDC hdc, int x, int y) {
    auto dc = GdiObjects::Get().FindDC(hdc);
    DibSection* surface = dc ? dc->Surface() : nullptr;
    // A bad DC, a DC without a bitmap and a point off the bitmap all end as null, which SetPixel
    // and GetPixel report as CLR_INVALID.
    return surface && surface->Contains(x, y) ? surface : nullptr;
}

} // namespace

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    // Carries the result out of the inner block, so that the window layer is told only after the
    // GDI lock has been released.
    bool drewOnWindow = false;
    {
        GdiObjects& table = GdiObjects::Get();
        std::lock_guard<std::recursive_mutex> g(table.Lock());
        auto dc = table.FindDC(hDC);
        auto brush = table.FindAs<GdiBrush>(hbr, OBJ_BRUSH);
        if (!dc || !brush || !lprc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // With a hollow brush or no surface nothing is painted, but the arguments were valid and
        // the call still returns 1.
        if (DibSection* surface = dc->Surface(); surface && !brush->Hollow()) {
            surface->Fill(*lprc, brush->Color());
            // A surface on a DC that is not a memory DC belongs to a window, whose layer has to
            // hear of the change.
            drewOnWindow = !dc->Memory();
        }
    }
    if (drewOnWindow)
        velmora::NativeWindowLayer::Drawn();
    return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindValidDC(hdc);
    if (!dc)
        return FALSE;
    // Corners may come in either order; the edge width and the bands below need left <= right and
    // top <= bottom.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    DibSection* surface = dc->Surface();
    if (!surface)
        return TRUE;
    GdiPen* pen = dc->Pen();
    // The outline is at most half the rectangle, rounded up so that opposite bands leave no gap: a
    // pen of 4 on a 5 by 3 rectangle gives min(4, 3, 2) = 2, and the rows 0-1 and 1-2 cover all
    // three.
    int edge =
        pen && !pen->Null() ? std::min({pen->Width(), (right - left + 1) / 2, (bottom - top + 1) / 2}) : 0;
    // The interior is inset by the outline: a 10 by 10 rectangle with a pen of 1 is filled from 1
    // up to, but not including, 9.
    if (GdiBrush* brush = dc->Brush(); brush && !brush->Hollow())
        surface->Fill(RECT{left + edge, top + edge, right - edge, bottom - edge}, brush->Color());
    if (edge > 0) {
        // The outline lies inside the rectangle, which excludes its right and bottom edges.
        COLORREF c = pen->Color();
        surface->Fill(RECT{left, top, right, top + edge}, c);
        surface->Fill(RECT{left, bottom - edge, right, bottom}, c);
        // The side bands leave out the rows that the top and bottom bands have already painted.
        surface->Fill(RECT{left, top + edge, left + edge, bottom - edge}, c);
        surface->Fill(RECT{right - edge, top + edge, right, bottom - edge}, c);
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    DibSection* surface = SurfaceAt(hdc, x, y);
    if (!surface)
        return CLR_INVALID;
    surface->SetPixel(x, y, color & 0xFFFFFF);
    // Read back from the bitmap, so the caller gets the colour as the bitmap reports it, not
    // simply the one passed in.
    return surface->Pixel(x, y);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    DibSection* surface = SurfaceAt(hdc, x, y);
    if (!surface)
        return CLR_INVALID;
    return surface->Pixel(x, y);
}
