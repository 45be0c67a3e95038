// The program's own BMP reader: bottom-up and top-down files, padded rows, 16/24/32 bits, and
// headers that lie about the data behind them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "fixtures/BmpTestFile.h"
#include "GlScreen.h"
#include "gui/BmpReader.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "TextureTestSupport.h"
#include "velmora/Resources.h"

namespace {

using bmptest::BmpSpec;
using bmptest::BuildBmp;
using bmptest::Row24;

// The pixels are held in a unique_ptr, so the array the reader hands out is freed on leaving a
// test, also when an assertion ends it early.
struct Read {
    BOOL ok = FALSE;
    std::unique_ptr<BYTE[]> pixels;
    SIZE size = {};
    int bpp = 0;
    int code = 0;
};

Read ReadBmp(const std::vector<uint8_t>& file) {
    Read r;
    BYTE* p = nullptr;
    // A null p stays null when a read is refused, so pixels then compares equal to nullptr; the
    // refusal test relies on that.
    r.ok = CBmpReader::Read(file.data(), file.size(), "test.bmp", &p, &r.size, &r.bpp, &r.code);
    r.pixels.reset(p);
    return r;
}

// Gives the bytes of one row without padding. The low byte comes first, as a BMP stores it, so
// 0xF800 becomes 0x00, 0xF8.
std::vector<uint8_t> Row16(std::initializer_list<uint16_t> pixels) {
    std::vector<uint8_t> row;
    for (uint16_t p : pixels)
        bmptest::Put16(&row, p);
    return row;
}

std::vector<uint8_t> Row32(std::initializer_list<uint32_t> pixels) {
    std::vector<uint8_t> row;
    for (uint32_t p : pixels)
        bmptest::Put32(&row, p);
    return row;
}

} // namespace

