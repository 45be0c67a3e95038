// CButtonGL on a headless GL ES screen with the manual clock: the notifications a finger causes, the
// state pictures and their stretching, the caption and its buffers, drawn and read back.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "GlScreen.h"
#include "gui/ButtonGL.h"
#include "gui/ControlNotifyCode.h"
#include "gui/GuiTestSupport.h"
#include "gui/TextGL.h"
#include "PictureTestSupport.h"
#include "TestControls.h"
#include "TextureTestSupport.h"
#include "velmora/Clock.h"

namespace {

using guitest::Rgb;

using guitest::kBlack;
using guitest::kBlue;
using guitest::kGreen;
using guitest::kRed;
using guitest::kYellow;
// The middle of the 240 x 200 screen, where a button at position 0, 0 is centred.
constexpr int kCentreX = 120, kCentreY = 100;

// Keeps the message alone, in order of arrival. The context has to be the vector passed to
// SetNotify, since it is cast back without a check.
void Record(int, int wMsg, int, LPARAM, void* pContext) {
    static_cast<std::vector<int>*>(pContext)->push_back(wMsg);
}

// Members are destroyed in reverse order, so text and textures go while the screen still exists.
// Buttons are locals of the tests and go before all of them, so the texture, text and codes
// pointers they were given stay valid for them.
class ButtonGL : public ::testing::Test {
protected:
    guitest::TempRoot root;
    GlScreen screen{240, 200};
    guitest::TextureStore textures;
    CTextGL text;
    std::vector<int> codes;

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        // From here time moves only by Clock::Advance, which lets the tests stand exactly on the
        // 600 ms limit.
        velmora::Clock::UseManual(10000);
        ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    }

