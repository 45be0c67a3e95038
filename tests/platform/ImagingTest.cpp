// The imaging factory: decoding PNG, JPEG, GIF and BMP from files and memory into bitmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging.h"
#include "ImagingTestPictures.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

using imagingtest::MakeRgba;

// Releases on scope exit, as the callers' code does by hand.
template <typename T> struct Ref {
    // Owns one reference. Brace initialisation takes over the reference it is given without an
    // AddRef, and a copy of a Ref would release the same object twice.
    T* p = nullptr;
    ~Ref() {
        if (p)
            p->Release();
    }
    // Hands out the raw pointer's address for out parameters. It does not release what is already
    // held, so a Ref may be passed again only while it is still null, as after a failed call.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// Collects the debug output sent while the object lives, so a test can check the reason given for
// a failure. Declare it just before the call of interest to keep earlier messages out.
class DebugCapture {
public:
    DebugCapture() {
        // The hook holds this object's address, so the object must neither move nor be copied
        // while it is registered. Messages are joined without a separator.
        m_id = velmora::AddDebugHook([this](const std::string& s) { m_text += s; });
    }
    // Runs before the members are destroyed, so the hook is gone by the time m_text is.
    ~DebugCapture() { velmora::RemoveDebugHook(m_id); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_id = 0;
};

// The caller owns the reference returned; the tests pass it straight into a Ref. The check is an
// EXPECT because gtest's ASSERT macros need a function that returns void.
IImagingFactory* NewFactory() {
    IImagingFactory* factory = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    return factory;
}

// 0xRRGGBBAA of pixel (x, y) of a bitmap locked as 32bppARGB.
uint32_t PixelAt(const BitmapData& data, UINT x, UINT y) {
    // Scan0 is the first pixel of the locked rectangle, so x and y count from its corner, not from
    // the bitmap's. Stride is in bytes.
    const auto* p = static_cast<const uint8_t*>(data.Scan0) + static_cast<size_t>(y) * data.Stride + x * 4;
    // 32bppARGB lies in memory as blue, green, red, alpha, hence red from p[2] and blue from p[0].
    return (static_cast<uint32_t>(p[2]) << 24) | (p[1] << 16) | (p[0] << 8) | p[3];
}

// Compares the four channels one by one, alpha included, with the tolerance itself still allowed:
// at 24, 0xFF matches 0xE7 but not 0xE6. The casts to int matter, as an unsigned difference would
// wrap instead of going negative.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    }
    return true;
}

// Four flat quadrants, so that JPEG keeps them close.
uint32_t Quadrants(int x, int y, int w, int h) {
    static const uint32_t kColours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};
    // The right half adds 1 and the lower half adds 2. In a 16 x 8 picture, (8, 3) gives index 1,
    // green, and (8, 4) gives index 3, yellow.
    return kColours[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

std::vector<uint8_t> QuadrantRgba(int w, int h) {
    return MakeRgba(w, h, [&](int x, int y) { return Quadrants(x, y, w, h); });
}

// The same picture as QuadrantRgba in palette form. The index formula and the palette order must
// stay in step with Quadrants, or the GIF will no longer match the colours the tests expect.
std::vector<uint8_t> QuadrantGif(int w, int h) {
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>((x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0));
    // The frame covers the whole screen and no transparent index is given, so each pixel is
    // opaque.
    return imagingtest::EncodeGif(w, h, {0, 0, w, h, false}, indices,
                                  {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
}

} // namespace

TEST(ImagingFactory, CoCreateInstanceServesOnlyTheFactory) {
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              S_OK);
    // Released by hand, which leaves the old non-null address in object for the next check.
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImage, &object),
              E_NOINTERFACE);
    // Proves that the failed call cleared the output, since object still held the released pointer
    // before it.
    EXPECT_EQ(object, nullptr);
    // An interface id passed as the class id serves as a class that is not registered.
    EXPECT_EQ(CoCreateInstance(IID_IImage, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
              REGDB_E_CLASSNOTREG);
    // The class is known here, but only a local server is asked for, and that gives the same
    // answer as an unknown class.
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_LOCAL_SERVER, IID_IImagingFactory, &object),
        REGDB_E_CLASSNOTREG);
    // A non-null pointer that is no real COM object: aggregation has to be refused without calling
    // through it.
    auto* outer = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, outer, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        CLASS_E_NOAGGREGATION);
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, nullptr),
        E_POINTER);
}

