// Panels: touch routing to their controls, drag and fling scrolling, enter and quit, sub-panels.
#include <gtest/gtest.h>

#include <vector>

#include "GlScreen.h"
#include "TestControls.h"
#include "velmora/Clock.h"

namespace {

// Runs a panel on a small screen with a clock that moves only when told to, so that touch
// durations are exact. Positions are measured from the screen centre with y up, while touches
// count pixels from the top left. A control at (50, 0) is therefore touched around (150, 60).
class PanelGL : public ::testing::Test {
protected:
    GlScreen screen{200, 120}; // W 200, H 120
    CTestPanel panel;

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
        panel.Initialize(0x10000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        panel.SetPos(0, 0, 0, FALSE);
    }

    // A notify-enabled control of the panel, w x h at (x, y).
    void Add(CQuadControl& c, int id, int w, int h, float x, float y) {
        // Initialize makes the control a child of the panel, and the order of these calls is the
        // order in which touches are offered. The notify callback then passes the control's
        // messages on to the panel, which records them.
        c.Initialize(id, &panel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        c.SetNotify(ForwardToPanel, &panel);
        c.SetSizeWH(w, h, FALSE);
        c.SetPos(x, y, 0, FALSE);
    }

    void Down(int x, int y) {
        TouchPoint pt{x, y};
        panel.OnTouchDown(&pt);
    }
    void Move(int x, int y) {
        TouchPoint pt{x, y};
        panel.OnTouchMove(&pt);
    }
    void Up(int x, int y) {
        TouchPoint pt{x, y};
        panel.OnTouchUp(&pt);
    }
    void Frame() {
        screen.BeginFrame();
        panel.Render();
    }
    // Frames drawn until the panel is ready, and the panel's y after each.
    std::vector<float> FramesUntilReady() {
        // Stops after 200 frames, so a panel that never settles fails the caller's checks instead
        // of hanging.
        std::vector<float> ys;
        for (int i = 0; i < 200 && !panel.IsReady(); ++i) {
            Frame();
            ys.push_back(panel.GetPosY());
        }
        return ys;
    }
    void Settle() {
        for (int i = 0; i < 200 && !panel.IsReady(); ++i)
            Frame();
    }
    void Tall(int h) {
        panel.SetHeight(h);
        panel.EnableVerticalScroll(TRUE);
        // The new height has to finish changing before the test touches the panel. The position is
        // reset last, because an earlier case may have left the panel scrolled. The content then
        // scrolls from y = 0 to y = h - 120.
        Settle();
        panel.SetPos(0, 0, 0, FALSE);
    }
};

TEST_F(PanelGL, HasTheScreensSizeAndTheBaseDefaults) {
    int size[2];
    panel.GetSize(size);
    EXPECT_EQ(size[0], 200);
    EXPECT_EQ(size[1], 120);
    EXPECT_EQ(panel.GetEnterAnimation(), ANIM_SLIDE_IN_FROM_RIGHT);
    EXPECT_EQ(panel.GetQuitAnimation(), ANIM_SLIDE_OUT_TO_LEFT);
    EXPECT_EQ(panel.GetFrameInterval(), 500u);
    EXPECT_TRUE(panel.IsAvailable());
    EXPECT_TRUE(panel.CanShowSmartBar());
    EXPECT_TRUE(panel.IsParked());
    EXPECT_EQ(panel.GetPowerState(), 1);
    EXPECT_FALSE(panel.OnKey(1, 2));
    // From here on the handlers replace the defaults checked above, and the getters return what
    // was passed in.
    panel.OnSystemPowerStatePrepare(3);
    panel.OnReverseModeChange(TRUE);
    panel.OnParkingBrakeChange(FALSE);
    panel.SetAvailable(FALSE);
    EXPECT_EQ(panel.GetPowerState(), 3);
    EXPECT_TRUE(panel.IsReverse());
    EXPECT_FALSE(panel.IsParked());
    EXPECT_FALSE(panel.IsAvailable());
}

TEST_F(PanelGL, ATouchGoesToTheFirstOfferedChildThatHits) {
    CQuadControl silent, left, right, after;
    Add(silent, 1, 60, 60, 50, 0); // covers right, but takes no touches
    silent.EnableNotify(FALSE);
    Add(left, 2, 40, 40, -50, 0);
    Add(right, 3, 40, 40, 50, 0);
    Add(after, 4, 40, 40, 50, 0);
    // The point lies in silent, right and after. Silent is passed over, left is offered the touch
    // but misses, and right takes it, so the search ends before after. From then on moves and the
    // release go to right alone.
    Down(150, 60);
    EXPECT_EQ(silent.m_nDowns, 0);
    EXPECT_EQ(left.m_nDowns, 1); // offered, missed
    EXPECT_EQ(right.m_nDowns, 1);
    EXPECT_EQ(after.m_nDowns, 0);
    Move(152, 62);
    EXPECT_EQ(right.m_nMoves, 1);
    EXPECT_EQ(left.m_nMoves, 0);
    Up(152, 62);
    EXPECT_EQ(left.m_nUps, 0);
    EXPECT_EQ(panel.messages, (std::vector<ControlMessage>{{3, NOTIFY_PRESSED}, {3, NOTIFY_CLICK}}));
}

TEST_F(PanelGL, AHiddenPanelTakesNoTouches) {
    CQuadControl c;
    Add(c, 1, 40, 40, 0, 0);
    panel.SetVisible(FALSE, FALSE);
    Down(100, 60);
    Move(100, 90);
    Up(100, 60);
    EXPECT_EQ(c.m_nDowns + c.m_nMoves + c.m_nUps, 0);
}

TEST_F(PanelGL, ALongPressIsReportedWhenDrawnAfterMoreThan600Ms) {
    CQuadControl c;
    Add(c, 9, 40, 40, 0, 0);
    Down(100, 60);
    // Exactly 600 ms is not enough; one more is. The time is checked while drawing, so nothing is
    // reported until the next frame. Once the long press is out, letting go sends a release and
    // not a click.
    velmora::Clock::Advance(600);
    Frame();
    EXPECT_EQ(panel.messages.size(), 1u);
    velmora::Clock::Advance(1);
    Frame();
    Up(100, 60);
    EXPECT_EQ(panel.messages, (std::vector<ControlMessage>{
                                  {9, NOTIFY_PRESSED}, {9, NOTIFY_LONG_PRESS}, {9, NOTIFY_RELEASED}}));
}

TEST_F(PanelGL, TheCapturedChildKeepsThePanelUnreadyWhileVisible) {
    CQuadControl c;
    Add(c, 1, 40, 40, 0, 0);
    Down(100, 60);
    Up(100, 60);
    // The panel still remembers the last touched child after the finger is lifted. A notification
    // pending there keeps the panel busy, unless the child is hidden or removed.
    c.SetPendingNotify(TRUE);
    EXPECT_FALSE(panel.IsReady());
    c.SetVisible(FALSE, FALSE);
    EXPECT_TRUE(panel.IsReady());
    c.SetVisible(TRUE, FALSE);
    panel.RemoveChild(&c); // a child that left the panel no longer counts
    EXPECT_TRUE(panel.IsReady());
}

TEST_F(PanelGL, ADragStartsPastTwentyPixelsAndThenTakesTheMoves) {
    Tall(240);
    CQuadControl c;
    Add(c, 1, 100, 100, 0, 0);
    Down(100, 60);
    Move(100, 40); // 20 pixels
    EXPECT_FALSE(panel.IsDragging());
    EXPECT_EQ(c.m_nMoves, 1);
    // 21 pixels start the drag. The panel moves by the full distance from the touch down, not just
    // by the part beyond 20, and the child gets neither this move nor later ones.
    Move(100, 39);
    EXPECT_TRUE(panel.IsDragging());
    EXPECT_EQ(panel.GetPosY(), 21.0f);
    Move(100, 30);
    EXPECT_EQ(c.m_nMoves, 1);
    EXPECT_EQ(panel.GetPosY(), 30.0f);
    // The children's rectangles follow the content.
    RECT rc;
    c.GetScreenRect(rc);
    EXPECT_EQ(rc.top, 60 - 50 - 30);
}

TEST_F(PanelGL, DragsStopSixtyPixelsBeyondEachEnd) {
    // The content follows the finger, so moving up raises y. The limits are -60 and the scroll
    // range plus 60: for a height of 240 that is 120 + 60 = 180. A panel no taller than the screen
    // has a range of 0 and stops at 60.
    struct Case {
        int height, dy;
        float y;
    } cases[] = {{120, 200, -60}, {120, -200, 60}, {240, -300, 180}, {240, -100, 100}, {40, -200, 60}};
    for (const Case& c : cases) {
        Tall(c.height);
        Down(100, 60);
        Move(100, 60 + c.dy / 2);
        Move(100, 60 + c.dy);
        EXPECT_EQ(panel.GetPosY(), c.y) << c.height << " " << c.dy;
        Up(100, 60 + c.dy);
        Settle();
    }
}

TEST_F(PanelGL, AnOverscrolledDragSettlesBackSmoothly) {
    Tall(240);
    Down(100, 20);
    Move(100, 80); // y = -60
    // Waits long enough that the release is no swipe, so what follows is the smooth return to 0
    // and not a fling.
    velmora::Clock::Advance(400);
    Up(100, 80);
    std::vector<float> ys = FramesUntilReady();
    ASSERT_GE(ys.size(), 15u);
    EXPECT_GT(ys.front(), -60.0f);
    EXPECT_EQ(ys.back(), 0.0f);
    EXPECT_FALSE(panel.IsFlinging());
}

TEST_F(PanelGL, AQuickSwipeFlingsFiveTimesItsDistanceByFifthsOfTheRest) {
    Tall(480);
    Down(100, 100);
    Move(100, 60); // y = 40
    velmora::Clock::Advance(100);
    Up(100, 60);
    ASSERT_TRUE(panel.IsFlinging());
    EXPECT_FALSE(panel.IsReady());
    std::vector<float> expected;
    // The swipe of 40 adds five times its length to the current 40, giving 240, well within the
    // 360 that can be scrolled. The first steps are 40 and 32. Steps below 1.5 become 1, and
    // within 2 pixels the panel jumps to the target.
    float pos = 40, target = 40 * 5 + 40;
    while (std::abs(target - pos) > 2) {
        float step = (target - pos) * 0.2f;
        if (std::abs(step) < 1.5f)
            step = step > 0 ? 1.0f : -1.0f;
        pos += step;
        expected.push_back(pos);
    }
    expected.push_back(target);
    // The values are compared exactly, so the loop above has to do its float arithmetic in the
    // same order as the panel.
    EXPECT_EQ(FramesUntilReady(), expected);
    EXPECT_FALSE(panel.IsFlinging());
}

TEST_F(PanelGL, SlowOrShortSwipesSettleInsteadOfFlinging) {
    // A fling needs more than 30 pixels in less than 300 ms, in either direction; each failing
    // case misses one of these limits by the smallest step or sits exactly on it.
    struct Case {
        int dy;
        uint64_t ms;
        BOOL fling;
    } cases[] = {{31, 299, TRUE}, {30, 100, FALSE}, {31, 300, FALSE}, {-31, 10, TRUE}};
    for (const Case& c : cases) {
        Tall(480);
        // Starts in mid-content, so that both directions have room to move.
        panel.SetPos(0, 100, 0, FALSE);
        Down(100, 60);
        Move(100, 60 - c.dy);
        velmora::Clock::Advance(c.ms);
        Up(100, 60 - c.dy);
        EXPECT_EQ(panel.IsFlinging(), c.fling) << c.dy << " " << c.ms;
        Settle();
    }
}

TEST_F(PanelGL, FlingsStayWithinTheContent) {
    // In the first case the target would be 100 * 5 + 100 = 600 but is cut to the end of the
    // content, 240 - 120 = 120. The second would end above the top, and the third panel is shorter
    // than the screen, so both return to 0.
    struct Case {
        int height, dy;
        float y;
    } cases[] = {{240, 100, 120}, {240, -100, 0}, {60, 50, 0}};
    for (const Case& c : cases) {
        Tall(c.height);
        Down(100, 60);
        Move(100, 60 - c.dy);
        Up(100, 60 - c.dy);
        FramesUntilReady();
        EXPECT_EQ(panel.GetPosY(), c.y) << c.height << " " << c.dy;
    }
}

TEST_F(PanelGL, HorizontalScrollDragsFlingsAndSettles) {
    panel.SetWidth(600);
    panel.EnableVerticalScroll(TRUE);
    panel.EnableHorizontalScroll(TRUE);
    Settle();
    panel.SetPos(0, 0, 0, FALSE);
    RECT rc;
    panel.GetScreenRect(rc);
    EXPECT_EQ(rc.left, 0); // a wide panel at 0 starts at the left edge
    EXPECT_EQ(rc.right, 600);

    Down(150, 60);
    Move(110, 60); // x = -40
    EXPECT_EQ(panel.GetPosX(), -40.0f);
    EXPECT_EQ(panel.GetPosY(), 0.0f);
    Up(110, 60);
    // The fling goes the same way as the drag: -40 * 5 - 40 = -240, inside the range that ends at
    // -400.
    FramesUntilReady();
    EXPECT_EQ(panel.GetPosX(), -240.0f);

    Down(100, 60);
    Move(200, 60); // 60 beyond the start
    EXPECT_EQ(panel.GetPosX(), -140.0f);
    Move(190, 60);
    // Too slow for a fling, and -150 is inside the range, so the panel stays where it was let go.
    velmora::Clock::Advance(500);
    Up(190, 60);
    EXPECT_FALSE(panel.IsFlinging());
    EXPECT_EQ(panel.GetPosX(), -150.0f);
}

TEST_F(PanelGL, OnlyOneScrollDirectionIsOn) {
    panel.SetHeight(480);
    panel.SetWidth(600);
    panel.EnableVerticalScroll(TRUE);
    // Turning on horizontal scrolling turns vertical scrolling off, so the first move below, 60
    // pixels up, has no effect.
    panel.EnableHorizontalScroll(TRUE);
    Settle();
    panel.SetPos(0, 0, 0, FALSE);
    Down(100, 60);
    Move(100, 0);
    EXPECT_EQ(panel.GetPosY(), 0.0f);
    Move(40, 60);
    EXPECT_EQ(panel.GetPosX(), -60.0f);
}

TEST_F(PanelGL, AnExclusiveChildNeverDragsThePanel) {
    Tall(480);
    CQuadControl slider;
    Add(slider, 1, 100, 40, 0, 0);
    slider.SetExclusiveTouch(TRUE);
    Down(100, 60);
    // 60 pixels would start a drag on any other child; here the move goes to the slider, as it
    // needs its own dragging.
    Move(100, 0);
    EXPECT_FALSE(panel.IsDragging());
    EXPECT_EQ(panel.GetPosY(), 0.0f);
    EXPECT_EQ(slider.m_nMoves, 1);
}

TEST_F(PanelGL, WithVerticalScrollAChildCutByTheScreenEdgeTakesNoTouch) {
    CQuadControl cut;
    Add(cut, 1, 40, 40, 0, 50); // top at -20
    Down(100, 5);
    EXPECT_EQ(cut.m_nDowns, 1);
    // Ends the first touch, so that the second is judged afresh with scrolling on.
    Up(100, 5);
    panel.EnableVerticalScroll(TRUE);
    Down(100, 5);
    EXPECT_EQ(cut.m_nDowns, 1);
}

TEST_F(PanelGL, ATouchDownStopsAFling) {
    Tall(480);
    Down(100, 100);
    Move(100, 40);
    Up(100, 40);
    ASSERT_TRUE(panel.IsFlinging());
    Frame();
    float y = panel.GetPosY();
    Down(100, 60);
    EXPECT_FALSE(panel.IsFlinging());
    // The panel stays where the finger caught it; it neither goes on nor jumps to the end of the
    // fling.
    Frame();
    EXPECT_EQ(panel.GetPosY(), y);
}

TEST_F(PanelGL, EnterAndQuitSetTheirStateAndRunTheirAnimation) {
    panel.OnEnterPanel(42, ANIM_REST, nullptr);
    EXPECT_EQ(panel.GetEnterParam(), 42);
    EXPECT_TRUE(panel.IsActive());
    panel.OnQuitPanel(7, ANIM_SLIDE_OUT_TO_LEFT, nullptr);
    // The parameter given on quitting does not overwrite the one from entering.
    EXPECT_EQ(panel.GetEnterParam(), 42);
    EXPECT_FALSE(panel.IsActive());
    EXPECT_EQ(panel.GetLastAnimationId(), ANIM_SLIDE_OUT_TO_LEFT);
    // The slide is a path of 15 steps that has only been loaded, so nothing has been played yet.
    EXPECT_EQ(panel.GetAnimatePathCount(), 15);
    EXPECT_FALSE(panel.IsAnimationDone());
}

TEST_F(PanelGL, SubPanelsRegisterWithTheirParentAndShareItsLinks) {
    CTestPanel sub, subsub;
    sub.Initialize(0x10001, &panel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    subsub.Initialize(0x10002, &sub, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    // Registering a second time must not add a second entry, and the panel must not become its own
    // sub-panel, or handing links down would never end.
    sub.Initialize(0x10001, &panel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    panel.AddSubPanel(&sub);
    panel.AddSubPanel(&panel);
    EXPECT_EQ(panel.FindSubPanel(0x10001), &sub);
    // Only direct sub-panels are searched, so the one below sub isn't found from here.
    EXPECT_EQ(panel.FindSubPanel(0x10002), nullptr);
    EXPECT_EQ(sub.GetParentPanel(), &panel);

    int bar = 0, link = 0;
    // Only the addresses are passed on and compared, so any distinct objects will do.
    auto* pBar = reinterpret_cast<CStatusBarEx*>(&bar);
    auto* pCommander = reinterpret_cast<CCommanderEx*>(&link);
    panel.SetStatusBar(pBar);
    panel.SetCommander(pCommander);
    // Null is ignored and the earlier bar stays, also two levels down.
    panel.SetStatusBar(nullptr);
    EXPECT_EQ(subsub.GetStatusBar(), pBar);
    EXPECT_EQ(subsub.GetCommander(), pCommander);
}

TEST_F(PanelGL, ADestroyedSubPanelLeavesItsParentsList) {
    auto sub = std::make_unique<CTestPanel>();
    sub->Initialize(0x10001, &panel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    CTestPanel child;
    auto parent = std::make_unique<CTestPanel>();
    child.Initialize(0x10003, parent.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    // Both orders of destruction are covered: a sub-panel going before its parent and a parent
    // going before its sub-panel. Each side has to clear the other's pointer, or the walk at the
    // end would reach a destroyed panel.
    sub.reset();
    parent.reset();
    EXPECT_EQ(panel.FindSubPanel(0x10001), nullptr);
    EXPECT_EQ(child.GetParentPanel(), nullptr);
    int bar = 0;
    panel.SetStatusBar(reinterpret_cast<CStatusBarEx*>(&bar)); // walks the sub-panels
}

} // namespace
