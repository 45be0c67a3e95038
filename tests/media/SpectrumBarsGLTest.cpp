// The spectrum bars: the glide towards the targets, new targets every 500 ms on the clock, the grown
// touch rectangle and the click, and the bars as drawn, read back from the frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/ControlNotifyCode.h"
#include "gui/GlScreen.h"
#include "media/SpectrumBarsGL.h"
#include "velmora/Clock.h"

namespace {

struct Click {
    int id, code;
};
std::vector<Click> g_clicks;

void Record(int idControl, int wMsg, int, LPARAM, void*) {
    g_clicks.push_back({idControl, wMsg});
}

class SpectrumBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
        g_clicks.clear();
        bars.Initialize(209, nullptr, nullptr, nullptr);
        bars.SetPos(0.0f, 0.0f, 0.0f, FALSE); // the screen's centre: (400, 240) in window pixels
        bars.SetNotify(Record, nullptr);
        bars.EnableNotify(TRUE);
        const float accent[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        bars.SetColor(accent, FALSE);
    }
    void TearDown() override { velmora::Clock::UseReal(); }

    void Frame() {
        screen.BeginFrame();
        bars.Render();
    }
    // The drawn height of bar i: its middle column's lit pixels from the control's bottom edge up.
    int DrawnHeight(int i, int channel) const {
        std::vector<GLubyte> rgba = screen.Pixels();
        const int x = 400 - 15 + 6 * i;
        int lit = 0;
        for (int y = 0; y < 480; ++y)
            lit += rgba[(static_cast<size_t>(y) * 800 + x) * 4 + channel] > 128 ? 1 : 0;
        return lit;
    }
    bool Tap(TouchPoint down, TouchPoint up) {
        g_clicks.clear();
        bars.OnTouchDown(&down);
        bars.OnTouchUp(&up);
        return g_clicks.size() == 1 && g_clicks[0].id == 209 && g_clicks[0].code == NOTIFY_CLICK;
    }

    GlScreen screen{800, 480};
    CSpectrumBarsGL bars;
};

} // namespace

TEST_F(SpectrumBarsTest, ABarSnapsWithinSixPixelsAndElseMovesAFifth) {
    const struct {
        int height, target, next;
    } cases[] = {
        {0, 5, 5},    {10, 5, 5},   {0, 50, 10}, {50, 0, 40}, {30, 36, 31},
        {30, 35, 35}, {30, 24, 29}, {7, 1, 6},   {0, 6, 1},   {20, 20, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSpectrumBarsGL::Glide(c.height, c.target), c.next) << c.height << " -> " << c.target;
}

TEST_F(SpectrumBarsTest, TargetsChangeOnlyAfterHalfASecondAndStayInsideTheControl) {
    Frame();
    int first[CSpectrumBarsGL::kBars];
    for (int i = 0; i < CSpectrumBarsGL::kBars; ++i) {
        first[i] = bars.GetBarTarget(i);
        EXPECT_GE(first[i], 0);
        EXPECT_LT(first[i], CSpectrumBarsGL::kHeight);
    }
    velmora::Clock::Advance(500);
    Frame();
    for (int i = 0; i < CSpectrumBarsGL::kBars; ++i)
        EXPECT_EQ(bars.GetBarTarget(i), first[i]) << "500 ms is not more than 500 ms";
    bool changed = false;
    for (int step = 0; step < 4 && !changed; ++step) {
        velmora::Clock::Advance(501);
        Frame();
        for (int i = 0; i < CSpectrumBarsGL::kBars; ++i) {
            changed = changed || bars.GetBarTarget(i) != first[i];
            EXPECT_LT(bars.GetBarTarget(i), CSpectrumBarsGL::kHeight);
        }
    }
    EXPECT_TRUE(changed);
}

// New targets come from the control's own generator: the shared one other code draws from is neither
// reseeded nor advanced.
TEST_F(SpectrumBarsTest, NewTargetsLeaveTheSharedRandomNumbersAlone) {
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    for (int i = 0; i < 3; ++i) {
        velmora::Clock::Advance(501);
        Frame();
    }
    EXPECT_EQ(std::rand(), first);
}

TEST_F(SpectrumBarsTest, BarsAreDrawnBottomAlignedAtTheirHeightsAndWhiteWhilePressed) {
    const int heights[CSpectrumBarsGL::kBars] = {4, 12, 20, 28, 35};
    for (int i = 0; i < CSpectrumBarsGL::kBars; ++i)
        bars.SetBar(i, heights[i], heights[i]);
    Frame();
    // Frame's step set new targets; the bars drawn are where they stood, moved one step.
    for (int i = 0; i < CSpectrumBarsGL::kBars; ++i) {
        EXPECT_EQ(DrawnHeight(i, 1), bars.GetBarHeight(i)) << i;
        // Bottom-aligned: the lowest lit pixel is the control's bottom row (y 257 of the window).
        if (bars.GetBarHeight(i) > 0) {
            EXPECT_EQ(screen.Pixel(400 - 15 + 6 * i, 257)[1], 255) << i;
        }
        EXPECT_EQ(screen.Pixel(400 - 15 + 6 * i, 257)[0], 0) << "the control's colour, not white";
    }
    EXPECT_EQ(screen.Pixel(400 - 15 + 6 * 4 + 4, 257)[1], 0) << "5 px wide";
    TouchPoint in = {400, 240};
    bars.OnTouchDown(&in);
    Frame();
    EXPECT_EQ(screen.Pixel(400 - 15, 257), (std::array<int, 3>{255, 255, 255}));
    bars.OnTouchUp(&in);
    EXPECT_FALSE(bars.IsPressed());
}

TEST_F(SpectrumBarsTest, TheTouchRectangleGrowsTwentyAcrossAndThirtyUpAndDown) {
    // The control covers x 374-425, y 222-257.
    const struct {
        TouchPoint down, up;
        bool click;
    } taps[] = {
        {{400, 240}, {400, 240}, true},  {{354, 240}, {354, 240}, true},  {{445, 240}, {445, 240}, true},
        {{353, 240}, {353, 240}, false}, {{446, 240}, {446, 240}, false}, {{400, 192}, {400, 287}, true},
        {{400, 191}, {400, 240}, false}, {{400, 240}, {400, 288}, false}, {{400, 240}, {600, 240}, false},
    };
    for (const auto& t : taps)
        EXPECT_EQ(Tap(t.down, t.up), t.click)
            << t.down.x << "," << t.down.y << " -> " << t.up.x << "," << t.up.y;
    bars.SetVisible(FALSE, FALSE);
    EXPECT_FALSE(Tap({400, 240}, {400, 240})) << "hidden";
    bars.SetVisible(TRUE, FALSE);
    bars.SetEnable(FALSE);
    EXPECT_FALSE(Tap({400, 240}, {400, 240})) << "disabled";
}
