// Conversion between RGBA pictures (top row first) and a skin record's pixels (bottom row first):
// 2 bytes RGB565 little-endian, 3 bytes R, G, B, 4 bytes R, G, B, A.
#pragma once

#include <cstdint>
#include <vector>

#include "PngImage.h"

std::vector<uint8_t> ToSkinPixels(const PngImage& image, int bytesPerPixel);
PngImage FromSkinPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel);
