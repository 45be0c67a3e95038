// The state of a device context: the selected pen, brush, font and bitmap, and the text colours.
// Memory DCs draw into their bitmap; the DC of a shown topmost native window draws into a surface of its
// own, which the screen shows above the GL picture; the screen's and other windows' DCs keep the state
// but draw nothing (the screen shows GL frames), and are read as the last presented frame.
#pragma once

#include <memory>

#include "DibSection.h"
#include "GdiBrush.h"
#include "GdiFont.h"
#include "GdiObject.h"
#include "GdiPen.h"

namespace velmora {

class DeviceContext : public GdiObject {
public:
    struct Slot {
        HGDIOBJ handle = nullptr;
        std::shared_ptr<GdiObject> object;
    };

    // display: the window system's DC of the screen or of a window.
    DeviceContext(bool memory, HDC display);
    ~DeviceContext() override;

    DWORD Type() const override { return memory_ ? OBJ_MEMDC : OBJ_DC; }
    int Describe(int, void*) const override { return 0; }

    bool Memory() const { return memory_; }
    HDC Display() const { return display_; }
    // OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP; null for another type.
    Slot* Selected(DWORD type);
    // Puts an object in its slot and answers the handle it replaces.
    HGDIOBJ Select(HGDIOBJ handle, std::shared_ptr<GdiObject> object);

    // The bitmap drawing goes to; null for the screen's DC and windows without a surface.
    DibSection* Surface();
    // A window DC's own surface, made or resized to width x height (32-bit, top-down, white); a size of
    // 0 drops it. Kept while the window lives, also when it stops being topmost.
    void ProvideWindowSurface(int width, int height);
    std::shared_ptr<DibSection> WindowSurface() const { return windowSurface_; }
    // Where MoveToEx left the pen.
    POINT penPosition{0, 0};
    GdiFont* Font();
    GdiBrush* Brush();
    GdiPen* Pen();

    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;

private:
    bool memory_;
    HDC display_;
    Slot slots_[4];
    std::shared_ptr<DibSection> windowSurface_;
};

} // namespace velmora
