// DIB sections: their memory layouts, GetObject, filling, outlines and copies between DCs.
#include <gtest/gtest.h>

#include <vector>

#include "GdiTestSupport.h"
#include "windows.h"

using gditest::BitmapInfo;
using gditest::Info;
using gditest::Rgb565;

namespace {

// A memory DC with a DIB section selected into it for as long as the object lives. If the section
// cannot be created, bitmap and old stay null and the destructor skips the restoring step, so a
// test must check bitmap before it reads any pixel.
struct Drawing {
    explicit Drawing(const BitmapInfo& info) {
        dc = CreateCompatibleDC(nullptr);
        // The call stores the address of the pixel memory in bits. That memory belongs to the
        // bitmap, so Bytes() and Word() may be used only while the Drawing exists.
        bitmap = CreateDIBSection(dc, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap)
            old = SelectObject(dc, bitmap);
    }
    ~Drawing() {
        // The bitmap has to leave the DC before it is deleted, because DeleteObject refuses a
        // bitmap that is still selected.
        if (old)
            SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(bits); }
    // Joins two bytes, low byte first. The offset counts bytes, not pixels, so pixel 2 of a 16-bit
    // row is at offset 4.
    uint16_t Word(size_t offset) const {
        return static_cast<uint16_t>(Bytes()[offset] | Bytes()[offset + 1] << 8);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
};

} // namespace

// Writes one pixel through the DC and finds it in raw memory, so the row order, padding and
// channel order of each layout are checked independently of GetPixel.
TEST(GdiBitmapTest, PixelsLandWhereEachLayoutKeepsThem) {
    // Rows are padded to a multiple of 4 bytes, and a positive height stores the bottom row first.
    // At 16 bits a row of 3 pixels takes 6 bytes, padded to 8, so bottom-up pixel (1, 0) is at 8 +
    // 2. With a negative height the top row comes first and the offset is just 2.
    struct Case {
        const char* name;
        BitmapInfo info;
        size_t offset;  // of pixel (1, 0) in a 3 x 2 bitmap
        uint32_t value; // red there
        int bytes;
    } cases[] = {
        {"565 bottom-up", Rgb565(3, 2), 8 + 2, 0xF800, 2},
        {"565 top-down", Rgb565(3, -2), 2, 0xF800, 2},
        {"555 by default", Info(3, 2, 16, BI_RGB), 8 + 2, 0x7C00, 2},
        {"24-bit, rows padded to 12 bytes", Info(3, 2, 24, BI_RGB), 12 + 3, 0xFF0000, 3},
        {"32-bit", Info(3, -2, 32, BI_RGB), 4, 0xFF0000, 4},
        {"32-bit bit fields", Info(3, -2, 32, BI_BITFIELDS, 0xFF, 0xFF00, 0xFF0000), 4, 0xFF, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(c.info);
        // Fatal checks, because the lines below read through bits.
        ASSERT_NE(d.bitmap, nullptr);
        ASSERT_NE(d.bits, nullptr);
        EXPECT_NE(SetPixel(d.dc, 1, 0, RGB(255, 0, 0)), CLR_INVALID);
        uint32_t value = 0;
        // Gathers the pixel's bytes from the lowest up. Red at 24 bits lies in memory as 00 00 FF
        // and gives 0xFF0000, while the bit field case puts red in the lowest byte and gives 0xFF.
        for (int i = 0; i < c.bytes; ++i)
            value |= static_cast<uint32_t>(d.Bytes()[c.offset + i]) << (8 * i);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(GetPixel(d.dc, 1, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(d.dc, 0, 0), 0u); // new pixels are zero
    }
}

// Each channel drops its low bits on the way in: 132 >> 3 is 16, stored as 0x0010, and 7 >> 3 and
// 3 >> 2 are both 0. Full channels must come back as 255, not as 248 or 252. With a single row,
// the bottom-up order does not affect the offsets.
TEST(GdiBitmapTest, WhiteAndBlackSurviveThe565RoundTrip) {
    Drawing d(Rgb565(4, 1));
    SetPixel(d.dc, 0, 0, RGB(255, 255, 255));
    SetPixel(d.dc, 1, 0, RGB(0, 0, 0));
    SetPixel(d.dc, 2, 0, RGB(0, 0, 132)); // blue 16 of 31
    SetPixel(d.dc, 3, 0, RGB(7, 3, 7));   // below one step of every channel
    EXPECT_EQ(d.Word(0), 0xFFFF);
    EXPECT_EQ(d.Word(2), 0x0000);
    EXPECT_EQ(d.Word(4), 0x0010);
    EXPECT_EQ(d.Word(6), 0x0000);
    EXPECT_EQ(GetPixel(d.dc, 0, 0), RGB(255, 255, 255));
}

// Every case must fail at creation. In the mask cases, 0xF800 and 0x0FE0 share bit 11, 0x0015
// leaves bits 1 and 3 unset between set ones, and 0xF8000 reaches up to bit 19.
TEST(GdiBitmapTest, RefusesLayoutsItCannotDraw) {
    struct Case {
        const char* name;
        BitmapInfo info;
    } cases[] = {
        {"8 bits", Info(4, 4, 8, BI_RGB)},
        {"zero width", Info(0, 4, 16, BI_RGB)},
        {"zero height", Info(4, 0, 16, BI_RGB)},
        {"overlapping masks", Info(4, 4, 16, BI_BITFIELDS, 0xF800, 0x0FE0, 0x001F)},
        {"a mask with a gap", Info(4, 4, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x0015)},
        {"a mask past 16 bits", Info(4, 4, 16, BI_BITFIELDS, 0xF8000, 0x07E0, 0x001F)},
        {"an empty mask", Info(4, 4, 16, BI_BITFIELDS, 0xF800, 0, 0x001F)},
        {"bit fields at 24 bits", Info(4, 4, 24, BI_BITFIELDS, 0xFF0000, 0xFF00, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null value, so that the check below proves the failing call itself
        // cleared the pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, c.info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiBitmapTest, GetObjectDescribesTheSection) {
    // An odd width makes the padding visible: with 800 pixels the row would be 1600 bytes and need
    // none.
    BitmapInfo info = Rgb565(801, 480);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    // A null buffer asks only for the size needed, which for a DIB section is that of the whole
    // DIBSECTION.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmWidth, 801);
    EXPECT_EQ(ds.dsBm.bmHeight, 480);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 1604); // 1602 padded to 32 bits
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // The height keeps its positive sign, which is what marks the section as bottom-up.
    EXPECT_EQ(ds.dsBmih.biHeight, 480);
    EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
    BITMAP bm{};
    // A buffer of only BITMAP size is accepted too. It gets the leading part of the description,
    // and the result is the smaller size.
    ASSERT_EQ(GetObject(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmBits, bits);
    DeleteObject(bitmap);
}

TEST(GdiBitmapTest, FillRectExcludesTheRightAndBottomEdgesAndClips) {
    Drawing d(Rgb565(10, 10));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Covers x from -5 to 2 and y from 2 to 3. The part left of the bitmap is clipped, so the
    // filled pixels are x 0 to 2, and the checks probe just inside and just outside the remaining
    // edges.
    RECT r{-5, 2, 3, 4};
    EXPECT_TRUE(FillRect(d.dc, &r, red));
    EXPECT_EQ(GetPixel(d.dc, 0, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(d.dc, 2, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(d.dc, 3, 3), 0u);
    EXPECT_EQ(GetPixel(d.dc, 2, 4), 0u);
    EXPECT_EQ(GetPixel(d.dc, 2, 1), 0u);
    EXPECT_FALSE(FillRect(d.dc, &r, nullptr));
    // FillRect takes the brush as an argument and it was never selected into the DC, so it can be
    // deleted without restoring anything.
    DeleteObject(red);
}

TEST(GdiBitmapTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Drawing d(Rgb565(12, 12));
    // In 5-6-5 this grey is stored as 16 of 31 for red and blue and 32 of 63 for green. It reads
    // back as 132 and 130, which is why the checks below expect RGB(132, 130, 132).
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT all{0, 0, 12, 12};
    FillRect(d.dc, &all, grey);
    // As the text renderer clears its box: white brush, black pen, the outline just outside the box.
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    // The right and bottom edges are exclusive, so the outline runs along x = -1 and 5 and y = -1
    // and 3. The left and top lines fall off the bitmap, leaving white at x 0 to 4 and y 0 to 2
    // with black lines at x = 5 and y = 3.
    ASSERT_TRUE(Rectangle(d.dc, -1, -1, 6, 4));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(GetPixel(d.dc, x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(GetPixel(d.dc, 5, 1), 0u);
    EXPECT_EQ(GetPixel(d.dc, 2, 3), 0u);
    EXPECT_EQ(GetPixel(d.dc, 6, 1), RGB(132, 130, 132)); // outside: untouched grey
    // Null pen: only the fill; null brush: only the outline.
    FillRect(d.dc, &all, grey);
    SelectObject(d.dc, GetStockObject(NULL_PEN));
    // The white brush selected earlier is still in the DC and does the filling.
    Rectangle(d.dc, 2, 2, 5, 5);
    EXPECT_EQ(GetPixel(d.dc, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(d.dc, 5, 5), RGB(132, 130, 132));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(d.dc, red);
    SelectObject(d.dc, GetStockObject(NULL_BRUSH));
    // The outline covers x and y from 6 to 9. The pixel at (7, 7) lies inside it and keeps the
    // grey, since the null brush fills nothing.
    Rectangle(d.dc, 6, 6, 10, 10);
    EXPECT_EQ(GetPixel(d.dc, 6, 6), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(d.dc, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(d.dc, 7, 7), RGB(132, 130, 132));
    EXPECT_EQ(GetPixel(d.dc, 10, 10), RGB(132, 130, 132));
    // Takes the red pen out of the DC before it is deleted. The grey brush was only passed to
    // FillRect and needs no such step.
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
    DeleteObject(grey);
}

TEST(GdiBitmapTest, BitBltCopiesBetweenFormats) {
    Drawing from(Rgb565(4, 4));
    // Differs from the source in pixel size and in row order, so a plain memory copy could not
    // pass.
    Drawing to(Info(4, -4, 24, BI_RGB));
    SetPixel(from.dc, 1, 2, RGB(255, 0, 0));
    SetPixel(from.dc, 3, 3, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(to.dc, 0, 0, 4, 4, from.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(to.dc, 1, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(to.dc, 3, 3), RGB(0, 0, 255));
    // An offset copy; what lies outside the source comes out black.
    BitBlt(to.dc, 0, 0, 4, 4, to.dc, 1, 2, WHITENESS);
    EXPECT_EQ(GetPixel(to.dc, 0, 0), RGB(255, 255, 255));
    // Target (x, y) takes source (x, y + 1): the red pixel at (1, 2) lands on (1, 1) and the blue
    // one at (3, 3) on (3, 2). Target row 3 would come from source row 4, which does not exist,
    // and so turns black over the white laid down before.
    ASSERT_TRUE(BitBlt(to.dc, 1, 1, 3, 3, from.dc, 1, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(to.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(to.dc, 3, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(to.dc, 3, 3), 0u);
    EXPECT_EQ(GetPixel(to.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 4, 4, from.dc, 0, 0, 0x00EE0086)); // SRCPAINT: not supported
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
}

TEST(GdiBitmapTest, BitBltWithinOneBitmapMovesTheAreaWhole) {
    Drawing d(Rgb565(6, 1));
    for (int x = 0; x < 6; ++x)
        SetPixel(d.dc, x, 0, RGB(0, 0, x * 40));
    // Source and target overlap by four pixels. Copying pixel by pixel from the left would read
    // values already overwritten and spread pixel 0 along the whole row.
    ASSERT_TRUE(BitBlt(d.dc, 1, 0, 5, 1, d.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(d.dc, 1, 0), GetPixel(d.dc, 0, 0));
    // Dividing by 8 compares the stored 5-bit levels. A blue of 40 is kept as level 5 and may read
    // back with other low bits, but both sides still give 5.
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(GetBValue(GetPixel(d.dc, x, 0)) / 8, ((x - 1) * 40) / 8) << x;
}