TEST(ImagingFactory, EachFormatDecodesWithItsInfoAndColours) {
    // The quadrants meet between columns 7 and 8 and between rows 3 and 4.
    const int w = 16, h = 8;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        GUID raw;
        PixelFormatID format;
        // Allowed difference per channel: the lossless formats must match exactly, while JPEG may
        // be off by up to 24.
        int tolerance;
    };
    std::vector<uint8_t> rgba = QuadrantRgba(w, h);
    const Case cases[] = {
        {"png rgba", imagingtest::EncodePng(w, h, rgba, true), ImageFormatPNG, PixelFormat32bppARGB, 0},
        {"png rgb", imagingtest::EncodePng(w, h, rgba, false), ImageFormatPNG, PixelFormat24bppRGB, 0},
        {"jpeg", imagingtest::EncodeJpeg(w, h, rgba), ImageFormatJPEG, PixelFormat24bppRGB, 24},
        {"gif", QuadrantGif(w, h), ImageFormatGIF, PixelFormat8bppIndexed, 0},
    };
    Ref<IImagingFactory> factory{NewFactory()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<IImage> image;
        ASSERT_EQ(factory->CreateImageFromBuffer(c.bytes.data(), static_cast<UINT>(c.bytes.size()),
                                                 BufferDisposalFlagNone, &image),
                  S_OK);
        ImageInfo info;
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        // RawDataFormat names the file's format, whereas PixelFormat below tells how its pixels
        // are stored; the two PNGs share the first and differ in the second.
        EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, c.raw));
        EXPECT_EQ(info.PixelFormat, c.format);
        EXPECT_EQ(info.Width, UINT(w));
        EXPECT_EQ(info.Height, UINT(h));
        Ref<IBitmapImage> bitmap;
        // Asks for the picture's own size, so that no scaling blends the colours at the seams.
        ASSERT_EQ(factory->CreateBitmapFromImage(image.p, w, h, PixelFormat32bppARGB,
                                                 InterpolationHintBilinear, &bitmap),
                  S_OK);
        BitmapData data;
        RECT all = {0, 0, w, h};
        ASSERT_EQ(bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
        EXPECT_EQ(data.Stride, w * 4);
        // Gives rows 0, 2, 5, 7 and columns 0, 6, 9, 15: two on each side of a seam, but not the
        // pixels that touch it, where JPEG smears most.
        for (int y : {0, h / 2 - 2, h / 2 + 1, h - 1}) {
            for (int x : {0, w / 2 - 2, w / 2 + 1, w - 1}) {
                uint32_t actual = PixelAt(data, x, y);
                EXPECT_TRUE(Near(actual, Quadrants(x, y, w, h), c.tolerance))
                    << std::hex << actual << " at " << std::dec << x << "," << y;
            }
        }
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
    }
}