    // A button of one flat up picture, reporting to codes.
    void MakeButton(CButtonGL& button, int w, int h, Rgb c = kRed) {
        // A fatal failure in a helper leaves the helper alone, not the test that called it; the
        // test then goes on with a button that has no notification set.
        ASSERT_TRUE(button.Initialize(5, nullptr, textures.Flat(w, h, c)));
        button.SetNotify(Record, &codes);
        button.SetTextObject(&text);
    }
    // A black button of w x h with a red caption.
    void MakeCaptionButton(CButtonGL& button, int w, int h, int alignment, const WCHAR* caption) {
        // Black equals the background and the caption is pure red, so Ink finds the caption and
        // nothing of the button.
        MakeButton(button, w, h, kBlack);
        const float red[4] = {1, 0, 0, 1};
        button.SetCaptionColor(red, nullptr);
        button.SetCaptionAlign(alignment);
        button.SetCaption(caption);
    }
    void Draw(CButtonGL& button, int frames = 1) {
        // The screen is cleared for each frame, so only the last one can be read back. The count
        // still matters, because animations and the check for a long hold advance with drawing.
        for (int i = 0; i < frames; ++i) {
            screen.BeginFrame();
            button.Render();
        }
    }
    // A finger on the button's centre.
    BOOL PressCentre(CButtonGL& button) {
        TouchPoint pt = {kCentreX, kCentreY};
        return button.OnTouchDown(&pt);
    }
    Rgb Centre() const { return screen.Pixel(kCentreX, kCentreY); }
    // The box of pixels whose red is above a threshold.
    RECT Ink(int threshold = 100) const {
        // Starts inside out, so the first pixel found sets all four sides. If none is found, right
        // stays 0 and left stays greater than right; the tests use both to tell an empty box.
        RECT rc = {screen.Width(), screen.Height(), 0, 0};
        for (int y = 0; y < screen.Height(); ++y) {
            for (int x = 0; x < screen.Width(); ++x) {
                if (screen.Pixel(x, y)[0] <= threshold)
                    continue;
                rc.left = std::min<LONG>(rc.left, x);
                rc.top = std::min<LONG>(rc.top, y);
                // Right and bottom are exclusive, hence the + 1.
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
        }
        return rc;
    }
};

TouchPoint At(int x, int y) {
    return TouchPoint{x, y};
}

// What a finger does: touch down or up at a point, time passing, frames drawn.
struct Step {
    // a and b are a point for kDown and kUp. kWait takes milliseconds in a, kDraw a number of
    // frames, and both leave b at 0.
    enum Kind { kDown, kUp, kWait, kDraw } kind;
    int a = 0;
    int b = 0;
};

Step Down(int x = kCentreX, int y = kCentreY) {
    return {Step::kDown, x, y};
}
Step Up(int x = kCentreX, int y = kCentreY) {
    return {Step::kUp, x, y};
}
Step Wait(int ms) {
    return {Step::kWait, ms, 0};
}
Step Frames(int n) {
    return {Step::kDraw, n, 0};
}

// Bits to be combined. Masking one out yields its own value, such as 4 for kLong, which is fine
// for a BOOL parameter that is merely tested for being non-zero.
enum Flags { kPress = 1, kRelease = 2, kLong = 4, kRepeat = 8 };

// The flags say what the owner switched on. The expected codes must match in number and order, so
// an extra notification fails as well.
struct Gesture {
    const char* name;
    int flags;
    std::vector<Step> steps;
    std::vector<int> expected;
};

// Two limits decide between click and release: moving 50 pixels or more, and being held for more
// than 600 ms. The cases stand on both sides of each, 49 and 50, 600 and 601. The hold is noticed
// while drawing, so 700 ms without a frame still end in a click. Once it has been noticed the
// click is lost, whether or not anyone asked for a long press. With auto-repeat and long press
// both on, only the repeats are sent.
TEST_F(ButtonGL, FingersBecomeTheNotificationsTheOwnerAskedFor) {
    // The button spans x 60-180 and y 45-155 around the centre (120, 100).
    const Gesture gestures[] = {
        {"tap", 0, {Down(), Up()}, {NOTIFY_CLICK}},
        {"tap with press notified", kPress, {Down(), Up()}, {NOTIFY_PRESSED, NOTIFY_CLICK}},
        {"49 px across is still a click", kRelease, {Down(), Up(kCentreX + 49)}, {NOTIFY_CLICK}},
        {"50 px across is no click", kRelease, {Down(), Up(kCentreX + 50)}, {NOTIFY_RELEASED}},
        {"50 px down is no click", kRelease, {Down(120, 50), Up(120, 100)}, {NOTIFY_RELEASED}},
        {"49 px down is a click", kRelease, {Down(120, 50), Up(120, 99)}, {NOTIFY_CLICK}},
        {"moved away without release notified", 0, {Down(), Up(kCentreX - 50)}, {}},
        {"released outside", kRelease, {Down(), Up(230, 100)}, {NOTIFY_RELEASED}},
        {"held exactly 600 ms", kLong, {Down(), Wait(600), Frames(2), Up()}, {NOTIFY_CLICK}},
        {"long press once, then no click",
         kLong | kRelease,
         {Down(), Wait(601), Frames(3), Up()},
         {NOTIFY_LONG_PRESS, NOTIFY_RELEASED}},
        {"held long without long press: no click either", 0, {Down(), Wait(601), Frames(1), Up()}, {}},
        {"held long but never drawn", kLong, {Down(), Wait(700), Up()}, {NOTIFY_CLICK}},
        {"auto-repeat on every drawn frame",
         kRepeat,
         {Down(), Wait(601), Frames(3), Up()},
         {NOTIFY_AUTO_REPEAT, NOTIFY_AUTO_REPEAT, NOTIFY_AUTO_REPEAT}},
        {"auto-repeat waits 600 ms", kRepeat, {Down(), Wait(600), Frames(2), Up()}, {NOTIFY_CLICK}},
        {"auto-repeat before long press",
         kRepeat | kLong,
         {Down(), Wait(601), Frames(2), Up()},
         {NOTIFY_AUTO_REPEAT, NOTIFY_AUTO_REPEAT}},
        {"a touch that misses", kPress | kRelease, {Down(5, 5), Up(5, 5)}, {}},
        {"a release without a press", kRelease, {Up()}, {}},
        {"a held button let go with a zero point", kRelease, {Down(), Up(0, 0)}, {NOTIFY_RELEASED}},
        {"a second press starts afresh",
         kLong,
         {Down(), Wait(601), Frames(1), Up(), Down(), Up()},
         {NOTIFY_LONG_PRESS, NOTIFY_CLICK}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // The recorder belongs to the fixture, so it is emptied for each gesture. The clock is not
        // set back, which does no harm because holding is measured from the press.
        codes.clear();
        CButtonGL button;
        MakeButton(button, 120, 110);
        button.EnableNotifyPress(g.flags & kPress);
        button.EnableNotifyRelease(g.flags & kRelease);
        button.EnableLongPress(g.flags & kLong);
        button.SetAutoRepeat(g.flags & kRepeat);
        for (const Step& s : g.steps) {
            // Built for every step but used by the two touch kinds alone; for a wait or a draw its
            // numbers mean nothing.
            TouchPoint pt = At(s.a, s.b);
            if (s.kind == Step::kDown)
                button.OnTouchDown(&pt);
            else if (s.kind == Step::kUp)
                button.OnTouchUp(&pt);
            else if (s.kind == Step::kWait)
                velmora::Clock::Advance(static_cast<uint64_t>(s.a));
            else
                Draw(button, s.a);
        }
        EXPECT_EQ(codes, g.expected);
        // However the gesture ended, the button must not be left looking pressed.
        EXPECT_EQ(button.GetStatus(), CButtonGL::kNormal);
    }
}

TEST_F(ButtonGL, ANullReleaseLetsGoOfAHeldButton) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.EnableNotifyRelease(TRUE);
    ASSERT_TRUE(PressCentre(button));
    // Without a point there is no place to test, so the release can never be a click. FALSE is
    // returned although the button was let go and its owner told.
    EXPECT_FALSE(button.OnTouchUp(nullptr));
    EXPECT_EQ(codes, std::vector<int>{NOTIFY_RELEASED});
    EXPECT_EQ(button.GetStatus(), CButtonGL::kNormal);
    EXPECT_FALSE(button.IsTouched());
}

TEST_F(ButtonGL, AButtonThatIsNotDrawnSendsNoLongPressUntilDrawnAgain) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.EnableLongPress(TRUE);
    ASSERT_TRUE(PressCentre(button));
    velmora::Clock::Advance(700);
    // The hold is already past 600 ms here, so a long press is due in every frame that follows.
    // Being off the 240-pixel screen and having drawing switched off each have to keep it back.
    button.SetPos(400.0f, 0.0f, 0.0f, FALSE); // off the screen
    Draw(button, 3);
    button.SetDrawEnable(FALSE);
    button.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    Draw(button, 3);
    EXPECT_TRUE(codes.empty());
    button.SetDrawEnable(TRUE);
    Draw(button);
    // The long press was put off, not dropped: the first frame really drawn sends it.
    EXPECT_EQ(codes, std::vector<int>{NOTIFY_LONG_PRESS});
    EXPECT_TRUE(button.IsLongPressed());
    // Counted from the press, so the time spent undrawn is included.
    EXPECT_EQ(button.GetHeldTime(), 700u);
}

