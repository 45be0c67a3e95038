// The clock on a headless screen: the hands' angles for the local time, editing fields on a
// snapshot, the arrows (held ones repeating per drawn frame) and writing the edited time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "DateTimes.h"
#include "FlatPictures.h"
#include "GlScreen.h"
#include "gui/ClockGL.h"
#include "gui/GuiTestSupport.h"
#include "gui/TexManagerGL.h"
#include "velmora/Clock.h"

namespace {

// Drives a whole clock control with touches and drawn frames, then compares its hands, captions
// and edited time with the system's local time. Hands and captions are read only after a frame has
// been drawn, since that brings them up to date. An edit starts with a tap on a field button,
// works on a copy of the time and ends by being applied or cancelled. Wall time moves only when a
// test advances the manual clock or sets the time, so even seconds compare exactly.
SYSTEMTIME At(int h, int m, int s) {
    return MakeTime(2026, 12, 21, h, m, s);
}

// Reads the system's time rather than the control's copy, which shows whether an edit was really
// written.
SYSTEMTIME Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}

// 500 x 400 at the screen's centre: the five buttons 100 x 80 at screen y 395, from x 200
// (decrement) through hours, minutes and seconds to 600 (increment). The manual clock holds the
// wall time still.
class ClockGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        // Comes before the start time is set, so that 3:30:00 stands still until a test advances
        // it.
        velmora::Clock::UseManual(1000);
        for (int id = 700; id < 708; ++id)
            AddFlatPicture(textures, id, 64, 64);
        SYSTEMTIME start = At(3, 30, 0);
        ASSERT_TRUE(SetLocalTime(&start));
    }
    // The manual mode is static state and outlives the fixture; left on, it would carry over into
    // later tests of the same process.
    void TearDown() override { velmora::Clock::UseReal(); }

    void Make(CClockGL& c, BOOL displayOnly = FALSE) {
        ClockStyle style = {500, 400, displayOnly, 700, 701,          702,          703,
                            704, 705, 706,         707, {1, 1, 1, 1}, {0, 0, 0, 1}, 1.0f};
        ASSERT_TRUE(c.Initialize(5, nullptr, &style, &textures, nullptr));
        c.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    }
    // Arrow repeats, captions and hands follow drawn frames, so n is a number of steps and not a
    // length of time.
    void Frames(CClockGL& c, int n) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            c.Render();
        }
    }
    // No frame is drawn between down and up, so a tap on an arrow makes one step and cannot start
    // the repeat.
    void Tap(CClockGL& c, TouchPoint pt) {
        c.OnTouchDown(&pt);
        c.OnTouchUp(&pt);
    }
    static float Rotation(CImageGL& hand) {
        TransformGL tf;
        hand.GetTransform(tf);
        return tf.fRotateZ;
    }

    // These are screen points. The face point is the screen's centre, well above the button row,
    // so a tap there meets no button.
    const TouchPoint kDecrement{200, 395}, kHours{300, 395}, kMinutes{400, 395}, kSeconds{500, 395},
        kIncrement{600, 395}, kFace{400, 240};
    guitest::TempRoot root; // the clock set here is kept by this root alone
    // Members are destroyed in reverse order: the textures go first, then the screen, then the
    // root.
    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
};

TEST_F(ClockGL, WithoutAStyleInitializeFails) {
    CClockGL c;
    EXPECT_FALSE(c.Initialize(5, nullptr, nullptr, &textures, nullptr));
}

TEST_F(ClockGL, HandsShowTheLocalTime) {
    // Angles are negative because the hands turn clockwise. At 21:15:30 the hour hand is at 9 x 30
    // + 15.5 x 0.5 = 277.75 degrees, the minute hand at 15 x 6 + 30 x 0.1 = 93 and the second hand
    // at 30 x 6 = 180.
    struct Case {
        SYSTEMTIME t;
        float hour, minute, second;
    } cases[] = {{At(3, 30, 0), -105.0f, -180.0f, 0.0f},
                 {At(12, 0, 0), 0.0f, 0.0f, 0.0f},
                 {At(21, 15, 30), -277.75f, -93.0f, -180.0f}};
    for (const Case& k : cases) {
        CClockGL c;
        Make(c, TRUE);
        // Set after the clock was built, so the hands can match only if drawing reads the time
        // afresh.
        ASSERT_TRUE(SetLocalTime(&k.t));
        Frames(c, 1);
        EXPECT_FLOAT_EQ(Rotation(c.GetHourHand()), k.hour) << k.t.wHour << ":" << k.t.wMinute;
        EXPECT_FLOAT_EQ(Rotation(c.GetMinuteHand()), k.minute) << k.t.wHour << ":" << k.t.wMinute;
        EXPECT_FLOAT_EQ(Rotation(c.GetSecondHand()), k.second) << k.t.wHour << ":" << k.t.wMinute;
        Frames(c, 2); // the size set at start holds it for two frames
        EXPECT_TRUE(c.IsReady()) << "a clock that only shows asks for no frames";
    }
}

