// CTextureGL on a real GL ES context: raw uploads, pictures decoded through the imaging component,
// drawn and read back from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EncodedPictures.h"
#include "GlScreen.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "TextureTestSupport.h"

namespace {

using guitest::Rgb;

// Drives CTextureGL on a live GL ES screen and checks what the texture reports against what it
// draws. Most tests follow one path: pixels or a picture file go into a texture, Show draws it
// over black, and Texel reads colours back from the same place. Pixel buffers hold the bottom row
// first, while Texel counts y from the top, so a mix-up of the row order shows as swapped colours.
// The tests on the fixture share its data root, screen and debug log; the record test and the box
// blur tests run without them.
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kYellow = {255, 255, 0};

// Googletest builds a new fixture for each test, so files, screen contents and log counts never
// carry over from one test to the next. Textures local to a test body are destroyed before the
// fixture, while the screen still exists.
class TextureGL : public ::testing::Test {
protected:
    guitest::TempRoot root;
    GlScreen screen{200, 120};
    guitest::DebugLog log;

    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    // Draws the texture at (8, 8) with 8 x 8 pixels a texel over black.
    void Show(const CTextureGL& texture, int scale = 8) {
        screen.BeginFrame();
        guitest::DrawTexture(screen, texture, 8, 8, scale);
    }
    // Reads back what the last Show drew, so scale must be the one given to Show. With scale 8,
    // Texel(2, 1) samples window pixel (8 + 16 + 4, 8 + 8 + 4) = (28, 20), the middle of that
    // texel.
    Rgb Texel(int x, int y, int scale = 8) const { return guitest::TexelOnScreen(screen, 8, 8, scale, x, y); }

