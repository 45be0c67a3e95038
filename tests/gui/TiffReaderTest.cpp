// The program's own TIFF reader: the built-in frame layout in both byte orders, and files whose
// directory points outside them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/TiffTestFile.h"
#include "GlScreen.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "gui/TiffReader.h"
#include "TextureTestSupport.h"
#include "velmora/Resources.h"

namespace {

using tifftest::Entry;
using tifftest::FrameEntries;
using tifftest::TiffBuilder;

// Runs CTiffReader over TIFF files built in memory, first directly and then through CTextureGL.
// The direct tests pass each file through ReadTiff, which gathers the result, pixels, size and
// bytes per pixel in one record that owns the pixels. Good files must come back with the bottom
// row first, and damaged ones must give no pixels and one logged reason. The fixture tests then
// load a TIFF as a resource and as a file and read the drawn colours from the screen.
struct Read {
    BOOL ok = FALSE;
    std::unique_ptr<BYTE[]> pixels;
    SIZE size = {};
    int bpp = 0;
};

Read ReadTiff(const std::vector<uint8_t>& file) {
    Read r;
    // Starts as null so that a refused read which hands over nothing leaves pixels null. Whatever
    // is handed over is freed with delete[] by the record.
    BYTE* p = nullptr;
    r.ok = CTiffReader::Read(file.data(), file.size(), "test.tif", &p, &r.size, &r.bpp);
    r.pixels.reset(p);
    return r;
}

// w x h RGBA pixels, top row first in the file: pixel (x, y) = {x, y, 7, 255}.
std::vector<uint8_t> Pixels(uint32_t w, uint32_t h, uint32_t samples) {
    std::vector<uint8_t> p;
    // Each pixel carries its own coordinates, so a misplaced row or column can be told from its
    // value: (3, 2) is {3, 2, 7, 255}, without the 255 when samples is 3. Coordinates are stored
    // as bytes and stay distinct only below 256.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t s = 0; s < samples; ++s)
                p.push_back(static_cast<uint8_t>(s == 0 ? x : s == 1 ? y : s == 2 ? 7 : 255));
    return p;
}

} // namespace

TEST(TiffReader, BothByteOrdersGiveTheRowsBottomRowFirst) {
    for (bool big : {false, true}) {
        for (uint32_t samples : {3u, 4u}) {
            SCOPED_TRACE(std::string(big ? "MM " : "II ") + std::to_string(samples));
            TiffBuilder tiff(big);
            Read r = ReadTiff(tiff.Build(FrameEntries(5, 3, samples), Pixels(5, 3, samples)));
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.size.cx, 5);
            EXPECT_EQ(r.size.cy, 3);
            EXPECT_EQ(r.bpp, static_cast<int>(samples));
            // The result's first row is the file's last (y = 2).
            for (uint32_t x = 0; x < 5; ++x) {
                // The first sample is x, which proves both the column order and that the channels
                // were not swapped.
                EXPECT_EQ(r.pixels[x * samples], x);
                EXPECT_EQ(r.pixels[x * samples + 1], 2);
                // The result's third row starts at pixel 10 and is the file's first, y = 0.
                EXPECT_EQ(r.pixels[(2 * 5 + x) * samples + 1], 0);
            }
        }
    }
}

TEST(TiffReader, LyingDirectoriesAreRefusedAndLogged) {
    TiffBuilder tiff(false);
    std::vector<uint8_t> pixels = Pixels(4, 4, 4);
    std::vector<uint8_t> good = tiff.Build(FrameEntries(4, 4, 4), pixels);
    std::vector<uint8_t> farDirectory = good;
    // Bytes 4 to 7 hold the directory's offset, low byte first; setting the top byte to 0x7F sends
    // it about 2 GB past the end.
    farDirectory[4] = 0xF0;
    farDirectory[7] = 0x7F;
    std::vector<uint8_t> manyEntries = good;
    // The directory starts at byte 8 with its 16-bit entry count. 65535 entries of 12 bytes need
    // 786,420 bytes, far more than the file has.
    manyEntries[8] = 0xFF;
    manyEntries[9] = 0xFF;
    auto with = [&](std::vector<Entry> entries) { return tiff.Build(entries, pixels); };
    std::vector<Entry> farStrip = FrameEntries(4, 4, 4);
    // The pixels take 4 * 4 * 4 = 64 bytes, and 0xFFFFFFF0 + 64 wraps to 48 in 32 bits, so a
    // bounds check done in that width would accept this strip.
    farStrip[2].value = 0xFFFFFFF0;
    std::vector<Entry> huge = FrameEntries(4, 4, 4);
    // Width and height of 2^31 - 1 overflow once multiplied, so the size has to be refused before
    // the byte count is worked out from it.
    huge[0] = {256, 4, 1, 0x7FFFFFFF};
    huge[1] = {257, 4, 1, 0x7FFFFFFF};
    std::vector<Entry> big = FrameEntries(60000, 60000, 4);
    std::vector<Entry> packed = FrameEntries(4, 4, 4, 1);
    // Tag 259 is the compression; any value but 1 means the samples are not stored plainly.
    packed.push_back({259, 3, 1, 5});
    std::vector<Entry> strips = FrameEntries(4, 4, 4);
    // Tag 273 lists the strip offsets; a count of 2 makes the value the position of a list and no
    // longer the strip itself.
    strips[2] = {273, 4, 2, 100};
    std::vector<Entry> grey = FrameEntries(4, 4, 1);
    std::vector<Entry> sixteen = FrameEntries(4, 4, 4, 1);
    sixteen.push_back({258, 3, 1, 16});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // Each file breaks one rule, and the reason shows which check caught it. The three-byte file
    // does start with II but is too short for a header, so it gets the byte-order message as well.
    // The one marked not TIFF has 0 where the number 42 belongs.
    const Case cases[] = {
        {"pixels cut off", std::vector<uint8_t>(good.begin(), good.end() - 1), "pixels outside the file"},
        {"strip past the end", with(farStrip), "pixels outside the file"},
        {"overflowing size", with(huge), "size out of range"},
        {"above 2048", with(big), "size out of range"},
        {"directory past the end", farDirectory, "image directory outside the file"},
        {"entries past the end", manyEntries, "image directory outside the file"},
        {"compressed", with(packed), "only uncompressed"},
        {"16-bit samples", with(sixteen), "only uncompressed"},
        {"several strips", with(strips), "only pictures in one strip"},
        {"one sample", with(grey), "only 3 or 4 samples"},
        {"no mark", std::vector<uint8_t>(16, 'x'), "no byte-order mark"},
        {"not TIFF", std::vector<uint8_t>{'I', 'I', 0, 0, 8, 0, 0, 0}, "not a TIFF file"},
        {"too short", std::vector<uint8_t>{'I', 'I', 42}, "no byte-order mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case keeps the count of 1 from including earlier refusals.
        guitest::DebugLog log;
        Read r = ReadTiff(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.pixels, nullptr);
        EXPECT_EQ(log.Count(std::string("ERROR: TIFF test.tif, ") + c.reason), 1) << log.Text();
    }
}

class TiffTexture : public ::testing::Test {
protected:
    guitest::TempRoot root;
    GlScreen screen{200, 120};
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }
};

