// The slider on a headless screen: values from touches and step buttons, what it reports, the
// thumb sized for scroll-bar use, the switch form and what it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FlatPictures.h"
#include "GlScreen.h"
#include "gui/ControlNotifyCode.h"
#include "gui/SliderGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "GuiTestSupport.h"
#include "velmora/Clock.h"

namespace {

// Drives sliders by touches, owner calls and drawn frames, then checks value, reports, geometry
// and pixels. Make sets up a slider whose notifications Record appends to the fixture's list as
// pairs of code and value, so a test can compare the whole sequence. Time comes from a manual
// clock and stands still until a test advances it, while held buttons and hiding are followed up
// by rendering frames. A test that loops over cases clears the list for each new slider.
struct Report {
    int code;
    int value;
    bool operator==(const Report&) const = default;
};

// The context pointer is the list handed to SetNotify and must outlive the slider. The control id
// and the last parameter are dropped.
void Record(int, int code, int wPara, LPARAM, void* pContext) {
    static_cast<std::vector<Report>*>(pContext)->push_back({code, wPara});
}

constexpr int kTrack = 500, kFill = 501, kThumb = 502;

SliderParams Params(int w, int h, int orientation, BOOL stepButtons = FALSE, BOOL switchMode = FALSE) {
    // Zeroing first means no texture ids and no options; tests set the fields they need on the
    // returned copy.
    SliderParams p = {};
    p.dwWidth = static_cast<DWORD>(w);
    p.dwHeight = static_cast<DWORD>(h);
    p.dwOrientation = static_cast<DWORD>(orientation);
    p.bStepButtons = stepButtons;
    p.bSwitchMode = switchMode;
    return p;
}

class SliderGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        // Long presses and the hiding of buttons depend on this clock, so they come due exactly
        // where a test advances it.
        velmora::Clock::UseManual(1000);
        for (int id : {80, 81, 82, 83})
            AddFlatPicture(textures, id, 32, 32, 255, 255, 255);
        AddFlatPicture(textures, 85, 64, 64, 0, 0, 255);
        AddFlatPicture(textures, 86, 64, 64, 0, 255, 255);
        AddFlatPicture(textures, kTrack, 64, 16, 0, 0, 255);
        AddFlatPicture(textures, kFill, 64, 16, 255, 0, 0);
        AddFlatPicture(textures, kThumb, 16, 16, 0, 255, 0);
    }
    // The clock is shared by the whole process, so the real one has to be put back for other
    // tests.
    void TearDown() override { velmora::Clock::UseReal(); }

    // A slider placed at the screen's centre, reporting into reports.
    void Make(CSliderGL& s, const SliderParams& p, int minimum = 0, int maximum = 100) {
        s.Initialize(7, nullptr, &p, &textures);
        s.SetRange(minimum, maximum);
        s.SetNotify(Record, &reports);
        // A horizontal slider with step buttons shifts itself left by 64 to make room, so asking
        // for 64 brings it to the centre. The vertical form stays where it is put.
        s.SetPos(p.bStepButtons && !CSliderScale::IsVertical(p.dwOrientation) ? 64.0f : 0.0f, 0.0f, 0.0f,
                 FALSE);
        // Starts at the lower end without a report, so a list cleared beforehand is still empty
        // when the test begins.
        s.SetValue(minimum, FALSE);
    }
    // Down and up at one point, with no move, no frame and no time between them.
    void Tap(CSliderGL& s, int x, int y) {
        TouchPoint pt{x, y};
        s.OnTouchDown(&pt);
        s.OnTouchUp(&pt);
    }
    // Repeated steps and the hiding of buttons need rendered frames, so n is also the number of
    // chances they get.
    void Frames(CSliderGL& s, int n) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            s.Render();
        }
    }

    GlScreen screen{800, 480};
    // Declared after the screen and so destroyed before it, while the screen the pictures were
    // made on still exists.
    CTexManagerGL textures{nullptr, nullptr};
    std::vector<Report> reports;
};

