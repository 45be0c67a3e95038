// Small pictures of every kind the image readers take, made with the tests' own builders and the host's
// encoders.
#include <cstdint>
#include <vector>

#include "fixtures/BmpTestFile.h"
#include "fixtures/TiffTestFile.h"
#include "platform/ImagingTestPictures.h"
#include "Seeds.h"

namespace {

// The BMP compression value for pixels whose channel masks are given explicitly.
constexpr uint32_t kBiBitfields = 3;

// The picture splits at x = 2 and y = 2: pixel (3, 1) takes index 0 + 1. Larger coordinates stay
// in the last quadrant, so bigger pictures must scale theirs down first.
uint32_t Quadrant(int x, int y) {
    static const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF0080};
    return colours[(y >= 2 ? 2 : 0) + (x >= 2 ? 1 : 0)];
}

// The count runs on across row ends: at width 4 with 3 colours, row 0 is 0 1 2 0 and row 1 starts
// with 1.
std::vector<uint8_t> Indices(int width, int height, int colours) {
    std::vector<uint8_t> out;
    for (int i = 0; i < width * height; ++i)
        out.push_back(static_cast<uint8_t>(i % colours));
    return out;
}

// Rows of packed palette indices, bits per pixel each.
std::vector<std::vector<uint8_t>> PackedRows(int width, int height, int bits) {
    std::vector<std::vector<uint8_t>> rows(height);
    for (int y = 0; y < height; ++y) {
        // Rounds up to whole bytes, so 9 pixels of 1 bit take 2. The zero fill matters because
        // pixels are ORed in.
        rows[y].assign((width * bits + 7) / 8, 0);
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // This holds for depths that divide 8. The index wraps at 1 << bits, not at a palette's
        // length.
        for (int x = 0; x < width; ++x)
            rows[y][x * bits / 8] |=
                static_cast<uint8_t>(((x + y) % (1 << bits)) << (8 - bits - x * bits % 8));
    }
    return rows;
}

void AddBmps(SeedSet& seeds) {
    using bmptest::BmpSpec;
    using bmptest::BuildBmp;
    using bmptest::Row24;
    seeds.Add("rgb24.bmp", BuildBmp(BmpSpec(3, 2, 24), {Row24({0xFF0000, 0x00FF00, 0x0000FF}),
                                                        Row24({0xFFFFFF, 0x000000, 0x808080})}));
    // The negative height marks rows stored from the top. With these masks the bytes run blue,
    // green, red, alpha, so the first pixel is opaque red.
    seeds.Add("bitfields32-top-down.bmp",
              BuildBmp(BmpSpec(2, -2, 32, kBiBitfields, 40, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                       {{0, 0, 255, 255, 0, 255, 0, 128}, {255, 0, 0, 255, 255, 255, 255, 0}}));
    seeds.Add("rgb32.bmp", BuildBmp(BmpSpec(2, 1, 32), {{1, 2, 3, 4, 5, 6, 7, 8}}));
    seeds.Add("bitfields565.bmp",
              BuildBmp(BmpSpec(3, 2, 16, kBiBitfields, 40, {0xF800, 0x07E0, 0x001F}),
                       {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0xFF, 0xFF, 0, 0, 0x10, 0x84}}));
    // Without masks, 16-bit pixels are 5-5-5: 0x7C00 is red and 0x7FFF white.
    seeds.Add("rgb555.bmp",
              BuildBmp(BmpSpec(2, 2, 16), {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}}));
    seeds.Add("v5-header.bmp",
              BuildBmp(BmpSpec(1, 1, 32, kBiBitfields, 124, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                       {{10, 20, 30, 40}}));
    seeds.Add("palette8.bmp", BuildBmp(BmpSpec(4, 2, 8, 0, 40, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}),
                                       {{0, 1, 2, 3}, {3, 2, 1, 0}}));
    seeds.Add("palette4.bmp",
              BuildBmp(BmpSpec(5, 2, 4, 0, 40, {}, {0x000000, 0xFFFFFF, 0xFF0000}), PackedRows(5, 2, 4)));
    seeds.Add("palette1.bmp",
              BuildBmp(BmpSpec(9, 2, 1, 0, 40, {}, {0x000000, 0xFFFFFF}), PackedRows(9, 2, 1)));
}

void AddTiffs(SeedSet& seeds) {
    std::vector<uint8_t> rgb, rgba;
    // The largest sample is 17 * 14 = 238, and the smallest below is 255 - 15 * 15 = 30, so
    // neither ramp wraps.
    for (int i = 0; i < 3 * 2 * 3; ++i)
        rgb.push_back(static_cast<uint8_t>(i * 14));
    for (int i = 0; i < 2 * 2 * 4; ++i)
        rgba.push_back(static_cast<uint8_t>(255 - i * 15));
    seeds.Add("rgb-little-endian.tif",
              tifftest::TiffBuilder(false).Build(tifftest::FrameEntries(3, 2, 3), rgb));
    seeds.Add("rgba-big-endian.tif",
              tifftest::TiffBuilder(true).Build(tifftest::FrameEntries(2, 2, 4), rgba));
}

void AddEncoded(SeedSet& seeds) {
    using namespace imagingtest;
    std::vector<uint8_t> quadrants = MakeRgba(4, 4, Quadrant);
    seeds.Add("rgba.png", EncodePng(4, 4, quadrants, true));
    seeds.Add("rgb.png", EncodePng(4, 4, quadrants, false));
    // Halving the coordinates spreads the four quadrants over 8 x 8, one whole JPEG block; the 5 x
    // 3 picture fills a block only partly.
    seeds.Add("rgb.jpg",
              EncodeJpeg(8, 8, MakeRgba(8, 8, [](int x, int y) { return Quadrant(x / 2, y / 2); })));
    seeds.Add("odd-size.jpg", EncodeJpeg(5, 3, MakeRgba(5, 3, Quadrant)));
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    seeds.Add("frame.gif", EncodeGif(4, 4, GifFrame{0, 0, 4, 4}, Indices(4, 4, 4), palette));
    // Eight rows are enough for each of the four interlace passes to carry at least one.
    seeds.Add("interlaced-transparent.gif",
              EncodeGif(6, 9, GifFrame{1, 1, 4, 8, true}, Indices(4, 8, 3), palette, 3));
}

} // namespace

// The target is named before any seed is added, because the adding calls carry only a file name
// and bytes.
void AddImageSeeds(SeedSet& seeds) {
    seeds.Target("image_reader_fuzz");
    AddBmps(seeds);
    AddTiffs(seeds);
    AddEncoded(seeds);
}
