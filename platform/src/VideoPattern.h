// The test pattern of a video input, drawn at any size: eight vertical bars, the field number as
// sixteen black or white squares along the bottom edge (bit 0 leftmost), and a grey corner mark,
// top left for the camera and top right for the MHL receiver. Pure: pixels in, pixels out.
#pragma once

#include "PixelBlit.h"
#include "velmora/VideoInput.h"

namespace velmora {

class VideoPattern {
public:
    static constexpr uint32_t kMarkColour = 0xFF808080u;

    // The whole picture of one field.
    static void Draw(const PixelPlane& plane, VideoSource source, unsigned field);
    // Only the squares, for the fields after the first.
    static void DrawFieldNumber(const PixelPlane& plane, unsigned field);
    // The side of a field-number square and of the corner mark at that size.
    static int SquareSize(int width, int height);
    static RECT MarkRect(int width, int height, VideoSource source);
};

} // namespace velmora