TEST(BmpReader, RowsComeOutBottomRowFirstWithoutPadding) {
    // Here bpp counts bytes per pixel, while BmpSpec takes bits. The code tells apart layouts of
    // the same size: both 16-bit results have bpp 2, but 5-6-5 gives code 1 and 5-5-5-1 gives code
    // 2.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int bpp, code;
        std::vector<BYTE> pixels; // as read: bottom row first
    };
    // Rows are given in file order, so the top-down case, with its negative height, lists them the
    // other way round and expects the same bytes. Row24 takes 0xRRGGBB and the reader returns red
    // first. Without masks the top byte of a 32-bit pixel is ignored and alpha is 255; with an
    // alpha mask 0x80 is kept. In the 5-5-5 case 0x7C00 is shifted left by one and gets the alpha
    // bit, giving 0xF801, stored as 0x01, 0xF8; 0x001F becomes 0x003F likewise.
    const Case cases[] = {
        // 3 pixels of 3 bytes: 9-byte rows padded to 12 in the file.
        {"24 bottom-up",
         BuildBmp({3, 2, 24}, {Row24({0x0000FF, 0x112233, 0x00FF00}), Row24({0xFF0000, 0x445566, 0xFFFFFF})}),
         3,
         3,
         {0, 0, 255, 0x11, 0x22, 0x33, 0, 255, 0, 255, 0, 0, 0x44, 0x55, 0x66, 255, 255, 255}},
        {"24 top-down",
         BuildBmp({3, -2, 24},
                  {Row24({0xFF0000, 0x445566, 0xFFFFFF}), Row24({0x0000FF, 0x112233, 0x00FF00})}),
         3,
         3,
         {0, 0, 255, 0x11, 0x22, 0x33, 0, 255, 0, 255, 0, 0, 0x44, 0x55, 0x66, 255, 255, 255}},
        {"32 BGRX",
         BuildBmp({1, 2, 32}, {Row32({0x00112233}), Row32({0x99AABBCC})}),
         4,
         4,
         {0x11, 0x22, 0x33, 255, 0xAA, 0xBB, 0xCC, 255}},
        {"32 RGBA masks",
         BuildBmp({1, 1, 32, 3, 56, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}}, {Row32({0x80332211})}),
         4,
         4,
         {0x11, 0x22, 0x33, 0x80}},
        // 16-bit 5-6-5 with masks is kept; three pixels make 6-byte rows padded to 8.
        {"16 565",
         BuildBmp({3, 2, 16, 3, 40, {0xF800, 0x07E0, 0x001F}},
                  {Row16({0xF800, 0x07E0, 0x001F}), Row16({1, 2, 3})}),
         2,
         1,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 1, 0, 2, 0, 3, 0}},
        // Without masks the file's X1R5G5B5 becomes opaque R5G5B5A1.
        {"16 555", BuildBmp({1, 2, 16}, {Row16({0x7C00}), Row16({0x001F})}), 2, 2, {0x01, 0xF8, 0x3F, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = ReadBmp(c.file);
        // Must stop here on failure, since the loop below would index a null array.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bpp, c.bpp);
        EXPECT_EQ(r.code, c.code);
        // Guards the indexing below and pins the size to the rows without padding: 3 * 2 * 3 = 18
        // bytes, not 24. A top-down height passed on as -2 would turn into a huge unsigned product
        // and fail as well.
        ASSERT_EQ(static_cast<size_t>(r.size.cx) * r.size.cy * c.bpp, c.pixels.size());
        for (size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_EQ(r.pixels[i], c.pixels[i]) << "byte " << i;
    }
}

// Each case damages one thing and names the message for it, so a file refused for another reason
// fails the test too.
TEST(BmpReader, LyingOrUnsupportedHeadersAreRefusedAndLogged) {
    std::vector<uint8_t> good = BuildBmp({3, 2, 24}, {Row24({1, 2, 3}), Row24({4, 5, 6})});
    std::vector<uint8_t> farOffset = good;
    // Bytes 10 to 13 of a BMP hold the pixel offset, low byte first, so changing the last one
    // makes it 0x7F000000 or more.
    farOffset[13] = 0x7F; // pixel offset far past the end
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // A 3-pixel row needs 12 bytes, so two unpadded rows bring 18 where 24 are due. INT32_MIN has
    // no positive counterpart in 32 bits, so it cannot simply be negated into a row count. The
    // run-length file has 8 bits as well, yet the compression message is expected, so that check
    // has to come before the one on depth. 30 bytes end inside the 40-byte info header that
    // follows the 14-byte file header, while 60 bytes of x are longer than both together.
    const Case cases[] = {
        {"rows cut off", std::vector<uint8_t>(good.begin(), good.end() - 1), "pixel rows outside the file"},
        {"rows not padded", BuildBmp({3, 2, 24, 0, 40, {}, {}, false}, {Row24({1, 2, 3}), Row24({4, 5, 6})}),
         "pixel rows outside the file"},
        {"offset past the end", farOffset, "pixel rows outside the file"},
        {"overflowing size", BuildBmp({0x7FFFFFFF, 0x7FFFFFFF, 32}, {}), "size out of range"},
        {"height INT_MIN", BuildBmp({4, INT32_MIN, 32}, {}), "size out of range"},
        {"negative width", BuildBmp({-4, 4, 32}, {}), "size out of range"},
        {"8 bits", BuildBmp({4, 1, 8, 0, 40, {}, {0, 0}}, {{0, 0, 0, 0}}), "only 16, 24 and 32 bits"},
        {"run-length", BuildBmp({4, 1, 8, 1}, {{0, 0, 0, 0}}), "compressed bitmaps are not supported"},
        {"odd 16-bit masks", BuildBmp({2, 1, 16, 3, 40, {0xF000, 0x0F00, 0x00F0}}, {Row16({1, 2})}),
         "bit-field masks not supported"},
        {"headers cut off", std::vector<uint8_t>(good.begin(), good.begin() + 30), "not a bitmap file"},
        {"not a bitmap", std::vector<uint8_t>(60, 'x'), "not a bitmap file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the read and anew for each case, so the count of 1 below covers the messages
        // of this read alone.
        guitest::DebugLog log;
        Read r = ReadBmp(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.pixels, nullptr);
        // Exactly one line is expected: a silent refusal fails, and so does one that logs the same
        // reason twice.
        EXPECT_EQ(log.Count(std::string("ERROR: BMP test.bmp, ") + c.reason), 1) << log.Text();
    }
}

// Loads bitmaps through CTextureGL and reads the screen back. Textures are locals of the tests, so
// they are destroyed before the fixture's screen.
class BmpTexture : public ::testing::Test {
protected:
    guitest::TempRoot root;
    GlScreen screen{200, 120};
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws on a screen that
    // did not start.
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }
    void Write(const char* name, const std::vector<uint8_t>& file) {
        guitest::WriteFile(root.Host(name), file.data(), file.size());
    }
};

// The same two colours, red and blue, are stored in both 16-bit layouts. Uploading one layout with
// the GL type of the other would shift the bits and change the colours read back.
TEST_F(BmpTexture, SixteenBitFilesUploadWithTheirLayout) {
    // The upper-case extension is deliberate: it must be recognised like the lower-case one.
    Write("plain.BMP", BuildBmp({2, 1, 16}, {Row16({0x7C00, 0x001F})}));
    Write("masks.bmp", BuildBmp({2, 1, 16, 3, 40, {0xF800, 0x07E0, 0x001F}}, {Row16({0xF800, 0x001F})}));
    Write("eight.bmp", BuildBmp({4, 1, 8, 0, 40, {}, {0, 0}}, {{0, 0, 0, 0}}));
    struct Case {
        const WCHAR* path;
        GLenum format, type;
    };
    for (Case c : {Case{u"\\plain.BMP", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
                   Case{u"\\masks.bmp", GL_RGB, GL_UNSIGNED_SHORT_5_6_5}}) {
        SCOPED_TRACE(velmora::Utf16ToUtf8(c.path));
        CTextureGL texture;
        ASSERT_TRUE(texture.LoadFromImageFile(c.path, GL_NEAREST));
        EXPECT_EQ(texture.GetFormat(), c.format);
        EXPECT_EQ(texture.GetType(), c.type);
        EXPECT_EQ(texture.HasAlpha(), c.format == GL_RGBA);
        screen.BeginFrame();
        guitest::DrawTexture(screen, texture, 8, 8, 8);
        // Full 5-bit channels expand to exactly 255, so the colours can be compared without a
        // tolerance.
        EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 0, 0), (guitest::Rgb{255, 0, 0}));
        EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 1, 0), (guitest::Rgb{0, 0, 255}));
        texture.Release();
    }
    // One object takes all the refused loads in turn.
    CTextureGL refused;
    EXPECT_FALSE(refused.LoadFromImageFile(u"\\eight.bmp", GL_NEAREST));
    EXPECT_FALSE(refused.IsLoaded());
    // masks.bmp exists, but neither another extension nor a missing one may lead to it. The path
    // \a has two characters, fewer than the four of ".bmp", so a look at the last four must not
    // run off its front.
    EXPECT_FALSE(refused.LoadFromImageFile(u"\\masks.png", GL_NEAREST));
    EXPECT_FALSE(refused.LoadFromImageFile(u"\\masks", GL_NEAREST));
    EXPECT_FALSE(refused.LoadFromImageFile(u"\\a", GL_NEAREST));
    EXPECT_FALSE(refused.LoadFromImageFile(u"\\missing.bmp", GL_NEAREST));
}

