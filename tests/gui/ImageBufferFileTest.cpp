// The image buffer's bitmap files read back by the imaging component (an independent decoder), and
// its own decoding of picture files.
#include <gtest/gtest.h>

#include "EncodedPictures.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "imaging.h"
#include "TextureTestSupport.h"

namespace {

// The file decoded by the imaging component as 0xRRGGBBAA pixels, top row first.
std::vector<uint32_t> DecodeWithImaging(const WCHAR* path, UINT* pWidth, UINT* pHeight) {
    // All three start as null, so the release loop at the end can run whichever step of the chain
    // below has failed.
    IImagingFactory* factory = nullptr;
    IImage* image = nullptr;
    IBitmapImage* bitmap = nullptr;
    std::vector<uint32_t> out;
    ImageInfo info = {};
    BitmapData data = {};
    // Each step needs the object made by the one before, and the chain stops at the first failure.
    // The result is then an empty vector, and the caller's width and height keep the values they
    // had.
    if (SUCCEEDED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateImageFromFile(path, &image)) && SUCCEEDED(image->GetImageInfo(&info)) &&
        SUCCEEDED(factory->CreateBitmapFromImage(image, 0, 0, PixelFormat32bppARGB,
                                                 InterpolationHintNearestNeighbor, &bitmap)) &&
        SUCCEEDED(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data))) {
        for (UINT y = 0; y < data.Height; ++y) {
            for (UINT x = 0; x < data.Width; ++x) {
                // Rows start Stride bytes apart, which can be more than Width * 4.
                const BYTE* p = static_cast<const BYTE*>(data.Scan0) + y * data.Stride + x * 4;
                // PixelFormat32bppARGB lies in memory as blue, green, red, alpha, so opaque red,
                // stored as 00 00 FF FF, becomes 0xFF0000FF.
                out.push_back((static_cast<uint32_t>(p[2]) << 24) | (p[1] << 16) | (p[0] << 8) | p[3]);
            }
        }
        bitmap->UnlockBits(&data);
        *pWidth = info.Width;
        *pHeight = info.Height;
    }
    // Released in the reverse of the order they were made in, passing over what was never made.
    for (IUnknown* p :
         {static_cast<IUnknown*>(bitmap), static_cast<IUnknown*>(image), static_cast<IUnknown*>(factory)})
        if (p)
            p->Release();
    return out;
}

// A 3 x 2 buffer, bottom row first: blue, white, black / red, green, half-transparent grey.
CImageBufferGL* MakeBuffer(int bpp, int code) {
    // Written as 0xRRGGBBAA whatever the buffer's format is; the loop below packs each colour to
    // the size asked for.
    static const uint32_t kColours[6] = {0x0000FFFF, 0xFFFFFFFF, 0x000000FF,
                                         0xFF0000FF, 0x00FF00FF, 0x80808080};
    // The caller owns the buffer returned.
    auto* image = new CImageBufferGL(3, 2, bpp);
    for (int i = 0; i < 6; ++i) {
        uint32_t c = kColours[i];
        // Rows in the buffer follow each other without padding: at 3 bytes a pixel, the first
        // pixel of the second row (i = 3) starts at byte 9.
        BYTE* p = image->GetPixels() + i * bpp;
        BYTE r = static_cast<BYTE>(c >> 24), g = static_cast<BYTE>(c >> 16), b = static_cast<BYTE>(c >> 8);
        BYTE a = static_cast<BYTE>(c);
        if (bpp >= 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            if (bpp == 4)
                p[3] = a;
            continue;
        }
        // The lowest bits of each channel are dropped. The grey 0x80808080 packs to 0x8410 as 565,
        // and to 0x8421 as 5551, where the top bit of its alpha becomes bit 0.
        uint16_t v =
            code == CImageBufferGL::kFormatRGB565
                ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                : static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
        // The low byte goes first, whatever the byte order of the machine.
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
    }
    // The constructor is not told the format, so the code has to be set here; the two 16-bit
    // layouts have the same pixel size and differ only in it.
    image->SetInfo(3, 2, bpp, code);
    return image;
}

