/*
 * Picks each pixel's colour from its position alone, so the same size gives the same picture.
 */
#include "QuadrantPicture.h"

#include <algorithm>

PngImage QuadrantPicture(int width, int height) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // 64 x 48 gives a mark of 6 pixels; a shorter side below 8 would divide to 0 and lose it.
    const int mark = std::max(1, std::min(width, height) / 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // An odd side gives its extra pixel to the right or bottom half: 2049 splits into 1024
            // and 1025.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint8_t* c = x < mark && y < mark ? QuadrantColours::kMark
                               : bottom
                                   ? (right ? QuadrantColours::kBottomRight : QuadrantColours::kBottomLeft)
                                   : (right ? QuadrantColours::kTopRight : QuadrantColours::kTopLeft);
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return image;
}