TEST_F(ButtonGL, ADisabledButtonTakesNoTouchAndDrawsAtHalfBrightness) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.EnableNotifyPress(TRUE);
    button.SetEnable(FALSE);
    TouchPoint pt = At(kCentreX, kCentreY);
    EXPECT_FALSE(button.OnTouchDown(&pt));
    // No press was taken, so there is nothing to release.
    EXPECT_FALSE(button.OnTouchUp(&pt));
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(button.GetBrightness(), 0.5f);
    Draw(button);
    // Half of 255 is 127.5, and rounding may differ, hence the tolerance of 2.
    EXPECT_TRUE(guitest::Near(Centre(), {128, 0, 0}, 2)) << guitest::Describe(Centre());
    button.SetEnable(TRUE);
    EXPECT_EQ(button.GetBrightness(), 1.0f);
    Draw(button);
    EXPECT_EQ(Centre(), kRed);
}

// The last picture passed to Initialize belongs to the status kInactive, which SetEnable does not
// bring up: the disabled button shows its red up picture at half, not the green one.
TEST_F(ButtonGL, WithAnInactivePictureDisablingKeepsTheBrightnessButDrawsAtHalf) {
    CButtonGL button;
    ASSERT_TRUE(button.Initialize(1, nullptr, textures.Flat(80, 40, kRed), nullptr, nullptr, nullptr, nullptr,
                                  nullptr, textures.Flat(80, 40, kGreen)));
    button.SetEnable(FALSE);
    EXPECT_EQ(button.GetBrightness(), 1.0f);
    Draw(button);
    EXPECT_TRUE(guitest::Near(Centre(), {128, 0, 0}, 2)) << guitest::Describe(Centre());
}

TEST_F(ButtonGL, APressedButtonDisabledStopsRepeating) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.SetAutoRepeat(TRUE);
    ASSERT_TRUE(PressCentre(button));
    velmora::Clock::Advance(601);
    // Past 600 ms this frame sends one repeat. The two frames after disabling must add none,
    // though the finger was never lifted.
    Draw(button);
    button.SetEnable(FALSE);
    Draw(button, 2);
    EXPECT_EQ(codes, std::vector<int>{NOTIFY_AUTO_REPEAT});
}

// IsReady is false while holding the finger can still cause a notification. A long press is sent
// once, so the button is ready again after it; auto-repeat never runs out as long as the finger
// rests. With no callback there is nobody to send to, so the flags make no difference.
TEST_F(ButtonGL, WhileAFingerRestsWithSomethingToSendTheButtonIsNotReady) {
    struct Case {
        const char* name;
        int flags;
        bool callback;
        bool readyBefore600; // held, drawn, before the long press is due
        bool readyAfter;     // held and drawn past 600 ms
    };
    const Case cases[] = {
        {"auto-repeat", kRepeat, true, false, false},
        {"long press", kLong, true, false, true},
        {"plain", 0, true, true, true},
        {"no owner to tell", kRepeat | kLong, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonGL button;
        MakeButton(button, 80, 40);
        // Removes the callback that MakeButton has just set.
        if (!c.callback)
            button.SetNotify(nullptr, nullptr);
        button.EnableLongPress(c.flags & kLong);
        button.SetAutoRepeat(c.flags & kRepeat);
        Draw(button, 2);
        EXPECT_TRUE(button.IsReady());
        TouchPoint pt = At(kCentreX, kCentreY);
        ASSERT_TRUE(button.OnTouchDown(&pt));
        Draw(button, 2);
        // A BOOL may be any non-zero number, so it is turned into a bool before being compared
        // with one.
        EXPECT_EQ(bool(button.IsReady()), c.readyBefore600);
        velmora::Clock::Advance(601);
        Draw(button, 2);
        EXPECT_EQ(bool(button.IsReady()), c.readyAfter);
        button.OnTouchUp(&pt);
        Draw(button, 2);
        EXPECT_TRUE(button.IsReady());
    }
}

// With the bounce on, the release starts an animation that advances by drawn frames, and the click
// follows when it ends. Here that lies between the 10th and the 20th frame after the release.
TEST_F(ButtonGL, ABounceHoldsTheClickBackUntilItHasPlayed) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.SetBounceEffect(TRUE);
    TouchPoint pt = At(kCentreX, kCentreY);
    ASSERT_TRUE(button.OnTouchDown(&pt));
    ASSERT_TRUE(button.OnTouchUp(&pt));
    EXPECT_TRUE(codes.empty());
    // Not ready although the finger is gone, because the click is still to come and needs further
    // frames.
    EXPECT_FALSE(button.IsReady());
    Draw(button, 6);
    TransformGL tf;
    button.GetTransform(tf);
    // Only the width is stretched at this point. Frame 6 has to show the keyframe's exact value,
    // so changing the timing of the bounce breaks this check.
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.2f); // the middle keyframe
    EXPECT_FLOAT_EQ(tf.fScaleY, 1.0f);
    Draw(button, 4);
    EXPECT_TRUE(codes.empty());
    Draw(button, 10);
    EXPECT_EQ(codes, std::vector<int>{NOTIFY_CLICK});
    EXPECT_EQ(button.GetStatus(), CButtonGL::kNormal);
    button.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.0f);
    EXPECT_TRUE(button.IsReady());
}