TEST_F(SliderGL, TouchSetsTheValueAndReleaseReportsIt) {
    // 200 x 20 at the centre: screen x 300 ... 500, y 230 ... 250; the thumb without a picture is
    // 64 long, so the value runs from x 332 to x 468.
    struct Case {
        // With a 64-pixel thumb on a 200-pixel track the centre can travel 136 pixels: x 400 is 68
        // of them, half the range, so 50. Vertical sliders grow upwards: y 172 is 136 above y 308
        // and gives 100. Touches outside the travel are clamped, as at x 303. The widened touch
        // area there still takes y 265, 15 pixels below the track.
        int orientation, w, h;
        int minimum, maximum;
        TouchPoint pt;
        int want;
    } cases[] = {
        {0, 200, 20, 0, 100, {400, 240}, 50},
        {0, 200, 20, 0, 100, {332, 240}, 0},
        {0, 200, 20, 0, 100, {468, 240}, 100},
        {0, 200, 20, 0, 100, {303, 265}, 0}, // the widened edge
        {1, 200, 20, -10, 10, {400, 240}, 0},
        {1, 200, 20, -10, 10, {468, 240}, 10},
        // 20 x 200: y 140 ... 340, the value from y 308 up to y 172.
        {2, 20, 200, 0, 100, {400, 172}, 100},
        {2, 20, 200, 0, 100, {400, 240}, 50},
        {3, 20, 200, -10, 10, {400, 240}, 0},
    };
    for (const Case& c : cases) {
        CSliderGL s;
        reports.clear();
        Make(s, Params(c.w, c.h, c.orientation), c.minimum, c.maximum);
        if (c.want == c.minimum)
            s.SetValue(c.minimum + 1, FALSE); // so that the touch changes it
        Tap(s, c.pt.x, c.pt.y);
        EXPECT_EQ(s.GetValue(), c.want)
            << "orientation " << c.orientation << " at " << c.pt.x << "," << c.pt.y;
        // Comparing the whole list also shows that the touch reports once, not at both down and
        // up.
        EXPECT_EQ(reports, (std::vector<Report>{{NOTIFY_VALUE_CHANGED, c.want}}))
            << "orientation " << c.orientation << " at " << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(SliderGL, TouchesOffTheTrackOrOnAHiddenSliderLeaveTheValue) {
    CSliderGL s;
    Make(s, Params(200, 20, 0));
    s.SetValue(30, FALSE);
    // This is 40 pixels above the track's upper edge at 230.
    Tap(s, 400, 190); // above the widened touch area
    s.SetVisible(FALSE, FALSE);
    Tap(s, 400, 240);
    // Shown again before it is disabled, so that the last tap is refused for being disabled and
    // not for being hidden.
    s.SetVisible(TRUE, FALSE);
    s.SetEnable(FALSE);
    Tap(s, 400, 240);
    EXPECT_EQ(s.GetValue(), 30);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SliderGL, DragReportsOnReleaseOrOnEveryMoveWhenAsked) {
    for (BOOL onMove : {FALSE, TRUE}) {
        CSliderGL s;
        reports.clear();
        Make(s, Params(200, 20, 0));
        s.SetNotifyOnMove(onMove);
        // This point stands for 0, the value the slider already has, so the touch down changes
        // nothing.
        TouchPoint pt{332, 240};
        s.OnTouchDown(&pt);
        // The points stand for 50, 50 and 100. Reported on release, the drag counts as one change
        // with its final value.
        for (int x : {400, 400, 468}) {
            pt.x = x;
            s.OnTouchMove(&pt);
        }
        s.OnTouchUp(&pt);
        std::vector<Report> want = {{NOTIFY_VALUE_CHANGED, 100}};
        if (onMove) // the repeated point changed nothing; the release has nothing left to tell
            want = {{NOTIFY_VALUE_CHANGED, 50}, {NOTIFY_VALUE_CHANGED, 100}};
        EXPECT_EQ(reports, want) << "notify on move " << onMove;
    }
}

TEST_F(SliderGL, OwnerValuesAreClampedAndNeverReported) {
    CSliderGL s;
    Make(s, Params(200, 20, 0));
    s.SetValue(150, FALSE);
    EXPECT_EQ(s.GetValue(), 100);
    s.SetValue(-3, FALSE);
    EXPECT_EQ(s.GetValue(), 0);
    // Also shows that the silent owner changes above are not caught up on by the next release.
    TouchPoint pt{332, 240}; // where the value already is
    s.OnTouchDown(&pt);
    s.OnTouchUp(&pt);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SliderGL, StepButtonsStepByOneAndSitBesideTheTrack) {
    CSliderGL s;
    Make(s, Params(200, 20, 0, TRUE));
    // Asked to sit at x 64, the slider makes room for the buttons: its centre is at the screen's.
    EXPECT_EQ(s.GetPosX(), 0.0f);
    // Half the track is 100 and half a button 32, which leaves a gap of 6 pixels.
    EXPECT_EQ(s.GetIncreaseButton().GetPosX(), 138.0f);
    EXPECT_EQ(s.GetDecreaseButton().GetPosX(), -138.0f);
    s.SetValue(50, FALSE);
    // The button centres in screen pixels: 400 + 138 and 400 - 138.
    TouchPoint up{538, 240}, down{262, 240};
    EXPECT_TRUE(s.HitTestStepUp(&up));
    EXPECT_TRUE(s.HitTestStepDown(&down));
    EXPECT_FALSE(s.HitTestStepUp(&down));
    Tap(s, up.x, up.y);
    Tap(s, up.x, up.y);
    Tap(s, down.x, down.y);
    EXPECT_EQ(s.GetValue(), 51);
    // Every tap is a use of its own and is reported with the value it reached, also the way back
    // to 51.
    EXPECT_EQ(reports, (std::vector<Report>{{5, 51}, {5, 52}, {5, 51}}));
    // At the end of the range a step changes nothing and reports nothing.
    s.SetValue(100, FALSE);
    // Removes the reports of the three taps, so that the empty list below speaks for the tap at
    // the maximum alone.
    reports.clear();
    Tap(s, up.x, up.y);
    EXPECT_EQ(s.GetValue(), 100);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SliderGL, VerticalStepButtonsSitAboveAndBelow) {
    CSliderGL s;
    Make(s, Params(20, 200, 2, TRUE));
    EXPECT_EQ(s.GetPosY(), 0.0f);
    // Half the track and half the button make 132, so the gap is 8 pixels here, against 6 beside a
    // horizontal track.
    EXPECT_EQ(s.GetIncreaseButton().GetPosY(), 140.0f);
    EXPECT_EQ(s.GetDecreaseButton().GetPosY(), -140.0f);
    int size[2];
    s.GetIncreaseButton().GetSize(size);
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 64);
}

TEST_F(SliderGL, AHeldStepButtonRepeatsOncePerDrawnFrameAndItsReleaseAddsNoStep) {
    CSliderGL s;
    Make(s, Params(200, 20, 0, TRUE));
    s.SetValue(10, FALSE);
    TouchPoint up{538, 240};
    s.OnTouchDown(&up);
    // The clock has not moved since the touch, so frames alone must not start the repeat.
    Frames(s, 3);
    EXPECT_EQ(s.GetValue(), 10) << "no repeat before the long press";
    EXPECT_FALSE(s.IsReady()) << "a pressed step button keeps frames coming";
    // Long enough to count as a long press. After that the number of frames decides, not the time:
    // four frames take 10 to 14.
    velmora::Clock::Advance(601);
    Frames(s, 4);
    EXPECT_EQ(s.GetValue(), 14);
    EXPECT_TRUE(reports.empty()) << "held steps are reported at the release";
    // A short tap steps when it is released; after a repeat that step must be left out, or the
    // value would end at 15.
    s.OnTouchUp(&up);
    EXPECT_EQ(s.GetValue(), 14);
    EXPECT_EQ(reports, (std::vector<Report>{{NOTIFY_VALUE_CHANGED, 14}}));
    // Frames after the release must not go on stepping.
    Frames(s, 2);
    EXPECT_EQ(s.GetValue(), 14);
    EXPECT_TRUE(s.IsReady());
}

TEST_F(SliderGL, HeldDecreaseRepeatsDownToTheMinimum) {
    CSliderGL s;
    Make(s, Params(200, 20, 0, TRUE));
    s.SetValue(2, FALSE);
    TouchPoint down{262, 240};
    s.OnTouchDown(&down);
    velmora::Clock::Advance(700);
    // Two frames reach 0 and the other three have to stay there. The release then gives a single
    // report with the final value.
    Frames(s, 5);
    s.OnTouchUp(&down);
    EXPECT_EQ(s.GetValue(), 0);
    EXPECT_EQ(reports, (std::vector<Report>{{NOTIFY_VALUE_CHANGED, 0}}));
}

TEST_F(SliderGL, AutoHiddenStepButtonsShowOnTouchAndHideFiveSecondsAfterLastUse) {
    CSliderGL s;
    Make(s, Params(200, 20, 0, TRUE));
    s.SetAutoHideStepButtons(TRUE);
    EXPECT_FALSE(s.GetIncreaseButton().IsVisible());
    // A touch on the track is enough to bring the buttons back.
    Tap(s, 400, 240);
    EXPECT_TRUE(s.GetIncreaseButton().IsVisible());
    EXPECT_TRUE(s.GetDecreaseButton().IsVisible());
    velmora::Clock::Advance(4000);
    Tap(s, 538, 240); // a step counts as use
    // Now 8 seconds after the first touch but 4 after the step. The buttons would be gone had the
    // step not started the delay again.
    velmora::Clock::Advance(4000);
    Frames(s, 1);
    EXPECT_TRUE(s.GetIncreaseButton().IsVisible());
    // This makes 5001 ms since the step. A frame is drawn before looking, to give the slider the
    // chance to act on the time.
    velmora::Clock::Advance(1001);
    Frames(s, 1);
    EXPECT_FALSE(s.GetIncreaseButton().IsVisible());
    EXPECT_FALSE(s.GetDecreaseButton().IsVisible());
    // Turning the option off shows the buttons at once, without a touch or a frame.
    s.SetAutoHideStepButtons(FALSE);
    EXPECT_TRUE(s.GetIncreaseButton().IsVisible());
}

// On a 200-pixel track a ratio of 0.05 gives 10 pixels, raised to 30 when the minimum is enforced.
// A ratio above 1 is cut to the whole track, so 1.5 gives 200 and not 300.
TEST_F(SliderGL, ThumbRatioSizesTheThumbToItsShareOfTheTrack) {
    struct Case {
        int orientation;
        float ratio;
        BOOL enforce;
        int wantLength;
    } cases[] = {
        {0, 0.05f, TRUE, 30},  {0, 0.05f, FALSE, 10}, {0, 0.5f, TRUE, 100},
        {0, 1.5f, FALSE, 200}, {2, 0.05f, TRUE, 30},  {2, 1.5f, TRUE, 200},
    };
    for (const Case& c : cases) {
        CSliderGL s;
        SliderParams p = Params(CSliderScale::IsVertical(c.orientation) ? 16 : 200,
                                CSliderScale::IsVertical(c.orientation) ? 200 : 16, c.orientation);
        p.idThumbTexture = kThumb;
        Make(s, p);
        s.SetThumbRatio(c.ratio, c.enforce);
        int scaled[2];
        s.GetThumb().GetScaledSize(scaled);
        // Index 0 is the width and 1 the height, so the index along the track swaps with the
        // orientation.
        EXPECT_EQ(scaled[CSliderScale::IsVertical(c.orientation) ? 1 : 0], c.wantLength)
            << "orientation " << c.orientation << " ratio " << c.ratio;
        EXPECT_EQ(scaled[CSliderScale::IsVertical(c.orientation) ? 0 : 1], 16)
            << "across the track unchanged";
    }
}

TEST_F(SliderGL, AScrollBarThumbStaysInsideTheTrackAndTakesTouches) {
    // A list's scroll bar: vertical, a quarter of the rows visible.
    CSliderGL s;
    SliderParams p = Params(16, 300, 2);
    p.idThumbTexture = kThumb;
    p.idTrackTexture = kTrack;
    Make(s, p, 0, 40);
    // A quarter of the 300-pixel track. The centre can go 150 - 37.5 = 112.5 either way, which
    // rounded down gives the -113 and 112 below.
    s.SetThumbRatio(0.25f, TRUE); // 75 px
    s.SetValue(0, FALSE);
    EXPECT_EQ(s.GetThumb().GetPosY(), -113.0f); // its lower edge at the track's
    s.SetValue(40, FALSE);
    EXPECT_EQ(s.GetThumb().GetPosY(), 112.0f); // its upper edge at the track's
    // Thumb-only touch: the track no longer takes touches, the thumb does.
    s.SetThumbOnlyTouch(TRUE);
    // The first point is on the track but 60 pixels below its middle, far from the thumb, which
    // now stands at the top. The second is the thumb's centre, with y turned from upwards to
    // downwards.
    TouchPoint onTrack{400, 300}, onThumb{400, 240 - 112};
    EXPECT_FALSE(s.HitTest(&onTrack));
    EXPECT_TRUE(s.HitTest(&onThumb));
}

TEST_F(SliderGL, SwitchSnapsToTheNearerEndOnRelease) {
    // In the range 0 to 10 a release at 4 falls back to 0, while 5, exactly half way, goes up to
    // 10.
    struct Case {
        int maximum;
        int value; // where the drag ends
        int want;
    } cases[] = {{10, 4, 0}, {10, 5, 10}, {10, 9, 10}, {1, 0, 1}};
    for (const Case& c : cases) {
        CSliderGL s;
        reports.clear();
        Make(s, Params(200, 20, 0, FALSE, TRUE), 0, c.maximum);
        s.SetValue(c.value, FALSE);
        // A release on the thumb where it stands leaves the value to the snap alone.
        TouchPoint pt{static_cast<int>(400 + s.GetThumb().GetPosX()), 240};
        s.OnTouchDown(&pt);
        // The touch down may read a slightly different value from the thumb's whole pixel, so the
        // value under test is put back before the release.
        s.SetValue(c.value, FALSE);
        s.OnTouchUp(&pt);
        EXPECT_EQ(s.GetValue(), c.want) << "0.." << c.maximum << " at " << c.value;
    }
}

TEST_F(SliderGL, SwitchTouchAreaIsNotWidened) {
    CSliderGL s;
    Make(s, Params(200, 20, 0, FALSE, TRUE), 0, 1);
    RECT touch, screenRect;
    // An ordinary slider takes touches beyond its edges, as the one at y 265 in the first test.
    // For a switch the touch area must end with the control.
    s.GetTouchRect(touch);
    s.GetScreenRect(screenRect);
    EXPECT_EQ(touch.left, screenRect.left);
    EXPECT_EQ(touch.top, screenRect.top);
    EXPECT_EQ(touch.bottom, screenRect.bottom);
}

TEST_F(SliderGL, FillIsCutAtTheThumbAndLeftOutForAnOffSwitch) {
    for (BOOL switchMode : {FALSE, TRUE}) {
        CSliderGL s;
        SliderParams p = Params(200, 16, 0, FALSE, switchMode);
        p.idTrackTexture = kTrack;
        p.idFillTexture = kFill;
        Make(s, p, 0, switchMode ? 1 : 100);
        // Without the thumb there is nothing on top of the bars where the pixels are read.
        s.SetShowThumb(FALSE);
        // An ordinary slider at half its range must show both colours; a switch at its off end
        // must show the track alone.
        s.SetValue(switchMode ? 0 : 50, FALSE);
        Frames(s, 1);
        // Blue track, red fill: red up to the thumb at the centre, blue beyond it.
        EXPECT_EQ(screen.Pixel(350, 240), (std::array<int, 3>{switchMode ? 0 : 255, 0, switchMode ? 255 : 0}))
            << "switch " << switchMode;
        EXPECT_EQ(screen.Pixel(450, 240), (std::array<int, 3>{0, 0, 255})) << "switch " << switchMode;
    }
}

TEST_F(SliderGL, WithoutATrackPictureFlatBarsShowTheValue) {
    CSliderGL s;
    SliderParams p = Params(200, 16, 0);
    p.bDefaultFillBar = TRUE;
    p.bDefaultRestBar = TRUE;
    Make(s, p);
    // With the thumb hidden the value runs over all 200 pixels instead of 136, so 25 lies at 300 +
    // 50 = 350.
    s.SetShowThumb(FALSE);
    s.SetValue(25, FALSE); // the thumb at x -50: screen 350
    Frames(s, 1);
    // Read 30 pixels before the thumb's place, and the next one 30 after it, so a pixel of
    // rounding at the cut does not matter.
    EXPECT_EQ(screen.Pixel(320, 240), (std::array<int, 3>{87, 181, 163})) << "fill up to the thumb";
    EXPECT_EQ(screen.Pixel(380, 240), (std::array<int, 3>{43, 61, 79})) << "rest beyond it";
    EXPECT_EQ(screen.Pixel(480, 240), (std::array<int, 3>{43, 61, 79}));
}

TEST_F(SliderGL, TheValueIsPrintedOnTheThumb) {
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    for (int value : {25, 75}) {
        CSliderGL s;
        SliderParams p = Params(200, 16, 0);
        // With track and thumb left out the text is all that is drawn, so the covered rectangle is
        // that of the digits.
        p.bHideTrack = TRUE;
        Make(s, p);
        s.SetShowThumb(FALSE);
        s.SetTextObject(&text);
        s.SetShowValue(TRUE);
        s.SetValue(value, FALSE);
        Frames(s, 1);
        RECT drawn = screen.Covered({0, 0, 0});
        // The middle of the hidden thumb, at 2 pixels per unit: 350 for 25 and 450 for 75.
        const int thumbX = 300 + 2 * value;
        EXPECT_LT(drawn.left, drawn.right) << value;
        // The digits need not fill their box evenly, so their middle may be up to 3 pixels off.
        EXPECT_LE(std::abs((drawn.left + drawn.right) / 2 - thumbX), 3) << value;
        EXPECT_LE(std::abs((drawn.top + drawn.bottom) / 2 - 240), 3) << value;
        // The text object is shared by both sliders and holds what was printed last.
        EXPECT_EQ(std::u16string(text.GetText()), value == 25 ? u"25" : u"75");
    }
}

TEST_F(SliderGL, TheValueIsPrintedAfterTheControlThatDrewTextLastIsGone) {
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    screen.BeginFrame();
    // The shared text object still names the deleted button as its parent. The slider has to put
    // itself there before it prints, without going through the old one.
    guitest::LeaveTextHangingFromADeletedButton(text);
    CSliderGL s;
    Make(s, Params(200, 16, 0));
    s.SetTextObject(&text);
    s.SetShowValue(TRUE);
    s.SetValue(40, FALSE);
    Frames(s, 1);
    EXPECT_EQ(std::u16string(text.GetText()), u"40");
    EXPECT_EQ(text.GetParent(), &s);
}

TEST_F(SliderGL, ADisabledSliderDrawsAtHalfBrightnessAndIsReady) {
    CSliderGL s;
    SliderParams p = Params(200, 16, 0);
    p.idTrackTexture = kTrack;
    Make(s, p);
    s.SetShowThumb(FALSE);
    s.SetEnable(FALSE);
    Frames(s, 1);
    EXPECT_EQ(s.GetBrightness(), 0.5f);
    std::array<int, 3> px = screen.Pixel(450, 240);
    // Half of the track's blue 255 is 127.5. There is no fill picture, so any point of the track
    // would do.
    EXPECT_NEAR(px[2], 128, 2);
    // A disabled slider has nothing left to animate and must not keep asking for frames.
    EXPECT_TRUE(s.IsReady());
}

} // namespace