// A path written with backslashes and in another case must reach the file, and each kind of
// failure must leave its own reason in the debug output.
TEST(ImagingFactory, FilesAreFoundThroughUnitPathsCaseInsensitively) {
    StorageTestRoot root;
    std::vector<uint8_t> png = imagingtest::EncodePng(4, 2, QuadrantRgba(4, 2), true);
    // The string is built from a range, so zero bytes inside the PNG do not end it.
    root.Write("ResidentFlash/Pictures/Wall.PNG", std::string(png.begin(), png.end()));
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    // Each part differs in case from the name on disk, the extension included.
    ASSERT_EQ(factory->CreateImageFromFile(u"\\residentflash\\pictures\\wall.png", &image), S_OK);
    ImageInfo info;
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    // The width of 4 shows that the header of this very file was read.
    EXPECT_EQ(info.Width, 4u);

    DebugCapture log;
    Ref<IImage> missing;
    EXPECT_EQ(factory->CreateImageFromFile(u"\\ResidentFlash\\none.png", &missing), E_FAIL);
    // A failed call leaves the pointer null, which also lets missing be passed again below without
    // losing a reference.
    EXPECT_EQ(missing.p, nullptr);
    EXPECT_NE(log.Text().find("none.png: no such file"), std::string::npos) << log.Text();
    // This file exists, so the failure must come from its content. The log still holds the first
    // message, but the text searched for next does not occur in it.
    root.Write("notes.txt", "not a picture");
    EXPECT_EQ(factory->CreateImageFromFile(u"\\notes.txt", &missing), E_FAIL);
    EXPECT_NE(log.Text().find("not a PNG, JPEG, GIF or BMP picture"), std::string::npos) << log.Text();
}

// The limit belongs to decoding: an oversized picture can still be opened and asked for its size.
TEST(ImagingFactory, PicturesAboveTheLimitReportTheirSizeButDoNotDecode) {
    Ref<IImagingFactory> factory{NewFactory()};
    struct Case {
        int w, h;
        bool decodes;
    };
    // 2048 itself is allowed, and each side is tried alone. A 2049 x 1 picture has few pixels, so
    // a limit on the area would not catch it.
    for (Case c : {Case{2048, 1, true}, Case{1, 2048, true}, Case{2049, 1, false}, Case{1, 2049, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint8_t> png =
            imagingtest::EncodePng(c.w, c.h, MakeRgba(c.w, c.h, [](int, int) { return 0x808080FFu; }), true);
        Ref<IImage> image;
        // Must succeed for the oversized pictures too; their refusal is expected only when a
        // bitmap is made.
        ASSERT_EQ(factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                                 BufferDisposalFlagNone, &image),
                  S_OK);
        ImageInfo info;
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, UINT(c.w));
        // A fresh capture for each case, so a message from the case before can't satisfy the
        // check.
        DebugCapture log;
        Ref<IBitmapImage> bitmap;
        // Width and height of 0 leave the bitmap at the picture's own size.
        HRESULT hr = factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB,
                                                    InterpolationHintBilinear, &bitmap);
        EXPECT_EQ(hr, c.decodes ? S_OK : E_FAIL);
        if (!c.decodes) {
            EXPECT_NE(log.Text().find("is above 2048 pixels"), std::string::npos) << log.Text();
        }
    }
}

// A picture cut short must be refused as a whole; a bitmap with only its first rows filled would
// count as a failure here.
TEST(ImagingFactory, CutOffAndCorruptDataIsRefused) {
    const int w = 32, h = 32;
    std::vector<uint8_t> rgba = MakeRgba(w, h, [](int x, int y) {
        // One column adds 8 to red, 4 to green and 2 to blue, so (1, 0) is 0x080402FF. The largest
        // sum, at (31, 31), is 0xF87C3FF0 and still fits 32 bits. The final OR makes the pixels
        // opaque whatever y has put into the low byte.
        return (static_cast<uint32_t>(x) * 0x08040200u + static_cast<uint32_t>(y) * 0x10u) | 0xFFu;
    });
    const std::vector<uint8_t> pictures[] = {imagingtest::EncodePng(w, h, rgba, true),
                                             imagingtest::EncodeJpeg(w, h, rgba), QuadrantGif(w, h)};
    Ref<IImagingFactory> factory{NewFactory()};
    for (const std::vector<uint8_t>& whole : pictures) {
        // Four bytes don't even hold the 8-byte PNG signature. Thirty reach past a PNG's width and
        // height but stop inside the checksum of its first chunk. The longer cuts fall further
        // into the file.
        for (size_t keep : {size_t{4}, size_t{30}, whole.size() / 2, whole.size() * 3 / 4}) {
            SCOPED_TRACE(keep);
            Ref<IImage> image;
            HRESULT hr = factory->CreateImageFromBuffer(whole.data(), static_cast<UINT>(keep),
                                                        BufferDisposalFlagNone, &image);
            // Refusal at this first step is fine as well. Only an image that could be created goes
            // on, and then making the bitmap has to fail.
            if (FAILED(hr))
                continue;
            Ref<IBitmapImage> bitmap;
            EXPECT_EQ(factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB,
                                                     InterpolationHintBilinear, &bitmap),
                      E_FAIL);
        }
    }
}