// Three pixels of 3 bytes make 9-byte rows once the padding is gone. GL assumes rows aligned to 4
// bytes by default, so an upload that left this setting alone would skew the second row.
TEST_F(BmpTexture, TopDownAndBottomUpFilesDrawTheSame) {
    Write("up.bmp", BuildBmp({3, 2, 24},
                             {Row24({0x0000FF, 0xFFFF00, 0x0000FF}), Row24({0xFF0000, 0x00FF00, 0xFF0000})}));
    Write("down.bmp", BuildBmp({3, -2, 24}, {Row24({0xFF0000, 0x00FF00, 0xFF0000}),
                                             Row24({0x0000FF, 0xFFFF00, 0x0000FF})}));
    for (const WCHAR* path : {u"\\up.bmp", u"\\down.bmp"}) {
        SCOPED_TRACE(velmora::Utf16ToUtf8(path));
        CImageBufferGL copy;
        CTextureGL texture;
        ASSERT_TRUE(texture.LoadFromImageFile(path, GL_NEAREST, &copy));
        // The copy has the width of the picture, 3, not one rounded up for storage.
        EXPECT_EQ(copy.GetWidth(), 3);
        EXPECT_EQ(copy.GetPixelFormat(), CImageBufferGL::kFormatRGB888);
        screen.BeginFrame();
        guitest::DrawTexture(screen, texture, 8, 8, 8);
        // The up.bmp rows are written bottom row first, so its second row, red, green, red, is the
        // one expected at the top.
        const guitest::Rgb top[] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}};
        const guitest::Rgb bottom[] = {{0, 0, 255}, {255, 255, 0}, {0, 0, 255}};
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, x, 0), top[x]) << x;
            EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, x, 1), bottom[x]) << x;
        }
        texture.Release();
    }
}

TEST_F(BmpTexture, BitmapResourcesAreReadLikeFiles) {
    // The top byte of both pixels is 0 and no masks are given, so they must come out opaque, not
    // transparent.
    std::vector<uint8_t> file = BuildBmp({2, 1, 32}, {Row32({0x00FF0000, 0x000000FF})});
    velmora::Resources::AddData(nullptr, RT_BITMAP, MAKEINTRESOURCE(300), file.data(), file.size());
    CTextureGL texture;
    // The bitmap was registered under RT_BITMAP and is asked for by the name bmp. Lower case here
    // and upper case below show that the spelling does not matter.
    ASSERT_TRUE(texture.LoadFromResource(300, u"bmp", GL_NEAREST));
    EXPECT_EQ(texture.GetFormat(), static_cast<GLenum>(GL_RGBA));
    screen.BeginFrame();
    guitest::DrawTexture(screen, texture, 8, 8, 8);
    EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 0, 0), (guitest::Rgb{255, 0, 0}));
    EXPECT_EQ(guitest::TexelOnScreen(screen, 8, 8, 8, 1, 0), (guitest::Rgb{0, 0, 255}));
    CTextureGL missing;
    // Nothing is registered as 301. Number 300 does exist, but as a bitmap, so asking for it as a
    // PNG must fail.
    EXPECT_FALSE(missing.LoadFromResource(301, u"BMP", GL_NEAREST));
    EXPECT_FALSE(missing.LoadFromResource(300, u"PNG", GL_NEAREST));
}