// A press covers the selected status for a while but does not replace it. Setting the status
// during the press is ignored, so the release returns to what was there before, and the click is
// still sent.
TEST_F(ButtonGL, ASelectedButtonReturnsToSelectedAfterAPress) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.SetStatus(CButtonGL::kSelected);
    EXPECT_TRUE(button.IsSelected());
    TouchPoint pt = At(kCentreX, kCentreY);
    ASSERT_TRUE(button.OnTouchDown(&pt));
    EXPECT_EQ(button.GetStatus(), CButtonGL::kPressed);
    button.SetStatus(CButtonGL::kNormal); // ignored while the finger rests
    EXPECT_EQ(button.GetStatus(), CButtonGL::kPressed);
    ASSERT_TRUE(button.OnTouchUp(&pt));
    EXPECT_EQ(button.GetStatus(), CButtonGL::kSelected);
    EXPECT_EQ(codes, std::vector<int>{NOTIFY_CLICK});
    // The same call that was ignored during the press takes effect once the finger is gone.
    button.SetStatus(CButtonGL::kNormal);
    EXPECT_FALSE(button.IsSelected());
}

// The enlargement adds 0.2 to both scales and does not multiply them: 2.0 becomes 2.2, not 2.4.
// The release must restore the scales set by the owner, not 1.0.
TEST_F(ButtonGL, APressWithoutADownPictureEnlargesTheButton) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    button.SetScale(2.0f, 1.0f, 1.0f, FALSE);
    TouchPoint pt = At(kCentreX, kCentreY);
    ASSERT_TRUE(button.OnTouchDown(&pt));
    TransformGL tf;
    button.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 2.2f);
    EXPECT_FLOAT_EQ(tf.fScaleY, 1.2f);
    ASSERT_TRUE(button.OnTouchUp(&pt));
    button.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 2.0f);
    EXPECT_FLOAT_EQ(tf.fScaleY, 1.0f);
}