TEST_F(ClockGL, EditingFieldsOnASnapshotAndApplyingWritesTheTime) {
    CClockGL c;
    Make(c);
    Tap(c, kMinutes);
    EXPECT_EQ(c.GetEditField(), 2);
    EXPECT_EQ(c.GetMinuteButton().GetStatus(), 2);
    EXPECT_FALSE(c.IsReady()) << "frames keep coming while editing";
    Frames(c, 1);
    EXPECT_TRUE(c.GetIncrementButton().IsVisible());
    // The snapshot does not run on while edited.
    SYSTEMTIME later = At(4, 0, 0);
    // Moves the system to 4:00 while the edit still holds 3:30. Two steps down must then give
    // 3:28; a fresh reading would give 4:58.
    ASSERT_TRUE(SetLocalTime(&later));
    Tap(c, kDecrement);
    Tap(c, kDecrement);
    EXPECT_EQ(c.GetEditedTime().wMinute, 28);
    EXPECT_EQ(c.GetEditedTime().wHour, 3);
    Frames(c, 1);
    // 28 minutes x 6 degrees = 168, while the system's 4:00 would put this hand at 0.
    EXPECT_FLOAT_EQ(Rotation(c.GetMinuteHand()), -168.0f) << "the hands show the snapshot";
    // Another field: the same snapshot.
    Tap(c, kHours);
    EXPECT_EQ(c.GetEditField(), 3);
    EXPECT_EQ(c.GetHourButton().GetStatus(), 2);
    EXPECT_EQ(c.GetMinuteButton().GetStatus(), 0);
    // The hour steps from the snapshot's 3 to 4. Had the change of field taken a new snapshot, the
    // result would be 5:00 and the minute edit would be lost.
    Tap(c, kIncrement);
    EXPECT_EQ(c.GetEditedTime().wHour, 4);
    EXPECT_EQ(c.GetEditedTime().wMinute, 28);
    // A tap on the face commits the edit.
    Tap(c, kFace);
    EXPECT_EQ(c.GetEditField(), 0);
    EXPECT_EQ(c.GetHourButton().GetStatus(), 0);
    SYSTEMTIME now = Now();
    EXPECT_EQ(now.wHour, 4);
    EXPECT_EQ(now.wMinute, 28);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wDay, 21);
    Frames(c, 1);
    EXPECT_FALSE(c.GetIncrementButton().IsVisible());
    EXPECT_TRUE(c.IsReady());
}

// OK without a change used to write the frozen snapshot, setting the clock back by the edit's length;
// a cancelled edit was written by the next tap beside the buttons.
TEST_F(ClockGL, AnEditLeftAsItWasOrCancelledWritesNothing) {
    CClockGL c;
    Make(c);
    Tap(c, kMinutes);
    Tap(c, kIncrement);
    Tap(c, kDecrement); // back to the snapshot's minute
    velmora::Clock::Advance(20000);
    // The minute went 30, 31, 30, so the edit equals its snapshot and nothing is written. Writing
    // it would put the seconds back to 0 instead of the 20 that have passed.
    c.ApplyTime();
    EXPECT_EQ(c.GetEditField(), 0);
    EXPECT_EQ(Now().wMinute, 30);
    EXPECT_EQ(Now().wSecond, 20) << "the clock ran on through the edit";
    Tap(c, kHours);
    Tap(c, kIncrement);
    c.CancelEdit();
    EXPECT_EQ(c.GetEditField(), 0);
    EXPECT_TRUE(c.IsReady());
    // The same tap commits a running edit. After the cancel there is none, so the stepped hour 4
    // must not reach the system.
    Tap(c, kFace);
    EXPECT_EQ(Now().wHour, 3) << "the cancelled edit stays unwritten";
    EXPECT_EQ(Now().wSecond, 20);
}

TEST_F(ClockGL, MinutesWrapWithoutCarryingIntoTheHour) {
    SYSTEMTIME start = At(10, 0, 5);
    ASSERT_TRUE(SetLocalTime(&start));
    CClockGL c;
    Make(c);
    Tap(c, kMinutes);
    // One step down from 10:00:05 gives 10:59:05, not 9:59:05: each field wraps on its own.
    Tap(c, kDecrement);
    c.ApplyTime();
    SYSTEMTIME now = Now();
    EXPECT_EQ(now.wHour, 10);
    EXPECT_EQ(now.wMinute, 59);
    EXPECT_EQ(now.wSecond, 5);
}

