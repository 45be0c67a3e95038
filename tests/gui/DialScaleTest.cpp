// The dial gauge's angles, touch mapping and needle approach.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/DialScale.h"

namespace {

CDialScale Dial(int minimum, int maximum, float start, float end) {
    CDialScale d;
    d.SetRange(minimum, maximum);
    d.SetAngles(start, end);
    return d;
}

TEST(DialScale, NeedleAngleOfAValue) {
    struct Case {
        int minimum, maximum;
        float start, end;
        int value;
        float want;
    } cases[] = {
        {0, 100, 240.0f, -60.0f, 50, 90.0f},
        {0, 100, 240.0f, -60.0f, 0, 240.0f},
        {0, 100, 240.0f, -60.0f, 100, -60.0f},
        {0, 8000, 180.0f, -108.0f, 4000, 36.0f},
        {20, 120, 240.0f, -60.0f, 20, 240.0f},
        {20, 120, 240.0f, -60.0f, 120, -60.0f},
        // A range without width has nothing to divide: the needle rests at the start.
        {50, 50, 240.0f, -60.0f, 50, 240.0f},
    };
    for (const Case& c : cases) {
        CDialScale d = Dial(c.minimum, c.maximum, c.start, c.end);
        EXPECT_FLOAT_EQ(d.AngleOf(d.Clamp(c.value)), c.want)
            << c.minimum << ".." << c.maximum << " " << c.value;
    }
}

TEST(DialScale, ValuesOutsideTheRangeTakeTheNearestEnd) {
    CDialScale d = Dial(0, 100, 240.0f, -60.0f);
    EXPECT_FLOAT_EQ(d.AngleOf(d.Clamp(150)), -60.0f);
    EXPECT_FLOAT_EQ(d.AngleOf(d.Clamp(-5)), 240.0f);
}

// A point at angle s (degrees) and radius 100 from the centre.
void At(float s, int* dx, int* dy) {
    double r = s * 3.14159265358979 / 180.0;
    *dx = static_cast<int>(std::lround(100.0 * std::cos(r)));
    *dy = static_cast<int>(std::lround(100.0 * std::sin(r)));
}

TEST(DialScale, TouchOnTheArcGivesItsValue) {
    CDialScale d = Dial(0, 100, 240.0f, -60.0f);
    struct Case {
        int dx, dy;
        BOOL hit;
        int want;
    } cases[] = {
        {0, 100, TRUE, 50},   // straight up
        {100, 0, TRUE, 80},   // right: 0 degrees
        {0, -100, FALSE, 0},  // straight down: -90, below the widened end
        {-1, -100, FALSE, 0}, // just left of straight down: near 270, above the widened start
    };
    for (const Case& c : cases) {
        int v = -999;
        EXPECT_EQ(d.ValueAt(c.dx, c.dy, &v), c.hit) << c.dx << "," << c.dy;
        if (c.hit) {
            EXPECT_EQ(v, c.want) << c.dx << "," << c.dy;
        }
    }
    // Just beyond each end the touch still counts, and clamping gives that end.
    int dx, dy, v = 0;
    At(245.0f, &dx, &dy);
    ASSERT_TRUE(d.ValueAt(dx, dy, &v));
    EXPECT_EQ(d.Clamp(v), 0);
    EXPECT_LT(v, 0);
    At(-65.0f, &dx, &dy);
    ASSERT_TRUE(d.ValueAt(dx, dy, &v));
    EXPECT_GT(v, 100);
    EXPECT_EQ(d.Clamp(v), 100);
}

TEST(DialScale, ADialWithoutSweepTakesNoTouch) {
    CDialScale d = Dial(0, 100, 90.0f, 90.0f);
    int v = 7;
    EXPECT_FALSE(d.ValueAt(0, 100, &v));
    EXPECT_EQ(v, 7);
}

TEST(DialScale, NeedleCoversAFifthOfTheWayPerFrameAndSnaps) {
    float needle = 240.0f;
    BOOL moving = FALSE;
    needle = CDialScale::Approach(needle, -60.0f, &moving);
    EXPECT_TRUE(moving);
    EXPECT_FLOAT_EQ(needle, 180.0f);
    needle = CDialScale::Approach(needle, -60.0f, &moving);
    EXPECT_FLOAT_EQ(needle, 132.0f);
    int frames = 2;
    while (moving && frames < 1000) {
        needle = CDialScale::Approach(needle, -60.0f, &moving);
        ++frames;
    }
    EXPECT_FALSE(moving);
    EXPECT_EQ(needle, -60.0f);
    EXPECT_LT(frames, 1000);
}

} // namespace
