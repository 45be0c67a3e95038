// The touch test's native window over the screen: strokes draw, a move without a press does not, and
// the window comes back white on the next visit.
#include <gtest/gtest.h>

#include "factory/PanelTouch.h"
#include "velmora/Overlays.h"

namespace {

class PanelTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            panel.Initialize(0x240000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    }

    // The screen's pixel as 0xRRGGBB.
    static uint32_t ScreenAt(int x, int y) {
        // The whole screen is composed anew on each call, so a pixel shows what was drawn up to
        // that moment. Pixels are four bytes each, row by row: at a width of 800, (150, 100)
        // starts at (100 * 800 + 150) * 4 = 320600. The alpha byte is left out.
        velmora::CapturedFrame screen;
        velmora::ComposeScreen(&screen);
        const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }

    // Windows hands out WM_PAINT only when no other message waits, so draining the queue is what
    // gets the window painted.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    void Pointer(UINT message, int x, int y) {
        // SendMessage returns after the window has handled the message, so no pump is needed
        // before reading pixels. x goes in the low word and y in the high one. wParam is 0 even
        // during a drag, so the window must remember the press itself.
        SendMessage(panel.GetTouchWindow(), message, 0, static_cast<LPARAM>(y) << 16 | x);
    }

    void Enter() {
        panel.OnEnterPanel(0, static_cast<AnimationId>(1), nullptr);
        Pump();
    }

    CPanelTouch panel;
};

} // namespace

TEST_F(PanelTouchTest, AStrokeDrawsAConnectedLineOnWhiteAndAMoveWithoutAPressDrawsNothing) {
    Enter();
    ASSERT_NE(panel.GetTouchWindow(), nullptr);
    EXPECT_TRUE(panel.IsTouchWindowShown());
    EXPECT_EQ(ScreenAt(400, 240), 0xFFFFFFu) << "painted white over the whole screen";

    Pointer(WM_MOUSEMOVE, 100, 100);
    Pointer(WM_MOUSEMOVE, 200, 100);
    EXPECT_EQ(ScreenAt(150, 100), 0xFFFFFFu) << "no press, no line";

    Pointer(WM_LBUTTONDOWN, 300, 200);
    Pointer(WM_LBUTTONUP, 300, 200);
    EXPECT_EQ(ScreenAt(300, 200), 0xFFFFFFu) << "a tap draws nothing";

    Pointer(WM_LBUTTONDOWN, 100, 300);
    Pointer(WM_MOUSEMOVE, 150, 300);
    Pointer(WM_MOUSEMOVE, 150, 350);
    Pointer(WM_LBUTTONUP, 150, 350);
    Pointer(WM_MOUSEMOVE, 300, 350);
    // x = 120 lies between the reported points 100 and 150, so it is black only if the points are
    // joined by a line.
    EXPECT_EQ(ScreenAt(120, 300), 0u);
    EXPECT_EQ(ScreenAt(150, 320), 0u) << "the polyline turns the corner";
    EXPECT_EQ(ScreenAt(200, 350), 0xFFFFFFu) << "after the release the move draws nothing";
}

TEST_F(PanelTouchTest, LeavingHidesTheWindowAndTheNextVisitShowsItWhiteAgain) {
    Enter();
    HWND first = panel.GetTouchWindow();
    Pointer(WM_LBUTTONDOWN, 10, 10);
    Pointer(WM_MOUSEMOVE, 60, 10);
    Pointer(WM_LBUTTONUP, 60, 10);
    // Without a stroke on the screen now, the white pixel at the end would prove nothing.
    ASSERT_EQ(ScreenAt(30, 10), 0u);

    panel.OnQuitPanel(0, static_cast<AnimationId>(1), nullptr);
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_FALSE(panel.IsTouchWindowShown());
    EXPECT_EQ(ScreenAt(400, 240), 0u) << "hidden: only the (empty) GL picture is left";

    Enter();
    EXPECT_EQ(panel.GetTouchWindow(), first) << "kept for the next visit";
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(ScreenAt(30, 10), 0xFFFFFFu) << "the repaint wiped the stroke";
}
