// Memory DCs and the objects selected into them: defaults, ownership, deletion.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "windows.h"

using gditest::Font;
using gditest::Rgb565;

namespace {

// Creates a 5-6-5 section that is not selected anywhere; the caller must delete it. When no bits
// argument is given, a local variable takes the pixel address, which is then dropped.
HBITMAP MakeBitmap(int width = 8, int height = 8, void** bits = nullptr) {
    auto info = Rgb565(width, height);
    void* ignored = nullptr;
    return CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, bits ? bits : &ignored, nullptr, 0);
}

} // namespace

TEST(GdiObjectTest, ANewMemoryDcHoldsTheDefaultObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP bm{};
    // The default bitmap is a single monochrome pixel, so a DC can show nothing useful until a
    // real bitmap is selected into it.
    ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetTextColor(dc), 0u);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm)); // the system font measures before any font is chosen
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_TRUE(DeleteDC(dc));
    // The handle stops naming a DC after the first deletion, and a second attempt is reported as a
    // failure.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjectTest, CompatibleDcsOfTheScreenAndOfAMemoryDc) {
    HDC screen = GetDC(nullptr);
    HDC a = CreateCompatibleDC(screen);
    HDC b = CreateCompatibleDC(a);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
    // A value that was never handed out as a DC is refused with null.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234))), nullptr);
    // The window system's DC is released, never deleted.
    EXPECT_FALSE(DeleteDC(screen));
    // The DC made from this one is still alive here; compatible DCs are separate objects, each
    // deleted on its own.
    DeleteDC(a);
    DeleteDC(b);
}

TEST(GdiObjectTest, SelectObjectAnswersThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    // SelectObject replaces only the object of the same kind, so selecting the pen below does not
    // disturb the brush. The answer is kept in order to put the default back before red is
    // deleted.
    HGDIOBJ firstBrush = SelectObject(dc, red);
    EXPECT_EQ(firstBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, firstBrush), red);
    // A null object or a null DC gives null, the same answer as any other failed selection.
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, red), nullptr);
    EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(red, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
    // Without a buffer the call answers the size that a brush description needs.
    EXPECT_EQ(GetObject(red, 0, nullptr), static_cast<int>(sizeof(LOGBRUSH)));
    DeleteObject(red);
    // The brush already left the DC when firstBrush went back in; the pen has to be taken out
    // here.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteDC(dc);
}

// Follows one bitmap through two DCs. While one holds it, the other cannot select it and it cannot
// be deleted; it becomes free again when its DC selects another bitmap or is itself deleted.
TEST(GdiObjectTest, ABitmapIsInOneDcAtATime) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = MakeBitmap();
    HGDIOBJ aDefault = SelectObject(a, bitmap);
    ASSERT_NE(aDefault, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // The previous bitmap and the new one are the same here, so a successful call answers the
    // bitmap itself.
    EXPECT_EQ(SelectObject(a, bitmap), bitmap); // again into its own DC
    // Deleting it while selected would pull the pixels from under the DC.
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(a, aDefault);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // Deleting the DC lets the bitmap go.
    DeleteDC(b);
    // Succeeds only because deleting b ended its hold on the bitmap.
    EXPECT_NE(SelectObject(a, bitmap), nullptr);
    SelectObject(a, aDefault);
    EXPECT_TRUE(DeleteObject(bitmap));
    BITMAP bm{};
    // After deletion the handle describes nothing: GetObject answers 0 and SelectObject null.
    EXPECT_EQ(GetObject(bitmap, sizeof(bm), &bm), 0);
    EXPECT_EQ(SelectObject(a, bitmap), nullptr);
    DeleteDC(a);
}

TEST(GdiObjectTest, ABitmapCannotGoIntoTheScreensDc) {
    HBITMAP bitmap = MakeBitmap();
    EXPECT_EQ(SelectObject(GetDC(nullptr), bitmap), nullptr);
    // The deletion succeeds because the refused selection left the bitmap unselected.
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiObjectTest, ADeletedFontStaysInUseWhereItIsSelected) {
    // The text renderer deletes a selected font to make its narrowed twin, then selects the next one.
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the height of the characters rather than of the whole text cell.
    LOGFONT lf = Font(u"Tahoma", -40);
    HFONT big = CreateFontIndirect(&lf);
    SelectObject(dc, big);
    TEXTMETRIC before{};
    ASSERT_TRUE(GetTextMetrics(dc, &before));
    // Unlike a bitmap, a selected font can be deleted. Its handle stops answering GetObject at
    // once, yet the DC goes on measuring with the font until another is selected.
    EXPECT_TRUE(DeleteObject(big));
    TEXTMETRIC after{};
    ASSERT_TRUE(GetTextMetrics(dc, &after));
    EXPECT_EQ(after.tmHeight, before.tmHeight);
    EXPECT_EQ(GetObject(big, sizeof(lf), &lf), 0);
    // The old handle value is still returned as the previous object, though it can no longer be
    // used.
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), big);
    DeleteDC(dc);
}

TEST(GdiObjectTest, StockObjectsSurviveDeleteObject) {
    HGDIOBJ brush = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success and changes nothing, as the description read next
    // shows.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(brush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, 0u);
    EXPECT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
    LOGPEN lp{};
    ASSERT_EQ(GetObject(GetStockObject(WHITE_PEN), sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
    EXPECT_EQ(lp.lopnColor, RGB(255, 255, 255));
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(GdiObjectTest, DeviceCapsAreThoseOfThe96DpiScreen) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Both kinds of DC must give the screen's figures. The memory DC answers 16 bits per pixel
    // although the bitmap selected into it has only 1.
    for (HDC h : {dc, GetDC(nullptr)}) {
        EXPECT_EQ(GetDeviceCaps(h, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(h, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(h, HORZRES), GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(GetDeviceCaps(h, VERTRES), GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(GetDeviceCaps(h, BITSPIXEL), 16);
        EXPECT_EQ(GetDeviceCaps(h, PLANES), 1);
    }
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    DeleteDC(dc);
}

// Each setter answers the value it replaced, so the defaults appear in the first call of each
// kind.
TEST(GdiObjectTest, ColoursAndModesAnswerTheirOldValues) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(9, 9, 9)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(9, 9, 9));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode answers 0 and leaves the earlier TRANSPARENT in place.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    // Failure needs its own value, since 0 is a valid answer that means black.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    DeleteDC(dc);
}