// Compares the four 8-bit channels one by one, as signed numbers so that a difference in either
// direction counts. In 5 bits 0x80 becomes 16 of 31, which scales back to about 132: 4 away, and
// within the tolerance of 8 used for the 16-bit formats.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || -d > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST(ImageBufferFile, EveryPixelSizeWritesABitmapThatDecodesElsewhere) {
    guitest::TempRoot root;
    // A file is 14 bytes of file header, the info header, two padded rows and a trailer of 2
    // bytes: 70 + 2 * 8 + 2 = 88 at 16 bits, 54 + 2 * 12 + 2 = 80 at 24 bits and 70 + 2 * 12 + 2 =
    // 96 at 32 bits.
    struct Case {
        int bpp, code;
        uint32_t infoSize, compression, fileSize;
        uint32_t grey; // how the half-transparent grey comes back
        int tolerance;
    };
    // Rows of three pixels: 6 bytes padded to 8, 9 to 12, 12 as they are.
    const Case cases[] = {
        {2, CImageBufferGL::kFormatRGB565, 56, 3, 70 + 16 + 2, 0x808080FF, 8},
        {2, CImageBufferGL::kFormatRGBA5551, 56, 3, 70 + 16 + 2, 0x808080FF,
         8}, // alpha 0x80 rounds to the set bit
        {3, CImageBufferGL::kFormatRGB888, 40, 0, 54 + 24 + 2, 0x808080FF, 0},
        {4, CImageBufferGL::kFormatRGBA8888, 56, 3, 70 + 24 + 2, 0x80808080, 0},
    };
    for (const Case& c : cases) {
        // The pixel size alone would not tell the two 16-bit cases apart in a failure message, so
        // the format code is added.
        SCOPED_TRACE(c.bpp * 10 + c.code);
        std::unique_ptr<CImageBufferGL> image(MakeBuffer(c.bpp, c.code));
        ASSERT_TRUE(image->SaveAsBmp(u"\\out.bmp"));
        std::vector<uint8_t> file = root.Read("out.bmp");
        // Fatal, because the reads below count on a file of this length.
        ASSERT_EQ(file.size(), c.fileSize);
        EXPECT_EQ(guitest::U32At(file, 2), c.fileSize);
        // The pixels start right after both headers: at 14 + 56 = 70, or at 14 + 40 = 54.
        EXPECT_EQ(guitest::U32At(file, 10), 14 + c.infoSize);
        EXPECT_EQ(guitest::U32At(file, 14), c.infoSize);
        EXPECT_EQ(guitest::U16At(file, 28), 8u * c.bpp);
        EXPECT_EQ(guitest::U32At(file, 30), c.compression);
        UINT w = 0, h = 0;
        std::vector<uint32_t> pixels = DecodeWithImaging(u"\\out.bmp", &w, &h);
        // A failed decode gives an empty vector, so this has to stop the test before the loop
        // indexes six pixels.
        ASSERT_EQ(pixels.size(), 6u);
        EXPECT_EQ(w, 3u);
        EXPECT_EQ(h, 2u);
        // Top row first now: red, green, grey / blue, white, black.
        const uint32_t expected[6] = {0xFF0000FF, 0x00FF00FF, c.grey, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF};
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(Near(pixels[i], expected[i], c.tolerance)) << i << ": " << std::hex << pixels[i];
    }
}

TEST(ImageBufferFile, LoadFromFileKeepsAlphaPicturesAs32Bit) {
    guitest::TempRoot root;
    guitest::WriteFile(root.Host("alpha.png"), guitest::kQuadrantPng, sizeof guitest::kQuadrantPng);
    guitest::WriteFile(root.Host("photo.jpg"), guitest::kQuadrantJpeg, sizeof guitest::kQuadrantJpeg);
    CImageBufferGL image;
    // The target size comes first, then the largest source size accepted, where 0 sets no limit.
    ASSERT_TRUE(image.LoadFromFile(u"\\alpha.png", 8, 4, 0, 0));
    EXPECT_EQ(image.GetBytesPerPixel(), 4);
    EXPECT_EQ(image.GetPixelFormat(), CImageBufferGL::kFormatRGBA8888);
    // Bottom row first, R, G, B, A: blue, then at the row's end the half-transparent yellow.
    const BYTE* p = image.GetPixels();
    // Byte 2 is blue and byte 0 is red; a buffer left in blue-first order would have them the
    // other way round.
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 0);
    // Pixel 7 is the last of the 8 in the bottom row, so its four bytes start at 28.
    EXPECT_EQ(p[7 * 4], 255);
    EXPECT_EQ(p[7 * 4 + 1], 255);
    EXPECT_EQ(p[7 * 4 + 3], 0x80);
    // The same buffer is loaded again, so its size, pixel size and format code must all change
    // from those of the alpha picture.
    ASSERT_TRUE(image.LoadFromFile(u"\\photo.jpg", 130, 64, 1920, 1080));
    EXPECT_EQ(image.GetBytesPerPixel(), 2);
    EXPECT_EQ(image.GetPixelFormat(), CImageBufferGL::kFormatRGB565);
    EXPECT_EQ(image.GetWidth(), 130);
    EXPECT_EQ(image.GetPixelBytes(), 130u * 64 * 2);
}

