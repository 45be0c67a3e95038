// Lines with the selected pen, from where MoveToEx left it; the end point is not drawn, as GDI does.
#include <cstdlib>

#include "GdiObjects.h"
#include "NativeWindowLayer.h"

using velmora::DeviceContext;
using velmora::DibSection;
using velmora::GdiObjects;

namespace {

// A pen of width w covers a w x w square around each point of the line.
void Dot(DibSection& surface, int x, int y, int width, COLORREF color) {
    if (width <= 1) {
        if (surface.Contains(x, y))
            surface.SetPixel(x, y, color);
        return;
    }
    // Width 3 at x = 10 spans 9 to 12; width 4 spans 8 to 12, so an even width puts its extra
    // pixel to the left and above.
    int half = width / 2;
    surface.Fill(RECT{x - half, y - half, x - half + width, y - half + width}, color);
}

// Bresenham's line in integers, for any direction: dy is kept negative and err decides whether x,
// y or both step. From (0,0) to (3,1), err starts at 2 and the dots fall on (0,0), (1,0) and
// (2,1). Equal end points draw nothing.
void DrawLine(DibSection& surface, POINT from, POINT to, int width, COLORREF color) {
    long dx = std::labs(static_cast<long>(to.x) - from.x), dy = -std::labs(static_cast<long>(to.y) - from.y);
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    long err = dx + dy;
    POINT p = from;
    while (p.x != to.x || p.y != to.y) {
        Dot(surface, p.x, p.y, width, color);
        long e2 = 2 * err;
        if (e2 >= dy)
            err += dy, p.x += sx;
        if (e2 <= dx)
            err += dx, p.y += sy;
    }
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    auto dc = GdiObjects::Get().FindValidDC(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->penPosition;
    dc->penPosition = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    bool drewOnWindow = false;
    {
        // This scope ends before Drawn() is called below, so this function's hold on the table
        // lock is released by then.
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        auto dc = GdiObjects::Get().FindValidDC(hdc);
        if (!dc)
            return FALSE;
        DibSection* surface = dc->Surface();
        velmora::GdiPen* pen = dc->Pen();
        if (surface && pen && !pen->Null()) {
            DrawLine(*surface, dc->penPosition, POINT{x, y}, pen->Width(), pen->Color());
            drewOnWindow = !dc->Memory();
        }
        // The position moves even when a missing surface or a null pen left nothing drawn, so the
        // next LineTo starts here.
        dc->penPosition = POINT{x, y};
    }
    if (drewOnWindow)
        velmora::NativeWindowLayer::Drawn();
    return TRUE;
}
