// The list's scroll arithmetic: gliding per frame, drags with their limits, scrolling to rows and
// snapping to whole rows.
#include <gtest/gtest.h>

#include <vector>

#include "gui/ListScroll.h"

namespace {

// Ten rows of 50 pixels, four to a page.
CListScroll MakeScroll(int count = 10) {
    CListScroll s;
    s.SetGeometry(50, 4);
    s.SetCount(count);
    return s;
}

} // namespace

TEST(ListScroll, GlidesATenthOfTheWayAtLeastFivePixelsAFrame) {
    CListScroll s = MakeScroll();
    ASSERT_TRUE(s.ScrollToRow(2, 30));
    std::vector<int> offsets;
    while (!s.Step())
        offsets.push_back(s.GetOffset());
    EXPECT_EQ(s.GetOffset(), 100);
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 10);
    EXPECT_EQ(offsets[1], 19);
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_GE(offsets[i] - offsets[i - 1], 5);
    EXPECT_TRUE(s.IsAtRest());
}

TEST(ListScroll, GlideZeroTakesTheTargetAtTheNextFrame) {
    CListScroll s = MakeScroll();
    s.ScrollToRow(5, 0);
    EXPECT_FALSE(s.IsAtRest());
    EXPECT_TRUE(s.Step());
    EXPECT_EQ(s.GetOffset(), 250);
}

TEST(ListScroll, ScrollToRowStopsAtTheLastPage) {
    struct Case {
        int count, index;
        BOOL ok;
        int target;
    } cases[] = {
        {10, 3, TRUE, 150}, {10, 9, TRUE, 300}, {10, -4, TRUE, 0}, {3, 2, TRUE, 0}, {0, 0, FALSE, 0},
    };
    for (const Case& c : cases) {
        CListScroll s = MakeScroll(c.count);
        EXPECT_EQ(s.ScrollToRow(c.index, 30), c.ok) << c.count << " " << c.index;
        EXPECT_EQ(s.GetTarget(), c.target) << c.count << " " << c.index;
    }
}

TEST(ListScroll, DragFollowsTheFingerWithinItsLimits) {
    struct Case {
        int count, downOffset, dy, want;
    } cases[] = {
        {10, 0, 30, 30},     {10, 0, -30, -30}, {10, 0, -100, -60}, // pulled at most 60 past the top
        {10, 0, 400, 150},   // at most rows per page - 1 rows in one touch
        {10, 250, 150, 360}, // 60 past the last page
        {3, 0, 100, 10},     // rows that all fit: the upper limit is near 0 ...
        {1, 0, 100, -60},    // ... or even below the lower one, which wins
    };
    for (const Case& c : cases) {
        CListScroll s = MakeScroll(c.count);
        s.SetTarget(c.downOffset, 0, FALSE);
        s.MarkTouchDown();
        s.Drag(c.dy);
        EXPECT_EQ(s.GetOffset(), c.want) << c.count << " " << c.dy;
        EXPECT_TRUE(s.IsAtRest());
    }
}

TEST(ListScroll, PanMovesAtMostOneRow) {
    CListScroll s = MakeScroll();
    s.MarkTouchDown();
    s.Pan(-500);
    EXPECT_EQ(s.GetOffset(), -50);
    s.Pan(20);
    EXPECT_EQ(s.GetOffset(), 20);
}

TEST(ListScroll, SnapToWholeRows) {
    // The list spans window rows 100 .. 300.
    struct Case {
        BOOL first, last;
        int topIndex, topRowTop, topRowBottom, offset;
        int target, glide;
    } cases[] = {
        {TRUE, FALSE, 0, 130, 180, -30, 0, 30},        // pulled down past the top
        {FALSE, TRUE, 6, 80, 130, 320, 300, 20},       // pushed up past the end
        {FALSE, FALSE, 2, 80, 130, 120, 100, 5},       // less than half a row gone: back
        {FALSE, FALSE, 2, 70, 120, 130, 150, 7},       // more than half: on to the next row
        {FALSE, FALSE, 2, -900, -850, 1100, 150, 200}, // a long way: glide at most 200
    };
    for (const Case& c : cases) {
        CListScroll s = MakeScroll();
        s.SetTarget(c.offset, 0, FALSE);
        CListScroll::SnapView view;
        view.bFirstRowInView = c.first;
        view.bLastRowInView = c.last;
        view.iTopIndex = c.topIndex;
        view.iTopRowTop = c.topRowTop;
        view.iTopRowBottom = c.topRowBottom;
        view.iListTop = 100;
        view.iListBottom = 300;
        s.Snap(view, TRUE);
        EXPECT_EQ(s.GetTarget(), c.target) << c.offset;
        EXPECT_EQ(s.GetGlide(), c.glide) << c.offset;
        EXPECT_EQ(s.GetOffset(), c.offset);
        s.Snap(view, FALSE);
        EXPECT_EQ(s.GetOffset(), c.target);
    }
}
