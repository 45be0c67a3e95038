// A shown topmost native window draws with GDI above the GL picture; other windows draw nothing there.
#include <gtest/gtest.h>

#include "platform/PresentedFrames.h"
#include "platform/WindowTestSupport.h"
#include "velmora/Overlays.h"
#include "wingdi.h"

using namespace wintest;

namespace {

// Fixture whose checks read the composed screen and not the window's own surface. ScreenAt
// composes afresh on each call, so a window shown, hidden or destroyed in between makes a
// difference to the next reading.
class NativeWindow : public WindowTest {
protected:
    // The screen holds no GL frame of an earlier test.
    void SetUp() override {
        velmora::test::ForgetPresentedFrames();
        WindowTest::SetUp();
    }

    // The composed screen's pixel as 0xRRGGBB.
    static uint32_t ScreenAt(int x, int y) {
        velmora::CapturedFrame screen;
        velmora::ComposeScreen(&screen);
        // Rows follow each other without padding, four bytes to a pixel; the fourth is ignored. On
        // a screen 800 wide, (10, 10) starts at byte (10 * 800 + 10) * 4 = 32040.
        const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }

    // The line is drawn with the DC's default black pen and reads as 0, the same as an empty
    // screen, so the white around it is what proves that the window is there.
    static void PaintWhiteWithLine(HWND hwnd, POINT from, POINT to) {
        HDC dc = GetDC(hwnd);
        RECT all{0, 0, 800, 480};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
        ReleaseDC(hwnd, dc);
    }
};

} // namespace

TEST_F(NativeWindow, ATopmostWindowShowsItsLineOverTheScreenAndHidingItTakesItAway) {
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 800, 480});
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW));
    PaintWhiteWithLine(hwnd, {10, 10}, {20, 10});
    EXPECT_EQ(ScreenAt(5, 5), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt(10, 10), 0u);
    EXPECT_EQ(ScreenAt(19, 10), 0u);
    EXPECT_EQ(ScreenAt(20, 10), 0xFFFFFFu) << "the end point is not drawn";

    ShowWindow(hwnd, SW_HIDE);
    EXPECT_EQ(ScreenAt(5, 5), 0u) << "hidden, the window is not on the screen";
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_EQ(ScreenAt(15, 10), 0u) << "its surface is kept";
    DestroyWindow(hwnd);
    EXPECT_EQ(ScreenAt(5, 5), 0u);
}

TEST_F(NativeWindow, APlainWindowDrawsNothingOnTheScreen) {
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {0, 0, 800, 480});
    PaintWhiteWithLine(hwnd, {0, 0}, {100, 100});
    EXPECT_EQ(ScreenAt(5, 5), 0u);
    DestroyWindow(hwnd);
}

TEST_F(NativeWindow, ADiagonalLineIsConnectedAndAWidePenCoversItsWidth) {
    HWND hwnd = MakeWindow(WS_VISIBLE, nullptr, {100, 50, 300, 250});
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE));
    HDC dc = GetDC(hwnd);
    RECT all{0, 0, 200, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A new DC's position is (0, 0), so the -1 must be overwritten.
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(dc, 0, 0, &previous));
    EXPECT_EQ(previous.x, 0);
    LineTo(dc, 10, 5);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, wide);
    MoveToEx(dc, 50, 50, nullptr);
    LineTo(dc, 60, 50);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(wide);
    ReleaseDC(hwnd, dc);
    // Window (x, y) lies at screen (100 + x, 50 + y).
    for (int x = 0; x < 10; ++x) {
        // The line falls one row every two columns, and either rounding of a half is accepted:
        // column 3 may be black in row 1 or row 2, which is screen (103, 51) or (103, 52).
        bool inColumn = ScreenAt(100 + x, 50 + x / 2) == 0 || ScreenAt(100 + x, 50 + (x + 1) / 2) == 0;
        EXPECT_TRUE(inColumn) << "column " << x;
    }
    // Three pixels centred on window row 50 cover rows 49 to 51, so screen rows 99 and 101 are red
    // and 102 is white again.
    EXPECT_EQ(ScreenAt(155, 99), 0xFF0000u);
    EXPECT_EQ(ScreenAt(155, 101), 0xFF0000u);
    EXPECT_EQ(ScreenAt(155, 102), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt(99, 50), 0u) << "outside the window";
    DestroyWindow(hwnd);
}