TEST(ImagingFactory, LockedPixelsComeInTheAskedFormat) {
    const uint32_t colour = 0xF08040FFu; // r 0xF0, g 0x80, b 0x40
    // Encoded without alpha, so the 0xFF expected in the 32bppARGB case has to be supplied by the
    // decoder or the conversion.
    std::vector<uint8_t> png =
        imagingtest::EncodePng(3, 2, MakeRgba(3, 2, [&](int, int) { return colour; }), false);
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    struct Case {
        PixelFormatID format;
        // The bytes of one pixel in memory order, so its size is also the number of bytes per
        // pixel.
        std::vector<uint8_t> pixel;
    };
    // 30 << 11 | 32 << 5 | 8 = 0xF408, stored low byte first as 08 F4. The top bits are taken as
    // they are: scaling 0xF0 by 31/255 would give 29 instead of 30.
    const uint16_t rgb565 = (0xF0 >> 3) << 11 | (0x80 >> 2) << 5 | (0x40 >> 3);
    // Green has only 5 bits here: 30 << 10 | 16 << 5 | 8 = 0x7A08, stored as 08 7A.
    const uint16_t rgb555 = (0xF0 >> 3) << 10 | (0x80 >> 3) << 5 | (0x40 >> 3);
    // 24bppRGB is blue first in memory and 24bppBGR red first, so the names run against the byte
    // order.
    const Case cases[] = {
        {PixelFormat32bppARGB, {0x40, 0x80, 0xF0, 0xFF}},
        {PixelFormat24bppRGB, {0x40, 0x80, 0xF0}},
        {PixelFormat24bppBGR, {0xF0, 0x80, 0x40}},
        {PixelFormat16bppRGB565, {static_cast<uint8_t>(rgb565), static_cast<uint8_t>(rgb565 >> 8)}},
        {PixelFormat16bppRGB555, {static_cast<uint8_t>(rgb555), static_cast<uint8_t>(rgb555 >> 8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Ref<IBitmapImage> bitmap;
        ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 3, 2, c.format, InterpolationHintBilinear, &bitmap),
                  S_OK);
        // Starts at 0, which matches none of the cases, so a call that wrote nothing would be
        // noticed.
        PixelFormatID reported = 0;
        EXPECT_EQ(bitmap->GetPixelFormatID(&reported), S_OK);
        EXPECT_EQ(reported, c.format);
        BitmapData data;
        // Right and bottom are exclusive: columns 1 and 2 of row 1, hence 2 x 1 pixels.
        RECT rc = {1, 1, 3, 2};
        ASSERT_EQ(bitmap->LockBits(&rc, ImageLockModeRead, c.format, &data), S_OK);
        EXPECT_EQ(data.Width, 2u);
        EXPECT_EQ(data.Height, 1u);
        // The stride belongs to the locked rectangle, not to the 3-wide bitmap, and is not rounded
        // up: two 24-bit pixels give 6, not 8.
        EXPECT_EQ(data.Stride, static_cast<INT>(2 * c.pixel.size()));
        // The picture is a single colour, so both pixels repeat the same bytes and i modulo the
        // pixel size picks the expected one.
        const auto* bytes = static_cast<const uint8_t*>(data.Scan0);
        for (size_t i = 0; i < 2 * c.pixel.size(); ++i)
            EXPECT_EQ(bytes[i], c.pixel[i % c.pixel.size()]) << "byte " << i;
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
    }
}

TEST(ImagingFactory, LocksAreReadOnlyInsideTheBitmapAndOneAtATime) {
    std::vector<uint8_t> png = imagingtest::EncodePng(4, 4, QuadrantRgba(4, 4), true);
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    Ref<IBitmapImage> bitmap;
    // Twice the picture's size, so the rectangles below are judged against the 8 x 8 bitmap and
    // not the 4 x 4 picture.
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 8, 8, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bitmap),
              S_OK);
    SIZE size = {};
    EXPECT_EQ(bitmap->GetSize(&size), S_OK);
    EXPECT_EQ(size.cx, 8);
    BitmapData data;
    // One column too wide, starting left of the bitmap, empty because left equals right, and
    // upside down because bottom is above top.
    const RECT outside[] = {{0, 0, 9, 8}, {-1, 0, 4, 4}, {2, 2, 2, 4}, {0, 5, 8, 4}};
    for (const RECT& rc : outside)
        EXPECT_EQ(bitmap->LockBits(&rc, ImageLockModeRead, PixelFormat32bppARGB, &data), E_INVALIDARG);
    // A null rectangle stands for the whole bitmap, so what is refused here is the write mode, and
    // in the next call the palette format.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), E_INVALIDARG);
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), E_INVALIDARG);
    // Succeeds only if none of the six refused calls before it left the bitmap marked as locked.
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    BitmapData second;
    // The arguments are valid this time; the lock still held is the reason, hence E_FAIL and not
    // E_INVALIDARG.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second), E_FAIL);
    BitmapData stranger = data;
    // All other fields match the real lock, so the pixel pointer alone has to give the stranger
    // away.
    stranger.Scan0 = &second;
    EXPECT_EQ(bitmap->UnlockBits(&stranger), E_INVALIDARG);
    // The refused unlock must not have ended the real lock, or this call would fail.
    EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
    // The same data again, but the lock is over: a second unlock is an error.
    EXPECT_EQ(bitmap->UnlockBits(&data), E_INVALIDARG);
}

