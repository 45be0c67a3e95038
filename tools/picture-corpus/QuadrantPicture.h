// The test picture: four coloured quadrants (red top left, green top right, blue bottom left, yellow
// bottom right) and a white mark in the top left corner, so that a frame read back shows the picture's
// orientation, fit, zoom and rotation.
#pragma once

#include <cstdint>

#include "PngImage.h"

struct QuadrantColours {
    static constexpr uint8_t kTopLeft[3] = {220, 30, 30};
    static constexpr uint8_t kTopRight[3] = {30, 200, 60};
    static constexpr uint8_t kBottomLeft[3] = {40, 60, 220};
    static constexpr uint8_t kBottomRight[3] = {230, 210, 40};
    static constexpr uint8_t kMark[3] = {255, 255, 255};
};

// width x height, opaque; the mark's side is an eighth of the shorter side, at least one pixel.
PngImage QuadrantPicture(int width, int height);
