// A solid or hollow brush.
#pragma once

#include "GdiObject.h"

namespace velmora {

// The colour and the hollow flag are fixed at construction. A hollow brush still has a colour, so
// code that fills must ask Hollow() first.
class GdiBrush : public GdiObject {
public:
    explicit GdiBrush(COLORREF color, bool hollow = false) : color_(color & 0xFFFFFF), hollow_(hollow) {}

    DWORD Type() const override { return OBJ_BRUSH; }
    int Describe(int size, void* out) const override;

    COLORREF Color() const { return color_; }
    bool Hollow() const { return hollow_; }

private:
    COLORREF color_;
    bool hollow_;
};

} // namespace velmora
