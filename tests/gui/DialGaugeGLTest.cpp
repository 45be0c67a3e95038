// The dial gauge on a headless screen: the needle's angle for values, its smooth approach, touches
// and drags on the dial, and where the needle is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "FlatPictures.h"
#include "GlScreen.h"
#include "gui/DialGaugeGL.h"
#include "gui/TexManagerGL.h"

namespace {

constexpr int kDial = 600, kNeedle = 601;

class DialGaugeGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        AddFlatPicture(textures, kDial, 200, 200, 0, 0, 255);
        AddFlatPicture(textures, kNeedle, 160, 8, 255, 0, 0);
    }
    // A gauge centred at screen (500, 240).
    void Make(CDialGaugeGL& g, float start = 240.0f, float end = -60.0f) {
        DialGaugeStyle style = {kDial, kNeedle, start, end};
        ASSERT_TRUE(g.Initialize(3, nullptr, &style, &textures));
        g.SetPos(100.0f, 0.0f, 0.0f, FALSE);
    }
    void Frames(CDialGaugeGL& g, int n) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            g.Render();
        }
    }

    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
};

TEST_F(DialGaugeGL, WithoutAStyleInitializeFails) {
    CDialGaugeGL g;
    EXPECT_FALSE(g.Initialize(3, nullptr, nullptr, &textures));
}

TEST_F(DialGaugeGL, BeforeTheFirstValueTheNeedleRestsAtTheMinimum) {
    CDialGaugeGL g;
    Make(g, 180.0f, -108.0f);
    EXPECT_EQ(g.GetNeedleAngle(), 180.0f);
    EXPECT_EQ(g.GetTargetAngle(), 180.0f);
    Frames(g, 1);
    EXPECT_EQ(g.GetNeedleAngle(), 180.0f);
    EXPECT_TRUE(g.IsReady());
}

TEST_F(DialGaugeGL, AValueWithoutAnimationPlacesTheNeedleAtOnce) {
    CDialGaugeGL g;
    Make(g, 180.0f, -108.0f);
    g.SetRange(0, 8000);
    g.SetValue(4000, FALSE);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), 36.0f);
    EXPECT_FLOAT_EQ(g.GetTargetAngle(), 36.0f);
    EXPECT_TRUE(g.IsReady());
    g.SetValue(9000, FALSE);
    EXPECT_EQ(g.GetValue(), 8000);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), -108.0f);
    // A range without width: no division by nothing, the needle at the start.
    g.SetRange(50, 50);
    g.SetValue(70, FALSE);
    EXPECT_EQ(g.GetValue(), 50);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), 180.0f);
}

TEST_F(DialGaugeGL, TheNeedleApproachesItsTargetOneStepPerDrawnFrame) {
    CDialGaugeGL g;
    Make(g);
    g.SetValue(0, FALSE);
    g.SetValue(100, TRUE);
    EXPECT_EQ(g.GetNeedleAngle(), 240.0f) << "nothing moves until drawn";
    EXPECT_FALSE(g.IsReady());
    Frames(g, 1);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), 180.0f);
    Frames(g, 1);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), 132.0f);
    // A new value while moving only moves the target.
    g.SetValue(50, TRUE);
    Frames(g, 1);
    EXPECT_FLOAT_EQ(g.GetNeedleAngle(), 132.0f + (90.0f - 132.0f) / 5);
    int frames = 0;
    while (!g.IsReady() && frames < 200) {
        Frames(g, 1);
        ++frames;
    }
    EXPECT_EQ(g.GetNeedleAngle(), 90.0f);
    EXPECT_FALSE(g.IsMoving());
}

TEST_F(DialGaugeGL, TouchAndDragOnTheArcSetTheValue) {
    struct Step {
        int kind; // 0 down, 1 move
        TouchPoint pt;
        int want;
    };
    // The centre is at screen (500, 240).
    const Step steps[] = {
        {0, {500, 140}, 50},  // straight up
        {1, {598, 240}, 80},  // right: 0 degrees
        {1, {500, 330}, 80},  // straight down lies in the gap
        {1, {462, 322}, 0},   // 245 degrees, just beyond the start: the minimum
        {1, {538, 322}, 100}, // -65 degrees, just beyond the end: the maximum
    };
    CDialGaugeGL g;
    Make(g);
    g.SetValue(0, FALSE);
    for (const Step& s : steps) {
        BOOL taken = s.kind == 0 ? g.OnTouchDown(&s.pt) : g.OnTouchMove(&s.pt);
        EXPECT_TRUE(taken) << s.pt.x << "," << s.pt.y;
        EXPECT_EQ(g.GetValue(), s.want) << s.pt.x << "," << s.pt.y;
    }
    EXPECT_TRUE(g.IsMoving()) << "touches move the needle smoothly";
    TouchPoint far{50, 50};
    EXPECT_FALSE(g.OnTouchDown(&far));
    EXPECT_EQ(g.GetValue(), 100);
}

TEST_F(DialGaugeGL, TheNeedleTurnsAboutTheDialWhereverTheGaugeStands) {
    CDialGaugeGL g;
    Make(g);
    g.SetValue(80, FALSE); // 0 degrees: pointing right
    Frames(g, 1);
    EXPECT_EQ(screen.Pixel(560, 240), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(screen.Pixel(500, 180), (std::array<int, 3>{0, 0, 255}));
    g.SetValue(50, FALSE); // 90 degrees: pointing up
    Frames(g, 1);
    EXPECT_EQ(screen.Pixel(500, 180), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(screen.Pixel(560, 240), (std::array<int, 3>{0, 0, 255}));
}

} // namespace
