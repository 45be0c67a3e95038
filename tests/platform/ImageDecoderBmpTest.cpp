// The imaging component's BMP decoder: layouts the unit meets, and headers that lie.
#include <gtest/gtest.h>

#include "fixtures/BmpTestFile.h"
#include "ImageDecoder.h"

namespace {

using bmptest::BmpSpec;
using bmptest::BuildBmp;
using bmptest::Row24;

// 0xRRGGBBAA of the decoded pixel (x, y), y from the top.
uint32_t At(const velmora::DecodedPicture& p, UINT x, UINT y) {
    // Pixels lie packed with four bytes each and no row padding, so pixel (2, 1) of a 3-wide
    // picture starts at byte (1 * 3 + 2) * 4 = 20.
    const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    // The cast comes before the shift because a byte promotes to int, where 0xFF << 24 would run
    // into the sign bit.
    return (static_cast<uint32_t>(c[0]) << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
}

bool Decode(const std::vector<uint8_t>& file, velmora::DecodedPicture* out, std::string* error) {
    return velmora::ImageDecoder::Decode(file.data(), file.size(), true, out, error);
}

// Gives the bare pixel bytes: three pixels make 6 bytes, which is not yet the multiple of 4 that a
// BMP row needs.
std::vector<uint8_t> Row16(std::initializer_list<uint16_t> pixels) {
    std::vector<uint8_t> row;
    for (uint16_t p : pixels)
        bmptest::Put16(&row, p);
    return row;
}

// Four-byte pixels fill a row to a multiple of 4 at any width, so these rows need no padding.
std::vector<uint8_t> Row32(std::initializer_list<uint32_t> pixels) {
    std::vector<uint8_t> row;
    for (uint32_t p : pixels)
        bmptest::Put32(&row, p);
    return row;
}

} // namespace

TEST(ImageDecoderBmp, LayoutsDecodeTopRowFirst) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        // The format the decoder must report, which can differ from the file's depth: the 1-bit
        // case expects 8bppIndexed.
        PixelFormatID format;
        // Corners as 0xRRGGBBAA, named as seen on screen, not in file order.
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // Rows are listed in file order, so with a positive height the first one is the bottom of the
    // picture; the height of -2 turns that round. The 0xAA in the X8R8G8B8 case is filler and must
    // come back as alpha 0xFF. With the RGBA masks, red is the low byte, so 0x8000FF00 is green at
    // alpha 0x80, expected as 0x00FF0080. One-bit pixels start at the high bit: 0b10100000 is
    // white, black, white.
    const Case cases[] = {
        // Three 24-bit pixels make 9-byte rows padded to 12: a skew would show in the second row.
        {"24 bottom-up padded",
         BuildBmp({3, 2, 24}, {Row24({0x0000FF, 0x111111, 0x00FF00}), Row24({0xFF0000, 0x222222, 0xFFFFFF})}),
         PixelFormat24bppRGB, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"24 top-down",
         BuildBmp({3, -2, 24}, {Row24({0xFF0000, 0, 0xFFFFFF}), Row24({0x0000FF, 0, 0x00FF00})}),
         PixelFormat24bppRGB, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"16 565 bit fields",
         BuildBmp({3, 2, 16, 3, 40, {0xF800, 0x07E0, 0x001F}},
                  {Row16({0x001F, 0, 0x07E0}), Row16({0xF800, 0, 0xFFFF})}),
         PixelFormat16bppRGB565, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"16 555", BuildBmp({3, 2, 16}, {Row16({0x001F, 0, 0x03E0}), Row16({0x7C00, 0, 0x7FFF})}),
         PixelFormat16bppRGB555, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"32 X8R8G8B8",
         BuildBmp({2, 2, 32}, {Row32({0x000000FF, 0x0000FF00}), Row32({0xAAFF0000, 0x00FFFFFF})}),
         PixelFormat32bppRGB, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"32 RGBA bit fields",
         BuildBmp({2, 2, 32, 3, 56, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
                  {Row32({0xFFFF0000, 0x8000FF00}), Row32({0xFF0000FF, 0x00FFFFFF})}),
         PixelFormat32bppARGB, 0xFF0000FF, 0xFFFFFF00, 0x0000FFFF, 0x00FF0080},
        {"8 palette",
         BuildBmp({3, 2, 8, 0, 40, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}, {{2, 3, 1}, {0, 3, 3}}),
         PixelFormat8bppIndexed, 0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF},
        {"1 palette", BuildBmp({3, 2, 1, 0, 40, {}, {0x000000, 0xFFFFFF}}, {{0b01000000}, {0b10100000}}),
         PixelFormat8bppIndexed, 0xFFFFFFFF, 0xFFFFFFFF, 0x000000FF, 0x000000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora::DecodedPicture picture;
        std::string error;
        // An ASSERT, since the pixel reads below would index an unfilled picture after a failed
        // decode.
        ASSERT_TRUE(Decode(c.file, &picture, &error)) << error;
        EXPECT_EQ(picture.sourceFormat, c.format);
        // Also holds for the file with height -2: the sign gives only the row order and must not
        // reach the result.
        ASSERT_EQ(picture.height, 2u);
        UINT right = picture.width - 1;
        EXPECT_EQ(At(picture, 0, 0), c.topLeft);
        EXPECT_EQ(At(picture, right, 0), c.topRight);
        EXPECT_EQ(At(picture, 0, 1), c.bottomLeft);
        EXPECT_EQ(At(picture, right, 1), c.bottomRight);
    }
}

TEST(ImageDecoderBmp, LyingHeadersAreRefusedWithAReason) {
    // Two rows of 9 bytes padded to 12; the damaged files below are derived from this one.
    std::vector<uint8_t> good = BuildBmp({3, 2, 24}, {Row24({1, 2, 3}), Row24({4, 5, 6})});
    // The header still declares both rows in full, but the last 4 bytes are gone.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 4);
    std::vector<uint8_t> farOffset = good;
    // Bytes 10 to 13 of a BMP hold the little-endian offset of the pixels; 0xFFFF in the low half
    // points far behind this small file.
    farOffset[10] = 0xFF;
    farOffset[11] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        // Only a part of the message, looked up with find, so the decoder may put more words
        // around it.
        const char* reason;
    };
    // The overflow case multiplies to 2^60, which is 0 in 32 bits, so a check on a wrapped product
    // would let it through. INT32_MIN has no positive counterpart in 32 bits, so it can't be
    // treated as a top-down height by negating it. The last case keeps 20 bytes: the 14-byte file
    // header and 6 bytes of the next one.
    const Case cases[] = {
        {"rows cut off", truncated, "pixel rows outside the file"},
        {"unpadded rows", BuildBmp({3, 2, 24, 0, 40, {}, {}, false}, {Row24({1, 2, 3}), Row24({4, 5, 6})}),
         "pixel rows outside the file"},
        {"pixels past the end", farOffset, "pixel rows outside the file"},
        {"width times height overflows", BuildBmp({0x40000000, 0x40000000, 32}, {}), "is above 2048 pixels"},
        {"height of INT_MIN", BuildBmp({2, INT32_MIN, 24}, {}), "bad size"},
        {"negative width", BuildBmp({-2, 2, 24}, {}), "bad size"},
        {"run-length coded", BuildBmp({2, 2, 8, 1, 40, {}, {0, 0}}, {{0, 0}, {0, 0}}),
         "compression 1 is not supported"},
        {"palette past the pixels", BuildBmp({2, 1, 8, 0, 40, {}, {}}, {{0, 0}}), "palette outside the file"},
        {"odd header", BuildBmp({2, 1, 24, 0, 20}, {Row24({1, 2})}), "unknown header size 20"},
        {"zero bits", BuildBmp({2, 1, 0}, {{0}}), "0 bits per pixel are not supported"},
        {"headers cut off", std::vector<uint8_t>(good.begin(), good.begin() + 20),
         "file too short for its headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora::DecodedPicture picture;
        std::string error;
        // EXPECT lets the remaining cases run after one fails.
        EXPECT_FALSE(Decode(c.file, &picture, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
