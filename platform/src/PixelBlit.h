// Pixel work on 32-bit premultiplied ARGB planes (bytes B, G, R, A): fills, copies and blends,
// scaled by nearest pixel. Pure: the surfaces and the display's composition share it.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace velmora {

struct PixelPlane {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row
};

class PixelBlit {
public:
    static bool Inside(const RECT& r, int width, int height);
    // Fills the part of r inside the plane with one pixel value.
    static void Fill(const PixelPlane& dst, const RECT& r, uint32_t value);
    // Scales src's srcRect onto dst's dstRect (clipped to dst), copying or blending
    // (d = s + d × (255 − s.alpha) / 255). srcRect must lie inside src.
    static void Blit(const PixelPlane& dst, const RECT& dstRect, const PixelPlane& src, const RECT& srcRect,
                     bool blend);
    static uint32_t BlendPixel(uint32_t under, uint32_t over);
};

} // namespace velmora
