/*
 * Builds a bitmap in one zeroed buffer: sizes first, then the header fields, then the pixel rows.
 * The header follows the shape's height while rowsWritten can change how many rows are stored, so
 * the two can disagree. Pixel depends on the position alone, so a reader's result can be checked
 * without keeping the picture.
 */
#include "BitmapBuilder.h"

#include <cstdlib>
#include <cstring>

namespace {

void Put(Bytes& bytes, size_t at, uint32_t value, size_t n) {
    for (size_t i = 0; i < n; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// Each value keeps its low byte: x = 40 gives 281, stored as 25.
void BitmapBuilder::Pixel(int32_t x, int32_t y, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(x * 7 + 1);
    out[1] = static_cast<uint8_t>(y * 3 + 2);
    out[2] = static_cast<uint8_t>(x ^ y);
    out[3] = static_cast<uint8_t>(x + y + 4);
}

Bytes BitmapBuilder::Build(const BitmapShape& shape) {
    const uint32_t rows = static_cast<uint32_t>(std::abs(shape.height));
    // Rows are padded to 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16 for 15 bytes.
    const uint32_t stride = (static_cast<uint32_t>(shape.width) * shape.bitCount + 31) / 32 * 4;
    const uint32_t offset = 14 + shape.infoBytes + shape.paletteEntries * 4;
    const uint32_t written = shape.rowsWritten < 0 ? rows : static_cast<uint32_t>(shape.rowsWritten);
    Bytes bytes(offset + static_cast<size_t>(stride) * written, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // These fields have fixed places up to byte 49 whatever infoBytes is, so the buffer needs 50
    // bytes. With a 12-byte info header and no palette the pixels start at 26 and overwrite the
    // later fields.
    Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
    Put(bytes, 10, offset, 4);
    Put(bytes, 14, shape.infoBytes, 4);
    Put(bytes, 18, static_cast<uint32_t>(shape.width), 4);
    Put(bytes, 22, static_cast<uint32_t>(shape.height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, shape.bitCount, 2);
    Put(bytes, 30, shape.compression, 4);
    Put(bytes, 34, stride * rows, 4);
    Put(bytes, 46, shape.paletteEntries, 4);
    const uint32_t pixelBytes = shape.bitCount / 8;
    for (uint32_t stored = 0; stored < written; ++stored) {
        // A positive height stores the bottom row first: of 480 rows, stored row 0 is y = 479.
        const int32_t y =
            shape.height > 0 ? static_cast<int32_t>(rows - 1 - stored) : static_cast<int32_t>(stored);
        uint8_t* row = bytes.data() + offset + static_cast<size_t>(stored) * stride;
        // Below 24 bits the rows stay zero.
        for (int32_t x = 0; pixelBytes >= 3 && x < shape.width; ++x) {
            uint8_t pixel[4];
            Pixel(x, y, pixel);
            std::memcpy(row + static_cast<size_t>(x) * pixelBytes, pixel, pixelBytes);
        }
    }
    return bytes;
}
