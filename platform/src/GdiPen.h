// A cosmetic pen: solid, dashed (drawn solid) or null.
#pragma once

#include "GdiObject.h"

namespace velmora {

class GdiPen : public GdiObject {
public:
    // A width below 1 becomes 1, so Width() is at least one pixel. The colour keeps its low 24
    // bits: 0x02FF8000 is stored as 0xFF8000.
    GdiPen(int style, int width, COLORREF color)
        : style_(style), width_(width < 1 ? 1 : width), color_(color & 0xFFFFFF) {}

    DWORD Type() const override { return OBJ_PEN; }
    int Describe(int size, void* out) const override;

    bool Null() const { return style_ == PS_NULL; }
    int Width() const { return width_; }
    COLORREF Color() const { return color_; }

private:
    int style_;
    int width_;
    COLORREF color_;
};

} // namespace velmora