TEST(ImagingFactory, BitmapsAreScaledToTheAskedSize) {
    // One black and one white pixel, both opaque; the alpha of 0xFF has to survive the scaling.
    std::vector<uint8_t> png = imagingtest::EncodePng(
        2, 1, MakeRgba(2, 1, [](int x, int) { return x ? 0xFFFFFFFFu : 0x000000FFu; }), true);
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    Ref<IBitmapImage> bilinear;
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 8, 3, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bilinear),
              S_OK);
    BitmapData data;
    ASSERT_EQ(bilinear->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    EXPECT_EQ(data.Width, 8u);
    EXPECT_EQ(data.Height, 3u);
    // Black at the left edge, white at the right, a ramp that never falls in between.
    EXPECT_EQ(PixelAt(data, 0, 1), 0x000000FFu);
    EXPECT_EQ(PixelAt(data, 7, 1), 0xFFFFFFFFu);
    // The colours are greys, so red in the top byte stands for the other channels. The three rows
    // all come from a single source row, and the checks read each of them.
    for (UINT x = 1; x < 8; ++x)
        EXPECT_GE(PixelAt(data, x, 2) >> 24, PixelAt(data, x - 1, 2) >> 24);
    // A value strictly between black and white near the middle tells a blend from a plain copy of
    // the nearest pixel.
    EXPECT_GT(PixelAt(data, 4, 0) >> 24, 0u);
    EXPECT_LT(PixelAt(data, 4, 0) >> 24, 255u);
    // Has to come before data is used again for the next bitmap, since unlocking needs the values
    // of this lock.
    bilinear->UnlockBits(&data);

    Ref<IBitmapImage> nearest;
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 8, 1, PixelFormat32bppARGB,
                                             InterpolationHintNearestNeighbor, &nearest),
              S_OK);
    ASSERT_EQ(nearest->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    // Each source pixel covers 8 / 2 = 4 columns, so the step lies exactly between columns 3 and 4
    // with no mixed colour.
    for (UINT x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(data, x, 0), x < 4 ? 0x000000FFu : 0xFFFFFFFFu) << x;
    nearest->UnlockBits(&data);

    Ref<IBitmapImage> huge;
    // The picture itself is fine; the size asked for is what gets refused, so the result is
    // E_INVALIDARG rather than the E_FAIL of a failed decode.
    EXPECT_EQ(factory->CreateBitmapFromImage(image.p, 100000, 1, PixelFormat32bppARGB,
                                             InterpolationHintBilinear, &huge),
              E_INVALIDARG);
    EXPECT_EQ(
        factory->CreateBitmapFromImage(nullptr, 1, 1, PixelFormat32bppARGB, InterpolationHintBilinear, &huge),
        E_INVALIDARG);
}