TEST_F(ClockGL, AHeldArrowStepsOncePerDrawnFrameAndItsReleaseAddsNoStep) {
    CClockGL c;
    Make(c);
    Tap(c, kSeconds); // 0 seconds
    Frames(c, 1);
    c.OnTouchDown(&kIncrement);
    Frames(c, 2);
    EXPECT_EQ(c.GetEditedTime().wSecond, 0) << "no repeat before the long press";
    // The manual clock stood still during the two frames above, so this jump alone carries the
    // hold past the long press. From here each frame adds one second, five in all.
    velmora::Clock::Advance(601);
    Frames(c, 5);
    EXPECT_EQ(c.GetEditedTime().wSecond, 5);
    // After a repeat the release must not count as a click, or the field would show 6.
    c.OnTouchUp(&kIncrement);
    EXPECT_EQ(c.GetEditedTime().wSecond, 5);
    Frames(c, 2);
    EXPECT_EQ(c.GetEditedTime().wSecond, 5);
}

TEST_F(ClockGL, ArrowsWithoutAnEditChangeNothing) {
    CClockGL c;
    Make(c);
    // With no field chosen there is no snapshot to step, so both the edit state and the system's
    // minute stay as they were.
    Tap(c, kIncrement);
    EXPECT_EQ(c.GetEditField(), 0);
    EXPECT_EQ(Now().wMinute, 30);
}

TEST_F(ClockGL, ADisplayOnlyClockIgnoresTouchesAndApply) {
    CClockGL c;
    Make(c, TRUE);
    EXPECT_FALSE(c.IsEditable());
    Tap(c, kHours);
    EXPECT_EQ(c.GetEditField(), 0);
    // Applying has to be refused by the clock itself, since a caller can reach it without any
    // touch.
    c.ApplyTime();
    EXPECT_EQ(Now().wHour, 3);
    EXPECT_EQ(Now().wMinute, 30);
}

TEST_F(ClockGL, FieldButtonsShowTheShownTime) {
    // Without settings the hours take the 12-hour form.
    struct Case {
        SYSTEMTIME t;
        std::u16string hours, minutes, seconds;
    } cases[] = {{At(0, 5, 9), u"AM 12", u"05", u"09"}, {At(13, 59, 0), u"PM 01", u"59", u"00"}};
    for (const Case& k : cases) {
        CClockGL c;
        Make(c);
        ASSERT_TRUE(SetLocalTime(&k.t));
        // Captions are filled while drawing. Hour 0 becomes 12 with AM, 13 becomes 01 with PM, and
        // minutes and seconds keep two digits.
        Frames(c, 1);
        ASSERT_NE(c.GetHourButton().GetCaption(), nullptr);
        EXPECT_EQ(std::u16string(c.GetHourButton().GetCaption()), k.hours);
        EXPECT_EQ(std::u16string(c.GetMinuteButton().GetCaption()), k.minutes);
        EXPECT_EQ(std::u16string(c.GetSecondButton().GetCaption()), k.seconds);
    }
}

TEST_F(ClockGL, TheHoursFollowTheTimeModeOfTheSettings) {
    struct Case {
        int hour;
        DWORD mode;
        std::u16string want;
    } cases[] = {{0, 2, u"00"}, {13, 2, u"13"}, {0, 1, u"AM 12"}, {12, 1, u"PM 12"}, {13, 0, u"PM 01"}};
    // Declared before the manager that is given its address, so it is destroyed after it. The
    // clock gets the time mode by way of that manager.
    CAppConfig config;
    CTexManagerGL withSettings(nullptr, &config);
    for (const Case& k : cases) {
        config.GetData().idTimeMode = k.mode;
        CClockGL c;
        // The picture ids are all 0 here: the captions do not depend on the clock having pictures.
        ClockStyle style = {500, 400, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, {1, 1, 1, 1}, {0, 0, 0, 1}, 1.0f};
        ASSERT_TRUE(c.Initialize(5, nullptr, &style, &withSettings, nullptr));
        SYSTEMTIME t = At(k.hour, 5, 0);
        ASSERT_TRUE(SetLocalTime(&t));
        Frames(c, 1);
        ASSERT_NE(c.GetHourButton().GetCaption(), nullptr);
        EXPECT_EQ(std::u16string(c.GetHourButton().GetCaption()), k.want) << k.hour << " mode " << k.mode;
    }
}

} // namespace
