/*
 * Paints a synthetic field with solid fills only, taking every position from the plane's own width
 * and height.
 */
#include "VideoPattern.h"

#include <algorithm>

namespace velmora {

int VideoPattern::SquareSize(int width, int height) {
    return std::max(1, std::min(width / 16, height / 8));
}

RECT VideoPattern::MarkRect(int width, int height, VideoSource source) {
    int side = SquareSize(width, height);
    int left = source == VideoSource::Camera ? 0 : width - side;
    return RECT{left, 0, left + side, side};
}

void VideoPattern::Draw(const PixelPlane& plane, VideoSource source, unsigned field) {
    for (int i = 0; i < 8; ++i) {
        // Multiplying before dividing makes neighbouring bars share an edge: at width 100, bar 0
        // covers 0 to 12 and bar 1 covers 12 to 25.
        RECT bar{plane.width * i / 8, 0, plane.width * (i + 1) / 8, plane.height};
        PixelBlit::Fill(plane, bar, 0xFF000000u | kVideoBarColours[i]);
    }
    PixelBlit::Fill(plane, MarkRect(plane.width, plane.height, source), kMarkColour);
    DrawFieldNumber(plane, field);
}

void VideoPattern::DrawFieldNumber(const PixelPlane& plane, unsigned field) {
    int side = SquareSize(plane.width, plane.height);
    for (int bit = 0; bit < 16; ++bit) {
        RECT square{plane.width * bit / 16, plane.height - side, plane.width * (bit + 1) / 16, plane.height};
        // Field 5 is binary 101, so squares 0 and 2 are white.
        PixelBlit::Fill(plane, square, field >> bit & 1 ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

} // namespace velmora