// The scale widens the area about the button's centre: 80 * 1.5 = 120 gives x 60 to 180, and 40 *
// 2 = 80 gives y 60 to 140. A touch rect is in screen coordinates and replaces the button's own
// area, so even the centre then misses. Left and top count as inside, right and bottom do not.
TEST_F(ButtonGL, TheTouchAreaGrowsByTheTouchScaleOrIsTheTouchRect) {
    struct Case {
        const char* name;
        float sx, sy;            // 0: no touch scale
        RECT rect;               // empty: no touch rect
        std::vector<POINT> hits; // the button spans x 80-160, y 80-120
        std::vector<POINT> misses;
    };
    const Case cases[] = {
        {"own rectangle", 0, 0, {}, {{80, 80}, {159, 119}}, {{79, 100}, {160, 100}, {120, 120}}},
        {"scaled 1.5 x 2",
         1.5f,
         2.0f,
         {},
         {{60, 100}, {179, 100}, {120, 60}, {120, 139}},
         {{59, 100}, {180, 100}}},
        {"touch rect", 0, 0, {0, 0, 10, 10}, {{0, 0}, {9, 9}}, {{10, 10}, {120, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonGL button;
        MakeButton(button, 80, 40);
        if (c.sx != 0)
            button.SetTouchScale(c.sx, c.sy);
        if (c.rect.right)
            button.SetTouchRect(&c.rect);
        for (POINT p : c.hits) {
            TouchPoint pt = At(p.x, p.y);
            EXPECT_TRUE(button.HitTest(&pt)) << p.x << "," << p.y;
        }
        for (POINT p : c.misses) {
            TouchPoint pt = At(p.x, p.y);
            EXPECT_FALSE(button.HitTest(&pt)) << p.x << "," << p.y;
        }
        // A hidden button takes no touch, even at a point that has just hit.
        button.SetVisible(FALSE, FALSE);
        TouchPoint first = At(c.hits[0].x, c.hits[0].y);
        EXPECT_FALSE(button.HitTest(&first));
    }
}

// The touches go to the panel, which passes them on to the button. The button's notification comes
// back through ForwardToPanel and is recorded with the button's number.
TEST_F(ButtonGL, ATapThroughAPanelReachesItsHandler) {
    CTestPanel panel;
    panel.Initialize(0x10000, nullptr, nullptr, &text, nullptr, nullptr, nullptr, nullptr, 0);
    CButtonGL button;
    ASSERT_TRUE(button.Initialize(42, &panel, textures.Flat(80, 40, kRed)));
    button.SetNotify(ForwardToPanel, &panel);
    TouchPoint pt = At(kCentreX, kCentreY);
    EXPECT_TRUE(panel.OnTouchDown(&pt));
    // The button ends at x 160, so x 180 is outside. This first press must leave neither a message
    // nor a held button, or the second press would not yield exactly one click.
    TouchPoint away = At(kCentreX + 60, kCentreY);
    panel.OnTouchUp(&away); // released outside: no click
    panel.OnTouchDown(&pt);
    panel.OnTouchUp(&pt);
    EXPECT_EQ(panel.messages, (std::vector<ControlMessage>{{42, NOTIFY_CLICK}}));
}

TEST_F(ButtonGL, InitializeWithoutAnUpPictureLeavesTheDefaultButton) {
    CButtonGL button;
    // An up picture is required. The refused call still sets the number, but leaves the size at 64
    // x 64 and does not take the down picture that came with it.
    EXPECT_FALSE(button.Initialize(3, nullptr, nullptr, nullptr, textures.Flat(10, 10, kRed)));
    EXPECT_EQ(button.GetID(), 3);
    int size[2] = {};
    button.GetSize(size);
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 64);
    EXPECT_FALSE(button.HasImage());
    EXPECT_FALSE(button.GetDownImage().HasTexture());
}

TEST_F(ButtonGL, SourceRectanglesSizeTheButtonFromThePicture) {
    CButtonGL button;
    // Four corners as pairs, each going from 0 to 0.5. They are fractions of the picture, so 100 x
    // 40 gives 50 x 20; taken from the 128 x 64 storage it would be 64 x 32.
    const float half[8] = {0, 0, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f};
    ASSERT_TRUE(button.Initialize(1, nullptr, textures.Flat(100, 40, kRed), half)); // stored 128 x 64
    int size[2] = {}, native[2] = {};
    button.GetSize(size);
    button.GetNativeSize(native);
    EXPECT_EQ(size[0], 50);
    EXPECT_EQ(size[1], 20);
    EXPECT_EQ(native[0], 50);
    EXPECT_EQ(native[1], 20);
}

// A different colour per picture shows which one was drawn. Selected falls back to down before it
// falls back to up.
TEST_F(ButtonGL, EachStateDrawsItsPictureOrTheFallbackForIt) {
    struct Case {
        const char* name;
        bool up, down, selected, fourth;
        int status;
        Rgb centre;
    };
    const Case cases[] = {
        {"up", true, true, true, true, CButtonGL::kNormal, kRed},
        {"down", true, true, true, true, CButtonGL::kPressed, kGreen},
        {"selected", true, true, true, true, CButtonGL::kSelected, kBlue},
        {"inactive", true, true, true, true, CButtonGL::kInactive, kYellow},
        {"pressed without down: up", true, false, false, false, CButtonGL::kPressed, kRed},
        {"selected without selected: down", true, true, false, false, CButtonGL::kSelected, kGreen},
        {"selected with up alone: up brightened",
         true,
         false,
         false,
         false,
         CButtonGL::kSelected,
         {255, 77, 0}},
        {"inactive without fourth: up at half", true, false, false, false, CButtonGL::kInactive, {128, 0, 0}},
        {"status beyond the four: nothing", true, true, true, true, 4, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonGL button;
        // A null picture is how Initialize is told that a state has none.
        auto picture = [this](bool on, Rgb colour) { return on ? textures.Flat(80, 40, colour) : nullptr; };
        ASSERT_TRUE(button.Initialize(1, nullptr, picture(c.up, kRed), nullptr, picture(c.down, kGreen),
                                      nullptr, picture(c.selected, kBlue), nullptr,
                                      picture(c.fourth, kYellow)));
        // Sets the status directly, without touch or SetEnable, so neither the enlargement of a
        // press nor the half brightness of a disabled button plays in.
        button.SetStatus(c.status);
        Draw(button);
        EXPECT_TRUE(guitest::Near(Centre(), c.centre, 2)) << guitest::Describe(Centre());
    }
}

// The state's colour is added to the picture and stops at 255: for a press, 0.6 is 153, so 120 +
// 153 and 230 + 153 both end at 255 while red stays at 40. Inactive scales the picture instead:
// 40, 120 and 230 times 0.4 give 16, 48 and 92.
TEST_F(ButtonGL, WithoutPicturesTheBuiltInFrameIsDrawnInTheStatesColour) {
    // A pixel on the frame's edge, whose picture is (40, 120, 230) there.
    struct Case {
        int status;
        Rgb edge;
    };
    const Case cases[] = {
        {CButtonGL::kNormal, {40, 120, 230}},   // the frame colour, black, added
        {CButtonGL::kPressed, {40, 255, 255}},  // (0, 0.6, 0.6) added
        {CButtonGL::kSelected, {40, 255, 255}}, // likewise
        {CButtonGL::kInactive, {16, 48, 92}},   // black at 0.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CButtonGL button; // 64 x 64
        button.SetStatus(c.status);
        Draw(button);
        // The 64-pixel button starts at x 88, so x 90 lies 2 pixels inside its left edge.
        EXPECT_TRUE(guitest::Near(screen.Pixel(kCentreX - 30, kCentreY), c.edge, 3))
            << guitest::Describe(screen.Pixel(kCentreX - 30, kCentreY));
        // The frame lies within the button's size and adds nothing around it.
        EXPECT_EQ(screen.Covered(kBlack).right - screen.Covered(kBlack).left, 64);
    }
}

// At its own size the picture is drawn as it is; after a change of size it is cut into nine parts,
// whose borders keep their width while the middle is stretched.
TEST_F(ButtonGL, AResizedButtonStretchesItsPictureAsANinePatch) {
    CButtonGL button;
    // Green inside a red frame as wide as the nine-patch border.
    ASSERT_TRUE(button.Initialize(1, nullptr, textures.Flat(32, 32, kGreen, 12, kRed)));
    Draw(button);
    RECT rc = screen.Covered(kBlack);
    EXPECT_EQ(rc.right - rc.left, 32);
    EXPECT_EQ(rc.bottom - rc.top, 32);

    button.SetSizeWH(160, 80, FALSE);
    Draw(button);
    rc = screen.Covered(kBlack);
    EXPECT_EQ(rc.left, kCentreX - 80);
    EXPECT_EQ(rc.right, kCentreX + 80);
    EXPECT_EQ(rc.top, kCentreY - 40);
    EXPECT_EQ(rc.bottom, kCentreY + 40);
    EXPECT_EQ(Centre(), kGreen);
    EXPECT_EQ(screen.Pixel(kCentreX - 80 + 6, kCentreY), kRed); // the frame keeps its 12 px
    // Plain stretching from 32 to 160 would widen the 12-pixel frame to 60, and this pixel would
    // still be red.
    EXPECT_EQ(screen.Pixel(kCentreX - 80 + 13, kCentreY), kGreen);
    // 6 pixels in from the left and from the top, so inside the corner piece.
    EXPECT_EQ(screen.Pixel(kCentreX - 74, kCentreY - 34), kRed);

    // There is no fourth picture, so the fallback has to use the stretched up picture too.
    button.SetStatus(CButtonGL::kInactive); // the up nine-patch at half
    Draw(button);
    EXPECT_TRUE(guitest::Near(Centre(), {0, 128, 0}, 2)) << guitest::Describe(Centre());
}

// Red for normal and green for pressed let Ink, which looks at red alone, tell the two states
// apart.
TEST_F(ButtonGL, TheCaptionIsCentredAndColouredByState) {
    CButtonGL button;
    MakeButton(button, 120, 60, kBlack);
    button.ShowBackground(FALSE);
    const float normal[4] = {1, 0, 0, 1}, pressed[4] = {0, 1, 0, 1};
    button.SetCaptionColor(normal, pressed);
    button.SetCaptionAlign(5);
    button.SetCaption(u"MENU");
    Draw(button);
    RECT ink = Ink();
    // An empty box would make the averages below meaningless, so stop if no caption was drawn.
    ASSERT_LT(ink.left, ink.right);
    // The tolerances allow for glyphs that do not fill their cells evenly; MENU has no parts below
    // the line, which moves its middle vertically.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, kCentreX, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, kCentreY, 5.0);
    EXPECT_EQ(screen.Covered(kBlack).right, ink.right); // nothing but the caption is drawn

    TouchPoint pt = At(kCentreX, kCentreY);
    ASSERT_TRUE(button.OnTouchDown(&pt));
    Draw(button);
    EXPECT_EQ(Ink().right, 0); // no red left: the pressed colour is green
    // Shows that the caption is there in another colour, and not simply missing.
    EXPECT_GT(screen.Covered(kBlack).right, 0);

    // The button is still pressed here. Without a pressed colour the normal one serves for both
    // states.
    button.SetCaptionColor(normal, nullptr);
    Draw(button);
    EXPECT_GT(Ink().right, 0);
}

// Alignments 1 to 4 go round the button: 1 and 3 put the text outside it, below and above, while 2
// and 4 keep it inside, against the left and right edges. 5, used in other tests, centres it.
TEST_F(ButtonGL, CaptionAlignmentsPlaceTheTextAroundTheButton) {
    struct Case {
        int alignment;
        // A plain function pointer is enough because the lambdas capture nothing. The box is
        // printed on failure, as the condition itself does not show up in the message.
        bool (*where)(const RECT& ink); // the button spans x 80-160, y 80-120
    };
    const Case cases[] = {
        {1, [](const RECT& r) { return r.top >= 120; }},                    // below
        {2, [](const RECT& r) { return r.left >= 80 && r.left < 84; }},     // left
        {3, [](const RECT& r) { return r.bottom <= 80; }},                  // above
        {4, [](const RECT& r) { return r.right <= 160 && r.right > 155; }}, // right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CButtonGL button;
        MakeCaptionButton(button, 80, 40, c.alignment, u"Ab");
        button.SetCaptionSize(20);
        Draw(button);
        RECT ink = Ink();
        ASSERT_LT(ink.left, ink.right);
        EXPECT_TRUE(c.where(ink)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
    }
}

TEST_F(ButtonGL, TheSubCaptionSitsOneCaptionHeightBelowAndFainter) {
    CButtonGL button;
    MakeCaptionButton(button, 160, 80, 5, u"HH");
    // Offsets count upwards, so -10 moves the sub-caption 10 pixels down.
    button.SetSubCaptionAlign(5, 0, -10);
    Draw(button);
    RECT caption = Ink();
    button.SetSubCaption(u"HH");
    Draw(button);
    // The two thresholds part the texts by brightness. At alpha 0.7 the sub-caption reaches about
    // 178 of 255: above 20, so it counts in both, but below 200, so strong holds the caption
    // alone.
    RECT both = Ink(20);
    RECT strong = Ink(200); // 0.7 alpha keeps the sub-caption below this
    EXPECT_EQ(both.top, caption.top);
    // Both texts are HH, so the distance between their lower edges is the shift between the two
    // lines.
    EXPECT_NEAR(both.bottom - caption.bottom, 24 + 10, 3); // the caption's glyph size, then the offset
    EXPECT_EQ(strong.bottom, caption.bottom);
}

TEST_F(ButtonGL, ADisabledCaptionIsFaint) {
    CButtonGL button;
    MakeCaptionButton(button, 120, 60, 5, u"MENU");
    button.SetEnable(FALSE);
    Draw(button);
    // Alpha 0.4 at half brightness: at most 0.2 of full red.
    EXPECT_GT(Ink(20).right, 0);
    // 0.2 of 255 is 51, so the faint caption must show above 20 and have nothing above 60.
    EXPECT_EQ(Ink(60).right, 0);
}

// The buffers hold 256 characters with the closing zero, so 255 is the longest text kept whole.
// The lengths stand closely around that limit.
TEST_F(ButtonGL, CaptionsLongerThanTheirBuffersAreCutAtThem) {
    const size_t lengths[] = {0, 1, 252, 253, 254, 255, 256, 300, 1000};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        // Hides the fixture's text object of the same name inside this loop.
        std::u16string text(length, u'W');
        CButtonGL button;
        // Neither TRUE nor FALSE: if SetCaption did not write it, it would count as true and fail
        // for the lengths up to 255.
        BOOL truncated = -1;
        button.SetCaption(text.c_str(), FALSE, &truncated);
        // An empty caption is still a caption and gives a pointer, also for length 0. Passing null
        // removes it, as checked at the end of the test.
        ASSERT_NE(button.GetCaption(), nullptr);
        EXPECT_EQ(std::u16string(button.GetCaption()), text.substr(0, 255));
        EXPECT_EQ(bool(truncated), length > 255);
        button.SetSubCaption(text.c_str());
        EXPECT_EQ(std::u16string(button.GetSubCaption()), text.substr(0, 255));
    }
    CButtonGL button;
    // Starts as TRUE so that the calls below have to write FALSE themselves.
    BOOL truncated = TRUE;
    button.SetCaption(u"x", FALSE, &truncated);
    button.SetCaption(nullptr, TRUE, &truncated);
    EXPECT_EQ(button.GetCaption(), nullptr);
    EXPECT_FALSE(truncated);
    button.SetSubCaption(nullptr);
    EXPECT_EQ(button.GetSubCaption(), nullptr);
}

TEST_F(ButtonGL, AFittedCaptionKeepsAllThatFitsAndEndsInDots) {
    const std::u16string kText = u"Navigation";
    // Measuring depends on the scale of the text object. 24 of 32 is the size the caption is
    // fitted at, so the widths computed here match those of the button.
    text.SetScale(24.0f / 32.0f, 24.0f / 32.0f);
    auto width = [this](const std::u16string& s) {
        int size[2] = {};
        text.MeasureText(s.c_str(), size);
        return size[0];
    };
    const int whole = width(kText);
    struct Case {
        int buttonWidth;
        bool cut;
    };
    // Fitting leaves 40 pixels of the width free. The full text therefore fits at whole + 40
    // exactly and is cut when one pixel is missing; the last case has room for four letters.
    const Case cases[] = {{whole + 40, false}, {whole + 39, true}, {width(u"Navi") + 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonWidth);
        CButtonGL button;
        MakeButton(button, c.buttonWidth, 40);
        BOOL truncated = -1;
        button.SetCaption(kText.c_str(), TRUE, &truncated);
        EXPECT_EQ(bool(truncated), c.cut);
        std::u16string caption = button.GetCaption();
        if (!c.cut) {
            EXPECT_EQ(caption, kText);
            continue;
        }
        // At least one letter and three dots, so that the substr calls below do not start before
        // the text.
        ASSERT_GE(caption.size(), 4u);
        ASSERT_EQ(caption.substr(caption.size() - 3), u"...");
        std::u16string kept = caption.substr(0, caption.size() - 3);
        EXPECT_EQ(kText.substr(0, kept.size()), kept);
        // The width of the dots is not counted: the kept letters alone have to fit.
        EXPECT_LE(width(kept) + 40, c.buttonWidth);
        EXPECT_GT(width(kText.substr(0, kept.size() + 1)) + 40, c.buttonWidth); // the longest that fits
    }

    CButtonGL narrow;
    MakeButton(narrow, 10, 40);
    narrow.SetCaption(kText.c_str(), TRUE);
    // Less than the 40 pixels set aside, so nothing fits; one letter is kept all the same.
    EXPECT_EQ(std::u16string(narrow.GetCaption()), u"N...");

    // Fitting a text longer than the buffer stays inside it.
    CButtonGL longer;
    // 400 characters exceed the buffer and the width together, so both cuts apply, and the dots
    // must still end up inside the 256 characters.
    MakeButton(longer, 100, 40);
    std::u16string huge(400, u'W');
    BOOL truncated = FALSE;
    longer.SetCaption(huge.c_str(), TRUE, &truncated);
    EXPECT_TRUE(truncated);
    std::u16string caption = longer.GetCaption();
    EXPECT_LT(caption.size(), 256u);
    EXPECT_EQ(caption.substr(caption.size() - 3), u"...");
}

// Looks for tearing or a crash while one thread replaces the caption and the other draws it; what
// the frames show is not compared. The lambda uses locals by reference, so the thread has to be
// joined before the test returns.
TEST_F(ButtonGL, ACaptionMaySetFromAnotherThreadWhileTheButtonIsDrawn) {
    CButtonGL button;
    MakeButton(button, 160, 60);
    const std::u16string texts[] = {u"FM 1", u"A longer caption to fit", std::u16string(300, u'W')};
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        // Three texts and fitting on or off give six combinations, among them a text longer than
        // the buffer.
        for (int i = 0; !stop; ++i)
            button.SetCaption(texts[i % 3].c_str(), i % 2);
    });
    for (int frame = 0; frame < 100; ++frame)
        Draw(button);
    // Set before the join, which would otherwise wait forever.
    stop = true;
    writer.join();
    ASSERT_NE(button.GetCaption(), nullptr);
}

// The first size counts for the width and the second for the height; a second of 0 repeats the
// first. The sub-caption takes four fifths of the first in whole numbers: 25 gives 20 whatever the
// second is, and 9 gives 7, as 7.2 is cut off.
TEST_F(ButtonGL, CaptionSizesSetTheSubCaptionToFourFifths) {
    struct Case {
        int size, second;
        float captionX, captionY, sub;
    };
    const Case cases[] = {{30, 0, 30, 30, 24}, {25, 40, 25, 40, 20}, {9, 0, 9, 9, 7}};
    for (const Case& c : cases) {
        CButtonGL button;
        MakeButton(button, 120, 60);
        button.SetCaption(u"A");
        button.SetSubCaption(u"b");
        button.SetCaptionSize(c.size, c.second);
        Draw(button);
        // The text object keeps the scale it drew the last text, the sub-caption, with.
        EXPECT_FLOAT_EQ(text.GetScaleX(), c.sub / 32.0f) << c.size;
        // With the sub-caption gone, the caption is the last text drawn and its scale is the one
        // left behind.
        button.SetSubCaption(nullptr);
        Draw(button);
        EXPECT_FLOAT_EQ(text.GetScaleX(), c.captionX / 32.0f) << c.size;
        EXPECT_FLOAT_EQ(text.GetScaleY(), c.captionY / 32.0f) << c.size;
    }
}

// The effect is an image inside the button. A press makes it visible at alpha 0.8 and it rises to
// 1 over the next frames; the release lets it fade until it is hidden. The button is not ready
// while either is under way.
TEST_F(ButtonGL, ThePressEffectShowsWhilePressedAndFadesAfter) {
    CButtonGL button;
    MakeButton(button, 80, 40);
    CTextureGL* glow = textures.Flat(32, 32, {255, 255, 255});
    // The wanted width of 64 over a 32-pixel picture gives a scale of 2. The height of 0 leaves
    // its scale at 1.
    button.SetPressEffect(TRUE, glow, 64, 0);
    CImageGL& effect = button.GetPressEffectImage();
    EXPECT_EQ(effect.GetTexture(), glow);
    EXPECT_FALSE(effect.IsVisible());
    TransformGL tf;
    effect.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 2.0f);
    EXPECT_FLOAT_EQ(tf.fScaleY, 1.0f);
    button.SetPressEffect(TRUE, textures.Flat(8, 8, kRed), 0, 0); // the first picture stays
    EXPECT_EQ(effect.GetTexture(), glow);

    TouchPoint pt = At(kCentreX, kCentreY);
    ASSERT_TRUE(button.OnTouchDown(&pt));
    EXPECT_TRUE(effect.IsVisible());
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.8f);
    Draw(button);
    EXPECT_FALSE(button.IsReady()); // fading in
    // Enough frames for the fade to finish; a resting finger with a finished effect leaves nothing
    // to draw.
    Draw(button, 20);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 1.0f);
    EXPECT_TRUE(button.IsReady());
    ASSERT_TRUE(button.OnTouchUp(&pt));
    Draw(button, 30);
    EXPECT_FALSE(effect.IsVisible());
    EXPECT_TRUE(button.IsReady());

    // Hiding the button in the middle of a press must switch the effect off at once. No frames are
    // drawn here, so a fade could not run.
    button.OnTouchDown(&pt);
    button.SetVisible(FALSE, FALSE);
    EXPECT_FALSE(effect.IsVisible());
    EXPECT_EQ(effect.GetAlpha(), 0.0f);
}