TEST_F(TiffTexture, ABuiltInFrameResourceLoadsUnpaddedAsRgba) {
    TiffBuilder tiff(false);
    std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    // Only the first 256 bytes, one row of 64 pixels, are red and the rest is blue, so a flipped
    // picture or one shifted by a single row shows at the edges checked below.
    for (size_t i = 0; i < 64 * 4; i += 4) { // the file's first row (the top) is red
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    for (size_t i = 64 * 4; i < pixels.size(); i += 4) {
        pixels[i + 2] = 255;
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> file = tiff.Build(FrameEntries(64, 64, 4), pixels);
    velmora::Resources::AddData(nullptr, u"TIFF", MAKEINTRESOURCE(136), file.data(), file.size());
    CTextureGL texture;
    // The resource was added under the type TIFF and is asked for in small letters, so the type
    // must match regardless of case.
    ASSERT_TRUE(texture.LoadFromResource(136, u"tiff", GL_NEAREST));
    EXPECT_EQ(texture.GetFormat(), static_cast<GLenum>(GL_RGBA));
    EXPECT_TRUE(texture.HasAlpha());
    // 64 is already a power of two, so picture and storage have the same size.
    EXPECT_EQ(texture.GetURatio(), 1.0f);
    EXPECT_EQ(texture.GetVRatio(), 1.0f);
    screen.BeginFrame();
    guitest::DrawTexture(screen, texture, 8, 8, 1);
    EXPECT_EQ(screen.Pixel(8 + 10, 8), (guitest::Rgb{255, 0, 0}));
    EXPECT_EQ(screen.Pixel(8 + 10, 8 + 1), (guitest::Rgb{0, 0, 255}));
    EXPECT_EQ(screen.Pixel(8 + 10, 8 + 63), (guitest::Rgb{0, 0, 255}));
    CTextureGL missing;
    // Nothing was registered under 137, so the load must fail and not fall back on another
    // picture.
    EXPECT_FALSE(missing.LoadFromResource(137, u"TIFF", GL_NEAREST));
}

TEST_F(TiffTexture, TifFilesLoadThroughTheExtension) {
    TiffBuilder tiff(true);
    std::vector<uint8_t> file = tiff.Build(FrameEntries(3, 1, 3), {255, 0, 0, 0, 255, 0, 0, 0, 255});
    // Written with the extension in capitals and loaded in small letters, so neither finding the
    // file nor choosing the TIFF reader may depend on case.
    guitest::WriteFile(root.Host("frame.TIF"), file.data(), file.size());
    CTextureGL texture;
    CImageBufferGL copy;
    ASSERT_TRUE(texture.LoadFromImageFile(u"\\frame.tif", GL_NEAREST, &copy));
    EXPECT_EQ(texture.GetFormat(), static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(copy.GetBytesPerPixel(), 3);
    EXPECT_EQ(copy.GetPixelFormat(), CImageBufferGL::kFormatRGB888);
    screen.BeginFrame();
    guitest::DrawTexture(screen, texture, 8, 8, 8);
    EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 0, 0), (guitest::Rgb{255, 0, 0}));
    EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 1, 0), (guitest::Rgb{0, 255, 0}));
    EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 2, 0), (guitest::Rgb{0, 0, 255}));
}
