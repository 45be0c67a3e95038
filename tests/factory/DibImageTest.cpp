/*
 * Checks that bitmaps are read, refused with the right reason, and converted to a raw top-down
 * picture of four bytes a pixel. The corpus and the builder come from the shared update cases,
 * which name the expected refusal as text; a table here turns that text into the enum. An accepted
 * image goes through whichever conversion fits it, and its pixels are then compared with the
 * builder's pattern.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "factory/DibImage.h"
#include "UpdateCases.h"

namespace {

const std::map<std::string, DibRefusal> kRefusals = {
    {"", DibRefusal::None},
    {"short", DibRefusal::Short},
    {"not-bitmap", DibRefusal::NotBitmap},
    {"info-header", DibRefusal::BadInfoHeader},
    {"size", DibRefusal::BadSize},
    {"compressed", DibRefusal::Compressed},
    {"bit-count", DibRefusal::BitCount},
    {"pixels-outside", DibRefusal::PixelsOutside},
};

// A conversion returns false for an image that isn't its kind, so the chain ends at the one that
// fits. For a refused image all three return false.
BOOL ConvertAny(CDibImage& image) {
    return image.Convert24BottomUp() || image.Convert32BottomUp() || image.Convert24TopDown();
}

// The raw picture must be the pattern, top row first, whatever the header or row order was.
void ExpectPattern(const CDibImage& image, WORD bitCount, const std::string& name) {
    // The height is negative for an image stored top row first, so only its size counts here.
    const LONG width = image.GetWidth(), rows = std::abs(image.GetHeight());
    ASSERT_EQ(image.GetNewPixelBytes(), static_cast<DWORD>(width * rows * 4)) << name;
    // The first, middle and last rows are sampled at both ends, which is enough to reveal flipped
    // rows or a wrong row length.
    for (LONG y : {LONG{0}, rows / 2, rows - 1})
        for (LONG x : {LONG{0}, width - 1}) {
            uint8_t want[4];
            BitmapBuilder::Pixel(x, y, want);
            if (bitCount == 24)
                want[3] = 0;
            // The raw picture has no row padding, so pixel x, y sits at (y * width + x) * 4.
            EXPECT_EQ(std::memcmp(image.GetNewPixels() + (y * width + x) * 4, want, 4), 0)
                << name << " at " << x << "," << y;
        }
}

} // namespace

TEST(DibImage, EveryCorpusBitmapIsTakenOrRefusedAsWritten) {
    // Two sizes matter because bitmap rows are padded to four bytes: 800 pixels of 24 bits take
    // 2400 bytes and need none, while 6 take 18 and are padded to 20.
    for (const int32_t height : {480, 4})
        for (const BitmapCase& c : BitmapCases(height == 480 ? 800 : 6, height)) {
            CDibImage image;
            // A refusal name missing from the table throws here instead of passing as None.
            const DibRefusal want = kRefusals.at(c.refusal);
            EXPECT_EQ(image.Read(c.bytes), want == DibRefusal::None) << c.name;
            EXPECT_EQ(image.GetRefusal(), want) << c.name;
            if (want != DibRefusal::None) {
                EXPECT_EQ(image.GetWidth(), 0) << c.name;
                EXPECT_FALSE(ConvertAny(image)) << c.name;
                continue;
            }
            ASSERT_TRUE(ConvertAny(image)) << c.name;
            ExpectPattern(image, image.GetBitCount(), c.name);
        }
}

// The screen-sized logo: 1,536,000 bytes, the first four the top-left pixel's blue, green, red and 0.
TEST(DibImage, AScreenSizedLogoComesOutAsTheBootLoadersRawPicture) {
    // Info headers of 40 and 124 bytes put the pixels at different offsets, yet the picture must
    // come out the same.
    for (uint32_t info : {40u, 124u}) {
        BitmapShape shape;
        shape.infoBytes = info;
        CDibImage image;
        ASSERT_TRUE(image.Read(BitmapBuilder::Build(shape)));
        ASSERT_TRUE(image.Convert24BottomUp());
        ASSERT_EQ(image.GetNewPixelBytes(), 1536000u);
        uint8_t topLeft[4];
        BitmapBuilder::Pixel(0, 0, topLeft);
        EXPECT_EQ(std::vector<BYTE>(image.GetNewPixels(), image.GetNewPixels() + 4),
                  (std::vector<BYTE>{topLeft[0], topLeft[1], topLeft[2], 0}))
            << info;
    }
}

// Each conversion takes only its own kind of image.
TEST(DibImage, AConversionRefusesAnotherKind) {
    BitmapShape topDown;
    topDown.width = 3, topDown.height = -2;
    CDibImage image;
    ASSERT_TRUE(image.Read(BitmapBuilder::Build(topDown)));
    // The two refused conversions must leave the image intact, since the third still has to
    // succeed on it.
    EXPECT_FALSE(image.Convert24BottomUp());
    EXPECT_FALSE(image.Convert32BottomUp());
    EXPECT_TRUE(image.Convert24TopDown());
    image.Clear();
    EXPECT_EQ(image.GetRefusal(), DibRefusal::Empty);
    EXPECT_EQ(image.GetNewPixelBytes(), 0u);
}
