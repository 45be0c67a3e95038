// The gestures of one pointer stroke: taps, flicks with their direction and speed, slow or short
// strokes, and moves or ups without a touch.
#include <gtest/gtest.h>

#include <vector>

#include "GestureRecognizer.h"
#include "winuser.h"

using velmora::GestureRecognizer;
using velmora::GestureRecord;
using velmora::PointerAction;

namespace {

struct Point {
    PointerAction action;
    int x, y;
    DWORD tick;
};

// Feeds the points in order and joins the records of all calls into one list. The recognizer is
// the caller's, so its state carries over from one stroke to the next.
std::vector<GestureRecord> Stroke(GestureRecognizer& r, const std::vector<Point>& points) {
    std::vector<GestureRecord> out;
    for (const Point& p : points)
        for (const GestureRecord& g : r.Feed(p.action, p.x, p.y, p.tick))
            out.push_back(g);
    return out;
}

std::vector<DWORD> Ids(const std::vector<GestureRecord>& records) {
    std::vector<DWORD> ids;
    for (const GestureRecord& g : records)
        ids.push_back(g.id);
    return ids;
}

constexpr auto D = PointerAction::Down;
constexpr auto M = PointerAction::Move;
constexpr auto U = PointerAction::Up;

} // namespace

// Speed is the distance along the main axis per second: 400 pixels in 100 ms give 4000, and 40
// pixels in 1000 ms give 40. With no time elapsed there is nothing to divide by, and the expected
// speed is the limit of 32767.
TEST(GestureRecognizer, FlicksTellDirectionAndSpeedWhereTheyStarted) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        DWORD direction;
        LONG speed;
    } cases[] = {
        {"left", {{D, 600, 200, 0}, {M, 400, 200, 50}, {U, 200, 210, 100}}, ARG_SCROLL_LEFT, 4000},
        {"right", {{D, 200, 200, 0}, {U, 500, 190, 300}}, ARG_SCROLL_RIGHT, 1000},
        {"up", {{D, 400, 400, 0}, {U, 380, 100, 150}}, ARG_SCROLL_UP, 2000},
        {"down", {{D, 400, 100, 0}, {U, 400, 140, 1000}}, ARG_SCROLL_DOWN, 40},
        {"in no time", {{D, 0, 0, 0}, {U, 60000, 0, 0}}, ARG_SCROLL_RIGHT, 32767},
    };
    for (const Case& c : cases) {
        GestureRecognizer r;
        std::vector<GestureRecord> got = Stroke(r, c.points);
        // A flick gives at least a begin, a scroll and an end, and moves may add records between.
        // The scroll is therefore looked up from the back, and this check keeps that index in
        // range.
        ASSERT_GE(got.size(), 3u) << c.what;
        const GestureRecord& flick = got[got.size() - 2];
        ASSERT_EQ(flick.id, DWORD(GID_SCROLL)) << c.what;
        // The record carries the point where the stroke began, not where it was released.
        EXPECT_EQ(flick.x, c.points[0].x) << c.what;
        EXPECT_EQ(flick.y, c.points[0].y) << c.what;
        EXPECT_EQ(GID_SCROLL_DIRECTION(flick.arguments), c.direction) << c.what;
        EXPECT_EQ(GID_SCROLL_VELOCITY(flick.arguments), c.speed) << c.what;
        EXPECT_EQ(got.back().id, DWORD(GID_END)) << c.what;
    }
}

// A tap may wander a little, here by 15 and 10 pixels, but a stroke that went 100 pixels away is a
// pan even if it ends where it began. The 30-pixel stroke is fast, at 3000 pixels a second, yet
// gives neither tap nor flick, so speed alone does not make one.
TEST(GestureRecognizer, TapsShortStrokesAndStrayEvents) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::vector<DWORD> ids;
    } cases[] = {
        {"a tap", {{D, 100, 100, 0}, {M, 110, 95, 10}, {U, 115, 110, 20}}, {GID_BEGIN, GID_SELECT, GID_END}},
        {"a stroke back to its start is no tap",
         {{D, 100, 100, 0}, {M, 200, 100, 10}, {U, 100, 100, 20}},
         {GID_BEGIN, GID_PAN, GID_END}},
        {"too short for a flick", {{D, 100, 100, 0}, {U, 130, 100, 10}}, {GID_BEGIN, GID_END}},
        {"moves and ups without a touch", {{M, 100, 100, 0}, {U, 300, 100, 10}}, {}},
    };
    for (const Case& c : cases) {
        // A new recognizer for each case keeps one stroke from affecting the next.
        GestureRecognizer r;
        EXPECT_EQ(Ids(Stroke(r, c.points)), c.ids) << c.what;
    }
    // The next stroke starts afresh.
    GestureRecognizer r;
    // Leaves a long stroke behind in the recognizer. If its start point or its travel were kept,
    // the tap that follows at (50, 50) would not be seen as one.
    Stroke(r, {{D, 0, 0, 0}, {M, 300, 0, 10}, {U, 300, 0, 20}});
    EXPECT_EQ(Ids(Stroke(r, {{D, 50, 50, 100}, {U, 50, 50, 120}})),
              (std::vector<DWORD>{GID_BEGIN, GID_SELECT, GID_END}));
}