TEST(ImagingFactory, ThumbnailsFitTheBoxAndKeepTheAspect) {
    std::vector<uint8_t> png = imagingtest::EncodePng(300, 200, QuadrantRgba(300, 200), true);
    std::vector<uint8_t> small = imagingtest::EncodePng(60, 20, QuadrantRgba(60, 20), true);
    Ref<IImagingFactory> factory{NewFactory()};
    struct Case {
        const std::vector<uint8_t>* bytes;
        UINT boxW, boxH, w, h;
    };
    // A box of 0 x 0 brings the long side to 128, and 200 * 128 / 300 = 85.3 is cut to 85. In the
    // 30 x 100 box the width binds, giving 200 * 30 / 300 = 20. The 60 x 20 picture already fits
    // and must not be enlarged.
    for (Case c : {Case{&png, 0, 0, 128, 85}, Case{&png, 30, 100, 30, 20}, Case{&small, 0, 0, 60, 20}}) {
        Ref<IImage> image;
        ASSERT_EQ(factory->CreateImageFromBuffer(c.bytes->data(), static_cast<UINT>(c.bytes->size()),
                                                 BufferDisposalFlagNone, &image),
                  S_OK);
        Ref<IImage> thumb;
        ASSERT_EQ(image->GetThumbnail(c.boxW, c.boxH, &thumb), S_OK);
        ImageInfo info;
        ASSERT_EQ(thumb->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, c.w);
        EXPECT_EQ(info.Height, c.h);
        // Thumbnails report 32bppARGB whatever the format of the picture they were made from.
        EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
        Ref<IBitmapImage> bitmap;
        // A thumbnail must be usable as a source for bitmaps, just like an image opened from a
        // buffer.
        EXPECT_EQ(factory->CreateBitmapFromImage(thumb.p, 0, 0, PixelFormat32bppARGB,
                                                 InterpolationHintBilinear, &bitmap),
                  S_OK);
    }
}