TEST_F(ButtonGL, IconsFollowTheStateAndKeepTheirPlace) {
    CButtonGL button; // with a down picture, so that a press does not enlarge it
    ASSERT_TRUE(button.Initialize(1, nullptr, textures.Flat(120, 60, kBlack), nullptr,
                                  textures.Flat(120, 60, kBlack)));
    CImageGL icon, pressedIcon;
    ASSERT_TRUE(icon.Initialize(0, nullptr, textures.Flat(10, 10, kRed)));
    ASSERT_TRUE(pressedIcon.Initialize(0, nullptr, textures.Flat(10, 10, kGreen)));
    // The offset is from the button's centre, so the icon's middle is at x 80.
    button.SetIcon(&icon, &pressedIcon, -40.0f, 0.0f);
    Draw(button);
    EXPECT_EQ(screen.Pixel(kCentreX - 40, kCentreY), kRed);
    button.SetStatus(CButtonGL::kPressed);
    Draw(button);
    EXPECT_EQ(screen.Pixel(kCentreX - 40, kCentreY), kGreen);
    // Leaving out the offset must not move the icon back to the centre. The status is still
    // pressed, so red shows that the normal icon stands in.
    button.SetIcon(&icon, nullptr); // the place stays; without a pressed icon the icon serves
    Draw(button);
    EXPECT_EQ(screen.Pixel(kCentreX - 40, kCentreY), kRed);
    button.SetIconOffset(30.0f, 10.0f);
    Draw(button);
    // The vertical offset counts upwards, so +10 lands at screen row 90.
    EXPECT_EQ(screen.Pixel(kCentreX + 30, kCentreY - 10), kRed);
}

} // namespace
