// Writes Windows bitmaps of a known pattern, with headers that tell the truth or not.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct BitmapShape {
    int32_t width = 800;
    int32_t height = 480; // negative: top-down rows
    uint16_t bitCount = 24;
    uint32_t infoBytes = 40;
    uint32_t compression = 0;
    uint32_t paletteEntries = 0;
    // Rows written; the header still claims the height. -1: all of them.
    int32_t rowsWritten = -1;
};

class BitmapBuilder {
public:
    static Bytes Build(const BitmapShape& shape);
    // The pattern's pixel at (x, y) from the top-left corner: blue, green, red, fourth.
    static void Pixel(int32_t x, int32_t y, uint8_t out[4]);
};
