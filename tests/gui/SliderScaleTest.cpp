// The slider's range and its mapping between values, thumb positions and touch points.
#include <gtest/gtest.h>

#include "gui/SliderScale.h"

namespace {

CSliderScale Range(int minimum, int maximum) {
    CSliderScale s;
    s.SetRange(minimum, maximum);
    return s;
}

TEST(SliderScale, AnEmptyOrReversedRangeBecomesOneStep) {
    struct Case {
        int minimum, maximum, wantMin, wantMax;
    } cases[] = {{0, 10, 0, 10}, {5, 5, 5, 6}, {7, 3, 7, 8}, {-10, 10, -10, 10}};
    for (const Case& c : cases) {
        CSliderScale s = Range(c.minimum, c.maximum);
        EXPECT_EQ(s.GetMinimum(), c.wantMin) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.GetMaximum(), c.wantMax) << c.minimum << ".." << c.maximum;
    }
}

TEST(SliderScale, ValuesBeyondTheRangeTakeTheNearestEnd) {
    CSliderScale s = Range(-5, 20);
    EXPECT_EQ(s.Clamp(-6), -5);
    EXPECT_EQ(s.Clamp(21), 20);
    EXPECT_EQ(s.Clamp(7), 7);
}

TEST(SliderScale, ThumbOffsetForEachForm) {
    using T = CSliderScale::Thumb;
    const T plain{40, 40, 40, FALSE};
    const T sized{40, 40, 20, TRUE};
    struct Case {
        int orientation, minimum, maximum, value, track;
        T thumb;
        BOOL switchMode;
        int want;
    } cases[] = {
        // From the left: the value's share of the track, from its left end.
        {0, 0, 100, 0, 200, plain, FALSE, -100},
        {0, 0, 100, 50, 200, plain, FALSE, 0},
        {0, 0, 100, 100, 200, plain, FALSE, 100},
        // A sized thumb stays inside the track: its centre runs from t/2 to n - t/2.
        {0, 0, 100, 0, 200, sized, FALSE, -80},
        {0, 0, 100, 100, 200, sized, FALSE, 80},
        {2, 0, 100, 100, 200, sized, FALSE, 80},
        // Centred forms count from the minimum, so 0 sits in the middle.
        {1, -10, 10, 0, 200, plain, FALSE, 0},
        {1, -10, 10, -10, 200, plain, FALSE, -100},
        {3, -10, 10, 10, 200, sized, FALSE, 80},
        // The switch form uses the thumb's own width, whatever its scale.
        {0, 0, 1, 0, 100, sized, TRUE, -40},
        {0, 0, 1, 1, 100, sized, TRUE, 40},
        // The quotient is truncated before the offset is added.
        {0, 0, 3, 1, 100, plain, FALSE, -17},
    };
    for (const Case& c : cases) {
        CSliderScale s = Range(c.minimum, c.maximum);
        EXPECT_EQ(s.ThumbOffset(c.orientation, c.value, c.track, c.thumb, c.switchMode), c.want)
            << "orientation " << c.orientation << " value " << c.value;
    }
}

TEST(SliderScale, TouchPointToValue) {
    const RECT horizontal = {100, 50, 300, 70}; // 200 x 20
    const RECT vertical = {50, 100, 70, 300};   // 20 x 200
    struct Case {
        int orientation, minimum, maximum;
        BOOL plain;
        RECT rc;
        int thumb;
        TouchPoint pt;
        int want;
    } cases[] = {
        {0, 0, 100, TRUE, horizontal, 40, {200, 60}, 50},
        {0, 0, 100, TRUE, horizontal, 40, {102, 60}, 1},
        // Without a plain track the thumb's half length is left at each end.
        {0, 0, 100, FALSE, horizontal, 40, {120, 60}, 0},
        {0, 0, 100, FALSE, horizontal, 40, {200, 60}, 50},
        {0, 0, 100, FALSE, horizontal, 40, {280, 60}, 100},
        // Far off the track: the nearest end.
        {0, 0, 100, FALSE, horizontal, 40, {-100000, 60}, 0},
        {0, 0, 100, FALSE, horizontal, 40, {100000, 60}, 100},
        // From the bottom, y down on screen.
        {2, 0, 100, FALSE, vertical, 40, {60, 280}, 0},
        {2, 0, 100, FALSE, vertical, 40, {60, 120}, 100},
        {2, 0, 100, TRUE, vertical, 40, {60, 200}, 50},
        // A thumb as long as the track cannot divide by nothing.
        {2, 0, 100, FALSE, vertical, 200, {60, 200}, 50},
        // Centred: 0 at the middle; a fraction of one half rounds up.
        {1, -10, 10, TRUE, horizontal, 40, {200, 60}, 0},
        {1, -10, 10, TRUE, horizontal, 40, {251, 60}, 5},
        {1, -10, 10, TRUE, horizontal, 40, {256, 60}, 6},
        {1, -10, 10, TRUE, horizontal, 40, {150, 60}, -5},
        {3, -10, 10, TRUE, vertical, 40, {60, 150}, 5},
    };
    for (const Case& c : cases) {
        CSliderScale s = Range(c.minimum, c.maximum);
        int w = c.rc.right - c.rc.left, h = c.rc.bottom - c.rc.top;
        EXPECT_EQ(s.ValueAt(c.orientation, c.plain, c.pt, c.rc, w, h, c.thumb), c.want)
            << "orientation " << c.orientation << " at " << c.pt.x << "," << c.pt.y;
    }
}

TEST(SliderScale, RoundingKeepsTheIntegerPartBelowOneHalf) {
    struct Case {
        float v;
        int want;
    } cases[] = {{2.5f, 3}, {2.49f, 2}, {0.0f, 0}, {-2.7f, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(CSliderScale::RoundValue(c.v), c.want) << c.v;
}

} // namespace