    // A 24-bit bitmap file of w x h pixels in four quadrants, written by CImageBufferGL.
    void WriteQuadrantBmp(const char* name, int w, int h) {
        CImageBufferGL image(w, h, 3);
        for (int row = 0; row < h; ++row) {
            int y = h - 1 - row; // the buffer's first row is the bottom one
            for (int x = 0; x < w; ++x) {
                // The halves are integer divisions, so a picture one row high has h / 2 = 0 and
                // gets only blue and yellow. In an 8 x 4 picture, buffer row 0 is y = 3 and starts
                // blue, while row 3 is y = 0 and starts red.
                const Rgb& c = x < w / 2 ? (y < h / 2 ? kRed : kBlue) : (y < h / 2 ? kGreen : kYellow);
                // Rows are packed at w * 3 bytes with no padding between them.
                BYTE* p = image.GetPixels() + (static_cast<size_t>(row) * w + x) * 3;
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<BYTE>(c[i]);
            }
        }
        image.SetInfo(w, h, 3, CImageBufferGL::kFormatRGB888);
        // A failed ASSERT here returns only from this helper; the calling test runs on and then
        // fails on its own load.
        ASSERT_TRUE(image.SaveAsBmp((u"\\" + velmora::Utf8ToUtf16(name)).c_str()));
    }
};

TEST(TextureGLRecord, StartsEmptyAndPowersOfTwoRoundUp) {
    CTextureGL texture;
    EXPECT_EQ(texture.GetTexId(), CTextureGL::kNoTexture);
    EXPECT_FALSE(texture.IsLoaded());
    // Starts at 1 so that the 0 expected below can only come from GetSize writing it.
    SIZE size = {1, 1};
    texture.GetSize(&size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(texture.GetURatio(), 1.0f);
    EXPECT_EQ(texture.GetFilter(), GL_NEAREST);
    EXPECT_EQ(texture.GetBytesPerPixel(), 4);
    texture.Release(); // nothing to delete
    // Exact powers of two stay as they are, 1025 goes up to 2048, and zero or negative sizes give
    // 1, so the result is a usable texture dimension for these inputs too.
    const int cases[][2] = {{800, 1024}, {480, 512}, {512, 512}, {1, 1}, {0, 1}, {-5, 1}, {1025, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(CTextureGL::NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(TextureGL, RawPixelsTakeTheirFormatAndPaddedStorage) {
    struct Case {
        int bpp, code;
        GLenum format, type;
    };
    const Case cases[] = {
        {1, 1, GL_ALPHA, GL_UNSIGNED_BYTE},
        {2, CImageBufferGL::kFormatRGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {2, CImageBufferGL::kFormatRGBA5551, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {3, CImageBufferGL::kFormatRGB888, GL_RGB, GL_UNSIGNED_BYTE},
        {4, CImageBufferGL::kFormatRGBA8888, GL_RGBA, GL_UNSIGNED_BYTE},
    };
    // Sized for the largest case, 4 bytes a pixel; the smaller formats read only the front of it.
    std::vector<BYTE> pixels(800 * 480 * 4, 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp * 10 + c.code);
        CTextureGL texture;
        ASSERT_TRUE(texture.CreateFromRaw(pixels.data(), 800, 480, c.bpp, GL_LINEAR, c.code));
        EXPECT_TRUE(texture.IsLoaded());
        EXPECT_NE(texture.GetTexId(), CTextureGL::kNoTexture);
        EXPECT_EQ(texture.GetFormat(), c.format);
        EXPECT_EQ(texture.GetType(), c.type);
        // Only the GL_RGBA formats count as having alpha; the one-byte GL_ALPHA texture reports
        // none.
        EXPECT_EQ(texture.HasAlpha(), c.format == GL_RGBA);
        SIZE tex = {};
        texture.GetTextureSize(&tex);
        EXPECT_EQ(tex.cx, 1024);
        EXPECT_EQ(tex.cy, 512);
        // The ratios are storage over picture, the inverse of a largest texture coordinate: 1024 /
        // 800 = 1.28 across and 512 / 480, about 1.07, down.
        EXPECT_FLOAT_EQ(texture.GetURatio(), 1024.0f / 800.0f);
        EXPECT_FLOAT_EQ(texture.GetVRatio(), 512.0f / 480.0f);
        // GL records a refused format, type or size instead of returning it, so the upload is only
        // proven once the error flag is read.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        texture.Release();
        EXPECT_EQ(texture.GetTexId(), CTextureGL::kNoTexture);
    }
    CTextureGL none;
    EXPECT_FALSE(none.CreateFromRaw(nullptr, 4, 4, 4, GL_LINEAR, 4));
    EXPECT_FALSE(none.IsLoaded());
}

TEST_F(TextureGL, CreatingAgainReplacesTheOldGlTexture) {
    const BYTE pixels[4 * 4 * 4] = {};
    CTextureGL texture;
    ASSERT_TRUE(texture.CreateFromRaw(pixels, 4, 4, 4, GL_NEAREST, CImageBufferGL::kFormatRGBA8888));
    GLuint first = texture.GetTexId();
    // Size and format both change, so the second call cannot pass by leaving the first texture in
    // place.
    ASSERT_TRUE(texture.CreateFromRaw(pixels, 2, 2, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
    EXPECT_NE(texture.GetTexId(), CTextureGL::kNoTexture);
    if (texture.GetTexId() != first) { // GL may hand the freed name out again
        EXPECT_FALSE(glIsTexture(first));
    }
    texture.Release();
    // Holds on either path: the first name was deleted when it was replaced, or it was reused for
    // the second texture and has now been deleted by Release.
    EXPECT_FALSE(glIsTexture(first));
}

TEST_F(TextureGL, RowsOfThreeBytePixelsAreNotSkewed) {
    // 3 x 2 RGB: 9-byte rows, which GL's default four-byte alignment would misread.
    const BYTE pixels[] = {0,   0, 255, 255, 255, 0, 0,   0, 255, // bottom row: blue, yellow, blue
                           255, 0, 0,   0,   255, 0, 255, 0, 0};  // top row: red, green, red
    CTextureGL texture;
    // With four-byte alignment GL would look for the second row at byte 12 instead of byte 9, one
    // whole pixel too far, and the top row would come out shifted.
    ASSERT_TRUE(texture.CreateFromRaw(pixels, 3, 2, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
    Show(texture);
    EXPECT_EQ(Texel(0, 0), kRed);
    EXPECT_EQ(Texel(1, 0), kGreen);
    EXPECT_EQ(Texel(2, 0), kRed);
    EXPECT_EQ(Texel(0, 1), kBlue);
    EXPECT_EQ(Texel(1, 1), kYellow);
    EXPECT_EQ(Texel(2, 1), kBlue);
}

TEST_F(TextureGL, CreateEmptyKeepsRatiosAndAlpha) {
    CTextureGL texture;
    // Storage is rounded up to 256 x 128, yet unlike CreateFromRaw the ratio stays 1, and HasAlpha
    // stays false although the format is GL_RGBA.
    ASSERT_TRUE(texture.CreateEmpty(200, 120, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_TRUE(texture.IsLoaded());
    SIZE tex = {};
    texture.GetTextureSize(&tex);
    EXPECT_EQ(tex.cx, 256);
    EXPECT_EQ(tex.cy, 128);
    EXPECT_EQ(texture.GetURatio(), 1.0f);
    EXPECT_FALSE(texture.HasAlpha());
    EXPECT_EQ(texture.GetFormat(), static_cast<GLenum>(GL_RGBA));
}

TEST_F(TextureGL, UpdateFromRawWritesInsideTheBorder) {
    std::vector<BYTE> black(64 * 64 * 3, 0);
    CTextureGL texture;
    ASSERT_TRUE(texture.CreateFromRaw(black.data(), 64, 64, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
    std::vector<BYTE> red(60 * 40 * 3, 0);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    CImageBufferGL copy;
    // The border of 2 is added on each side, so the picture size becomes 60 + 4 = 64 by 40 + 4 =
    // 44, while the copy receives only the 60 x 40 pixels passed in.
    ASSERT_TRUE(
        texture.UpdateFromRaw(red.data(), 2, 60, 40, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888, &copy));
    SIZE size = {};
    texture.GetSize(&size);
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 44);
    EXPECT_EQ(copy.GetWidth(), 60);
    EXPECT_EQ(copy.GetHeight(), 40);
    // One pixel a texel, because 64 texels at the default scale of 8 would need 512 pixels on a
    // screen 200 wide.
    Show(texture, 1);
    // The drawn picture is 64 x 44 texels, bottom row first: rows 2 to 41 from the bottom are red.
    EXPECT_EQ(screen.Pixel(8 + 1, 8 + 43 - 1), (Rgb{0, 0, 0}));
    // The bottom row of the picture is at window y = 8 + 43 = 51, so row n from the bottom is at
    // 51 - n. This pixel and the next are the first and last red corners, (2, 2) and (61, 41);
    // their neighbours at (1, 1) and (62, 41) must still be black.
    EXPECT_EQ(screen.Pixel(8 + 2, 8 + 43 - 2), kRed);
    EXPECT_EQ(screen.Pixel(8 + 61, 8 + 43 - 41), kRed);
    EXPECT_EQ(screen.Pixel(8 + 62, 8 + 43 - 41), (Rgb{0, 0, 0}));
    EXPECT_FALSE(texture.UpdateFromRaw(nullptr, 0, 4, 4, 3, GL_NEAREST, 3));
    CTextureGL unloaded;
    EXPECT_FALSE(unloaded.UpdateFromRaw(red.data(), 0, 4, 4, 3, GL_NEAREST, 3));
    // Two borders of 40 already exceed the 64 texels of storage before the 4 x 4 picture is added.
    EXPECT_FALSE(texture.UpdateFromRaw(red.data(), 40, 4, 4, 3, GL_NEAREST, 3)); // border wider than storage
}

TEST_F(TextureGL, UpdateFromRawCutsAWiderPictureWithoutSkewingItsRows) {
    std::vector<BYTE> black(8 * 8 * 3, 0);
    CTextureGL texture;
    ASSERT_TRUE(texture.CreateFromRaw(black.data(), 8, 8, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
    // 12 x 2: the bottom row red, the top row green; only 8 columns fit.
    std::vector<BYTE> wide(12 * 2 * 3, 0);
    for (int x = 0; x < 12; ++x) {
        wide[x * 3] = 255;
        // The second row starts at pixel 12, byte 36, and only its green byte is set.
        wide[(12 + x) * 3 + 1] = 255;
    }
    CImageBufferGL copy;
    ASSERT_TRUE(
        texture.UpdateFromRaw(wide.data(), 0, 12, 2, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888, &copy));
    EXPECT_EQ(copy.GetWidth(), 8);
    // The copy is cut to 8 columns as well, so its rows are 24 bytes apart and this is byte 46,
    // the green of the top row's last pixel.
    EXPECT_EQ(copy.GetPixels()[(8 + 7) * 3 + 1], 255); // the copy's top row is green to its end
    Show(texture);
    for (int x = 0; x < 8; ++x) {
        // If the source were read as rows of 8 pixels, the top row would begin with source pixels
        // 8 to 11, which are still red. Green in all eight columns proves that the step between
        // source rows stayed 12.
        EXPECT_EQ(Texel(x, 0), kGreen) << x;
        EXPECT_EQ(Texel(x, 1), kRed) << x;
    }
}

TEST_F(TextureGL, EachPictureFormatIsDecodedDrawnAndReadBack) {
    WriteQuadrantBmp("quad.bmp", 8, 4);
    guitest::WriteFile(root.Host("quad.png"), guitest::kQuadrantPngRgb, sizeof guitest::kQuadrantPngRgb);
    guitest::WriteFile(root.Host("alpha.png"), guitest::kQuadrantPng, sizeof guitest::kQuadrantPng);
    guitest::WriteFile(root.Host("quad.gif"), guitest::kQuadrantGif, sizeof guitest::kQuadrantGif);
    guitest::WriteFile(root.Host("quad.jpg"), guitest::kQuadrantJpeg, sizeof guitest::kQuadrantJpeg);
    struct Case {
        const WCHAR* path;
        int w, h, bpp;
        GLenum format, type;
        // Kept per case because the last quadrant of the alpha picture is half transparent and
        // shows over black at about 128 instead of 255.
        Rgb bottomRight;
        // Largest difference allowed per channel; JPEG is lossy and needs far more room than the
        // other formats, which must match exactly or nearly so.
        int tolerance;
    };
    const Rgb halfYellow = {128, 128, 0};
    // The GIF is expected as 16-bit 5-6-5 while the other opaque pictures use 3 bytes a pixel. The
    // JPEG was written as quad.jpg and is asked for in capitals, so the path lookup must ignore
    // case.
    const Case cases[] = {
        {u"\\quad.bmp", 8, 4, 3, GL_RGB, GL_UNSIGNED_BYTE, kYellow, 0},
        {u"\\quad.png", 8, 4, 3, GL_RGB, GL_UNSIGNED_BYTE, kYellow, 0},
        {u"\\alpha.png", 8, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, halfYellow, 2},
        {u"\\quad.gif", 8, 4, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kYellow, 0},
        {u"\\QUAD.JPG", 16, 16, 3, GL_RGB, GL_UNSIGNED_BYTE, kYellow, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(velmora::Utf16ToUtf8(c.path));
        CTextureGL texture;
        SIZE source = {};
        // A requested size of 0 x 0 keeps the picture's own size, which is also handed back
        // through source.
        ASSERT_TRUE(texture.LoadFromFile(c.path, 0, 0, &source, GL_NEAREST, nullptr, FALSE, 0));
        EXPECT_EQ(source.cx, c.w);
        EXPECT_EQ(source.cy, c.h);
        EXPECT_EQ(texture.GetBytesPerPixel(), c.bpp);
        EXPECT_EQ(texture.GetFormat(), c.format);
        EXPECT_EQ(texture.GetType(), c.type);
        // Each picture is drawn 64 pixels wide: 8 pixels a texel for the 8-wide ones and 4 for the
        // JPEG. At 8, its 16 rows would run to y = 136, below the 120-pixel screen.
        int scale = 64 / c.w;
        Show(texture, scale);
        // One texel in from the far edges: an 8 x 4 picture is sampled at x = 1 and 6 and y = 1
        // and 2, which puts one sample in each quadrant.
        int right = c.w - 2, bottom = c.h - 2;
        EXPECT_TRUE(guitest::Near(Texel(1, 1, scale), kRed, c.tolerance))
            << guitest::Describe(Texel(1, 1, scale));
        EXPECT_TRUE(guitest::Near(Texel(right, 1, scale), kGreen, c.tolerance));
        EXPECT_TRUE(guitest::Near(Texel(1, bottom, scale), kBlue, c.tolerance));
        EXPECT_TRUE(guitest::Near(Texel(right, bottom, scale), c.bottomRight, c.tolerance))
            << guitest::Describe(Texel(right, bottom, scale));
        texture.Release();
    }
}

TEST_F(TextureGL, LoadFromFileSizesFollowThePictureUpTo1024) {
    struct Case {
        const char* name;
        int w, h, reqW, reqH;
        int loadedW, loadedH, texW, texH;
    };
    // Without a requested size, a picture wider than 1024 is shrunk to 1024 with its proportions
    // kept and fractions dropped: 800 * 1024 / 1500 = 546.1 gives 546. The 2048 x 1 line would
    // come to half a row and is held at 1. A requested size is taken as given, even where it
    // enlarges and changes the proportions, as 100 x 60 to 256 x 128 does.
    const Case cases[] = {
        {"big.bmp", 2048, 1536, 0, 0, 1024, 768, 1024, 1024},
        {"wide.bmp", 1500, 800, 0, 0, 1024, 546, 1024, 1024},
        {"small.bmp", 100, 60, 0, 0, 100, 60, 128, 64},
        {"line.bmp", 2048, 1, 0, 0, 1024, 1, 1024, 1},
        {"asked.bmp", 100, 60, 256, 128, 256, 128, 256, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteQuadrantBmp(c.name, c.w, c.h);
        CTextureGL texture;
        std::u16string path = u"\\" + velmora::Utf8ToUtf16(c.name);
        ASSERT_TRUE(
            texture.LoadFromFile(path.c_str(), c.reqW, c.reqH, nullptr, GL_LINEAR, nullptr, FALSE, 0));
        SIZE size = {}, tex = {};
        texture.GetSize(&size);
        texture.GetTextureSize(&tex);
        EXPECT_EQ(size.cx, c.loadedW);
        EXPECT_EQ(size.cy, c.loadedH);
        EXPECT_EQ(tex.cx, c.texW);
        EXPECT_EQ(tex.cy, c.texH);
        // The ratio uses the loaded height and not the file's, so the small picture gives 64 / 60.
        EXPECT_FLOAT_EQ(texture.GetVRatio(), static_cast<float>(c.texH) / static_cast<float>(c.loadedH));
        texture.Release();
    }
    // The log spans the whole loop. Only big.bmp loads as 1024 x 768, but wide.bmp also ends in
    // 1024 x 1024 storage, hence two of the next line.
    EXPECT_EQ(log.Count(" actual load image size,cx:1024,cy:768,depth:3\n"), 1);
    EXPECT_EQ(log.Count(" actual texture size,cx:1024,cy:1024\n"), 2);
}

TEST_F(TextureGL, PicturesAbove2048PixelsAreRefused) {
    // One pixel over the limit in width alone, so a single side is enough for refusal.
    WriteQuadrantBmp("toowide.bmp", 2049, 2);
    CTextureGL texture;
    SIZE source = {};
    EXPECT_FALSE(texture.LoadFromFile(u"\\toowide.bmp", 0, 0, &source, GL_LINEAR, nullptr, FALSE, 0));
    EXPECT_FALSE(texture.IsLoaded());
    EXPECT_EQ(log.Count(" High resolution images are not supported\n"), 1);
    // The size is logged for a refused picture too, which tells the reader of the log why it was
    // turned down.
    EXPECT_EQ(log.Count(" GetImageInfo,cx:2049,cy:2,format:"), 1);
}

TEST_F(TextureGL, ALoadedTextureIsLeftAsItIs) {
    WriteQuadrantBmp("a.bmp", 8, 4);
    WriteQuadrantBmp("b.bmp", 16, 16);
    CTextureGL texture;
    ASSERT_TRUE(texture.LoadFromFile(u"\\a.bmp", 0, 0, nullptr, GL_LINEAR, nullptr, FALSE, 0));
    GLuint id = texture.GetTexId();
    // Loading into a loaded texture reports success but changes nothing, unlike CreateFromRaw,
    // which replaces. The same GL name and a width of 8, not 16, show that b.bmp was not taken.
    EXPECT_TRUE(texture.LoadFromFile(u"\\b.bmp", 0, 0, nullptr, GL_LINEAR, nullptr, FALSE, 0));
    EXPECT_TRUE(texture.LoadFromImageFile(u"\\b.bmp", GL_LINEAR));
    EXPECT_EQ(texture.GetTexId(), id);
    SIZE size = {};
    texture.GetSize(&size);
    EXPECT_EQ(size.cx, 8);
}

TEST_F(TextureGL, FailedDecodesAreLoggedWithThePath) {
    // Dropping the last 30 bytes leaves the PNG header whole, so the file still opens as a picture
    // and fails only when its pixels are decoded.
    guitest::WriteFile(root.Host("cut.png"), guitest::kQuadrantPng, sizeof guitest::kQuadrantPng - 30);
    guitest::WriteFile(root.Host("text.jpg"), "hello", 5);
    struct Case {
        const WCHAR* path;
        int w, h;
        const char* line;
    };
    // The logged step tells how far the load got. Missing or unrecognised files fail on opening;
    // the cut file fails in GetThumbnail at its own size and in CreateBitmapFromImage when 200 x
    // 200 is asked for.
    const Case cases[] = {
        {u"\\missing.png", 0, 0, "ERROR: CreateImageFromFile,\\missing.png\n"},
        {u"\\text.jpg", 0, 0, "ERROR: CreateImageFromFile,\\text.jpg\n"},
        {u"\\cut.png", 0, 0, "ERROR: GetThumbnail,\\cut.png\n"},
        {u"\\cut.png", 200, 200, "ERROR: CreateBitmapFromImage,\\cut.png\n"},
    };
    for (const Case& c : cases) {
        CTextureGL texture;
        EXPECT_FALSE(texture.LoadFromFile(c.path, c.w, c.h, nullptr, GL_LINEAR, nullptr, FALSE, 0));
        EXPECT_FALSE(texture.IsLoaded());
        // All cases share one log, so each line must be unique to its case for the count of 1 to
        // hold.
        EXPECT_EQ(log.Count(c.line), 1) << log.Text();
    }
    CTextureGL texture;
    EXPECT_FALSE(texture.LoadFromFile(nullptr, 0, 0, nullptr, GL_LINEAR, nullptr, FALSE, 0));
}

TEST_F(TextureGL, TheImageBufferReceivesTheUploadedPixelsBeforeTheBlur) {
    guitest::WriteFile(root.Host("alpha.png"), guitest::kQuadrantPng, sizeof guitest::kQuadrantPng);
    CImageBufferGL copy;
    CTextureGL texture;
    // TRUE and 2 turn on the blur, which must reach the texture but not the copy.
    ASSERT_TRUE(texture.LoadFromFile(u"\\alpha.png", 0, 0, nullptr, GL_NEAREST, &copy, TRUE, 2));
    // An ASSERT, because the byte offsets below rely on rows of 8 pixels.
    ASSERT_EQ(copy.GetWidth(), 8);
    EXPECT_EQ(copy.GetHeight(), 4);
    EXPECT_EQ(copy.GetBytesPerPixel(), 4);
    EXPECT_EQ(copy.GetPixelFormat(), CImageBufferGL::kFormatRGBA8888);
    // Bottom row first: the first pixel is blue, the last row's first one red, in R, G, B, A order.
    const BYTE* p = copy.GetPixels();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 255);
    // The fourth and last row, 3 * 8 * 4 = 96 bytes in, is the top of the picture.
    const BYTE* top = p + 3 * 8 * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    // The texture itself is blurred: the centre mixes the four quadrants.
    Show(texture);
    // Texel (4, 2) is the first one of the yellow quadrant, which has no blue of its own, so any
    // blue here must have come from neighbouring texels.
    Rgb centre = Texel(4, 2);
    EXPECT_GT(centre[0], 0);
    EXPECT_GT(centre[2], 0);
}

TEST_F(TextureGL, UpdateFromFileBufferReplacesThePictureOfALoadedTexture) {
    std::vector<BYTE> black(8 * 4 * 2, 0);
    CTextureGL texture;
    // An update needs existing storage, so a texture that was never created refuses even a valid
    // picture.
    EXPECT_FALSE(texture.UpdateFromFileBuffer(guitest::kQuadrantPngRgb, sizeof guitest::kQuadrantPngRgb, 0,
                                              GL_NEAREST));
    // Starts as 5-6-5 with 2 bytes a pixel, so the checks after the update show that format, type
    // and pixel size all follow the new picture.
    ASSERT_TRUE(texture.CreateFromRaw(black.data(), 8, 4, 2, GL_NEAREST, CImageBufferGL::kFormatRGB565));
    ASSERT_TRUE(texture.UpdateFromFileBuffer(guitest::kQuadrantPngRgb, sizeof guitest::kQuadrantPngRgb, 0,
                                             GL_NEAREST));
    EXPECT_EQ(texture.GetFormat(), static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(texture.GetType(), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(texture.GetBytesPerPixel(), 3);
    Show(texture);
    EXPECT_EQ(Texel(0, 0), kRed);
    EXPECT_EQ(Texel(7, 0), kGreen);
    EXPECT_EQ(Texel(0, 3), kBlue);
    EXPECT_EQ(Texel(7, 3), kYellow);
    const BYTE junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(texture.UpdateFromFileBuffer(junk, sizeof junk, 0, GL_NEAREST));
    EXPECT_EQ(log.Count("ERROR: CreateImageFromBuffer,"), 1);
    // A border of 4 on both sides makes the 8-wide picture 16 wide, more than the 8 texels of
    // storage.
    EXPECT_FALSE(texture.UpdateFromFileBuffer(guitest::kQuadrantPngRgb, sizeof guitest::kQuadrantPngRgb, 4,
                                              GL_NEAREST));
}

TEST(BoxBlur, AveragesTheClippedHalfOpenWindow) {
    // 10 x 10 one-channel picture: pixel value = row * 10 + column.
    std::vector<BYTE> source(100), dest(100, 0xEE);
    for (int i = 0; i < 100; ++i)
        source[i] = static_cast<BYTE>(i);
    // Radius 5 around 0 covers -5 up to but not including 5, which is clipped to 0 to 4. Counting
    // the upper end would bring in row and column 5 and raise the mean to 27.
    BoxBlurPixel(dest.data(), 1, 10, 10, 0, 0, source.data(), 5, 5);
    // Rows and columns 0 to 4: mean of r * 10 + c is 20 + 2 = 22.
    EXPECT_EQ(dest[0], 22);
    BoxBlurPixel(dest.data(), 1, 10, 10, 9, 9, source.data(), 2, 2);
    // Rows and columns 7 to 9: mean 80 + 8 = 88.
    EXPECT_EQ(dest[99], 88);
    // Outside the picture nothing is written, and a radius of 0 averages nothing.
    std::vector<BYTE> tight(100, 0xEE);
    BoxBlurPixel(tight.data(), 1, 10, 10, 10, 10, source.data(), 2, 2);
    // The window from 3 up to but not including 3 is empty; the pixel has to be left alone, not
    // divided by a count of zero.
    BoxBlurPixel(tight.data(), 1, 10, 10, 3, 3, source.data(), 0, 0);
    for (BYTE b : tight)
        EXPECT_EQ(b, 0xEE);
}

TEST(BoxBlur, FiveSixFivePixelsAverageTheirChannels) {
    // Pure red next to pure blue: averaging bytes would make green appear.
    const uint16_t red = 0xF800, blue = 0x001F;
    // Pixels are stored low byte first, the order in which v is put together again below.
    BYTE source[4] = {static_cast<BYTE>(red), static_cast<BYTE>(red >> 8), static_cast<BYTE>(blue),
                      static_cast<BYTE>(blue >> 8)};
    BYTE dest[4] = {};
    // Averaging the bytes would give 0x0F and 0x7C, that is 0x7C0F, whose green field is 32.
    // Averaging by channel gives (31 + 0) / 2 = 15 for red and blue, fraction dropped, and no
    // green.
    BoxBlurPixel(dest, 2, 2, 1, 0, 0, source, 2, 2);
    uint16_t v = static_cast<uint16_t>(dest[0] | (dest[1] << 8));
    EXPECT_EQ(v >> 11, 15);
    EXPECT_EQ((v >> 5) & 0x3F, 0);
    EXPECT_EQ(v & 0x1F, 15);
}

TEST(BoxBlur, FourChannelsIncludingAlphaAreAveraged) {
    const BYTE source[8] = {200, 100, 0, 255, 0, 100, 200, 55};
    BYTE dest[8] = {};
    // Writes pixel 1 only, bytes 4 to 7, from a window clipped to both pixels. Colours are plain
    // means, not weighted by alpha: red is (200 + 0) / 2 = 100, where weighting would give about
    // 164. Alpha is (255 + 55) / 2 = 155.
    BoxBlurPixel(dest, 4, 2, 1, 1, 0, source, 2, 2);
    EXPECT_EQ(dest[4], 100);
    EXPECT_EQ(dest[5], 100);
    EXPECT_EQ(dest[6], 100);
    EXPECT_EQ(dest[7], 155);
}

} // namespace