TEST(ImageBufferFile, LimitsAndFailuresKeepThePixelsHeld) {
    guitest::TempRoot root;
    guitest::DebugLog log;
    // A failed ASSERT here leaves only the lambda, and the test itself runs on. The pixels are
    // never filled in, since only the sizes matter.
    auto write = [&](const char* name, int w, int h) {
        CImageBufferGL picture(w, h, 3);
        picture.SetInfo(w, h, 3, CImageBufferGL::kFormatRGB888);
        ASSERT_TRUE(picture.SaveAsBmp((u"\\" + velmora::Utf8ToUtf16(name)).c_str()));
    };
    // One pixel over the width limit of 1920, while the second file meets both limits exactly.
    write("wide.bmp", 1921, 2);
    write("exact.bmp", 1920, 1080);
    CImageBufferGL image(2, 2, 4);
    image.SetInfo(2, 2, 4, CImageBufferGL::kFormatRGBA8888);
    // Kept to show that a refused load does not replace the buffer; the pixel values are not
    // compared.
    const BYTE* before = image.GetPixels();
    EXPECT_FALSE(image.LoadFromFile(u"\\wide.bmp", 128, 64, 1920, 1080));
    EXPECT_EQ(log.Count(" GetImageInfo,\\wide.bmp,cx:1921,cy:2, image is too large,skip...\n"), 1);
    EXPECT_FALSE(image.LoadFromFile(u"\\missing.png", 128, 64, 0, 0));
    EXPECT_EQ(log.Count("ERROR: CreateImageFromFile,\\missing.png\n"), 1);
    EXPECT_FALSE(image.LoadFromFile(nullptr, 128, 64, 0, 0));
    // This picture would pass the limits; it is the target width of 0 that makes the call fail.
    EXPECT_FALSE(image.LoadFromFile(u"\\exact.bmp", 0, 64, 0, 0));
    EXPECT_EQ(image.GetPixels(), before);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetBytesPerPixel(), 4);
    // No limits: a 1921-pixel picture is taken; at the limits exactly too.
    EXPECT_TRUE(image.LoadFromFile(u"\\wide.bmp", 128, 64, 0, 0));
    EXPECT_TRUE(image.LoadFromFile(u"\\exact.bmp", 128, 64, 1920, 1080));
    // The buffer takes the target size, not the 1920 x 1080 of the file, and the proportions are
    // not kept.
    EXPECT_EQ(image.GetWidth(), 128);
    EXPECT_EQ(image.GetHeight(), 64);
}

TEST(ImageBufferFile, TargetsUpTo128DecodeFromTheThumbnail) {
    guitest::TempRoot root;
    guitest::DebugLog log;
    // Cut inside its pixel data, the picture fails at whichever decode is chosen, naming it.
    guitest::WriteFile(root.Host("cut.png"), guitest::kQuadrantPng, sizeof guitest::kQuadrantPng - 30);
    CImageBufferGL image;
    // A width of 128 goes through GetThumbnail and 129 through CreateBitmapFromImage; the error
    // logged shows which of them ran.
    EXPECT_FALSE(image.LoadFromFile(u"\\cut.png", 128, 64, 0, 0));
    EXPECT_EQ(log.Count("ERROR: GetThumbnail,\\cut.png\n"), 1);
    EXPECT_FALSE(image.LoadFromFile(u"\\cut.png", 129, 64, 0, 0));
    EXPECT_EQ(log.Count("ERROR: CreateBitmapFromImage,\\cut.png\n"), 1);
    EXPECT_EQ(image.GetPixels(), nullptr);
}