TEST(ImagingFactory, GifFramesLieOnTheirScreenWithTransparency) {
    // A 2 x 2 frame at (1, 1) of a 4 x 3 screen; index 0 is transparent.
    std::vector<uint8_t> gif =
        imagingtest::EncodeGif(4, 3, {1, 1, 2, 2, false}, {0, 1, 2, 1}, {0x000000, 0xFF0000, 0x00FF00}, 0);
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(gif.data(), static_cast<UINT>(gif.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    Ref<IBitmapImage> bitmap;
    // The size of 0 x 0 means the 4 x 3 screen, not the 2 x 2 frame, which is why (3, 2) can be
    // read below.
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bitmap),
              S_OK);
    BitmapData data;
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    // Outside the frame only the alpha is checked, so the colour under a fully transparent pixel
    // is left open.
    EXPECT_EQ(PixelAt(data, 0, 0) & 0xFF, 0u);
    EXPECT_EQ(PixelAt(data, 1, 1) & 0xFF, 0u); // transparent index
    // Screen (2, 1) is frame pixel (1, 0): the second index, 1, which is red. The next two are
    // frame pixels (0, 1) and (1, 1), with indices 2 and 1.
    EXPECT_EQ(PixelAt(data, 2, 1), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(data, 1, 2), 0x00FF00FFu);
    EXPECT_EQ(PixelAt(data, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(data, 3, 2) & 0xFF, 0u);
    bitmap->UnlockBits(&data);
}

TEST(ImagingFactory, InterlacedGifRowsComeBackInOrder) {
    // Eleven rows give the four interlace passes different lengths: 0 8, then 4, then 2 6 10, then
    // 1 3 5 7 9.
    const int w = 3, h = 11;
    std::vector<uint8_t> indices(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[y * w + x] = static_cast<uint8_t>(y);
    std::vector<uint32_t> palette;
    // Row y gets red y * 20, at most 200, so it fits a byte and no two rows look alike.
    for (int i = 0; i < h; ++i)
        palette.push_back(static_cast<uint32_t>(i * 20) << 16);
    std::vector<uint8_t> gif = imagingtest::EncodeGif(w, h, {0, 0, w, h, true}, indices, palette);
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(gif.data(), static_cast<UINT>(gif.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    Ref<IBitmapImage> bitmap;
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bitmap),
              S_OK);
    BitmapData data;
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    // Row 8 is stored second in the file; left unsorted it would show red 160 at y = 1, where 20
    // is expected.
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(PixelAt(data, 1, y), (static_cast<uint32_t>(y * 20) << 24) | 0xFF) << y;
    bitmap->UnlockBits(&data);
}

TEST(ImagingFactory, AGifFrameOutsideItsScreenIsRefused) {
    // The frame starts at column 3 and is 2 wide, so it ends at column 5 of a screen with 4.
    std::vector<uint8_t> gif = imagingtest::EncodeGif(4, 4, {3, 0, 2, 2, false}, {1, 1, 1, 1}, {0, 0xFFFFFF});
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    // Opening still succeeds, because the frame's place is judged only when the picture is
    // decoded.
    ASSERT_EQ(factory->CreateImageFromBuffer(gif.data(), static_cast<UINT>(gif.size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    DebugCapture log;
    Ref<IBitmapImage> bitmap;
    EXPECT_EQ(factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bitmap),
              E_FAIL);
    EXPECT_NE(log.Text().find("frame outside the logical screen"), std::string::npos) << log.Text();
}

TEST(ImagingFactory, ABufferImageKeepsItsOwnCopyOfTheBytes) {
    // On the heap, so that the test can free the bytes at a chosen moment while the image lives
    // on.
    auto* bytes = new std::vector<uint8_t>(imagingtest::EncodePng(4, 4, QuadrantRgba(4, 4), true));
    Ref<IImagingFactory> factory{NewFactory()};
    Ref<IImage> image;
    ASSERT_EQ(factory->CreateImageFromBuffer(bytes->data(), static_cast<UINT>(bytes->size()),
                                             BufferDisposalFlagNone, &image),
              S_OK);
    delete bytes; // the caller's buffer goes before the image decodes
    Ref<IBitmapImage> bitmap;
    ASSERT_EQ(factory->CreateBitmapFromImage(image.p, 0, 0, PixelFormat32bppARGB, InterpolationHintBilinear,
                                             &bitmap),
              S_OK);
    BitmapData data;
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    // The right colour after the delete shows that decoding did not depend on the caller's buffer.
    EXPECT_EQ(PixelAt(data, 0, 0), 0xFF0000FFu);
    bitmap->UnlockBits(&data);
}
