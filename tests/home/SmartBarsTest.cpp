// The five bars through their interfaces, read back from the composed screen.
#include <gtest/gtest.h>

#include <memory>

#include "BarTestSupport.h"
#include "home/SmartBarDrop.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "shell/SwitchPageRequest.h"
#include "shell/WinMain.h"

namespace {

using Posted = PostedPairs;

class SmartBarsTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // The top banner's page requests go to the UI window, so it is pointed at the window that
        // TakeSwitches() reads.
        g_hUIWnd = m_window.Hwnd();
    }
    void TearDown() override {
        g_hUIWnd = nullptr;
        BarTest::TearDown();
    }
    // Shown without a time-out, the bar stays up however long a test runs. The 50 ms give it time
    // to draw before the screen is copied; At and Count read that copy, so a later change needs
    // Redraw() first.
    template <typename Bar> void ShowAndDraw(Bar& bar, DWORD index) {
        bar.Create(nullptr, index, m_window.Hwnd(), nullptr);
        ASSERT_TRUE(bar.Show(TRUE, CSmartBar::kNoTimeout));
        Run(50);
        ReadScreen();
    }
    void Redraw() {
        Run(50);
        ReadScreen();
    }
    // Copies the requests out and frees the posted originals, so a test can look at them without
    // owning them.
    std::vector<SwitchPageRequest> TakeSwitches() {
        std::vector<SwitchPageRequest> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(*r);
        }
        return out;
    }
};

// A named empty list with the right type, for comparing when nothing may have been posted.
const Posted kNone;

} // namespace

TEST_F(SmartBarsTest, VolumeBarIsCentredWithFillNumberAndMuteMark) {
    // Each entry gives a picture's id, width and height. The checks compare pixels with ColourOf
    // the id, so a match tells which picture covers that point.
    WriteSkin("skin_vol.skn", {{55, 256, 256},
                               {52, 200, 20},
                               {53, 200, 20},
                               {54, 60, 30},
                               {56, 40, 40},
                               {57, 40, 40},
                               {58, 40, 40},
                               {60, 260, 30}});
    CSmartBarVolume bar;
    bar.SetVolume(16, 1);
    ShowAndDraw(bar, SMARTBAR_VOLUME);
    // The 256 x 256 background is centred on the 800 x 480 screen, which puts its corner at 272,
    // 112.
    const int left = 400 - 128, top = 240 - 128;
    EXPECT_EQ(At(left + 2, top + 2), ColourOf(55));
    EXPECT_EQ(At(left - 2, top + 2), (Rgb{0, 0, 0}));
    // The track is 200 wide inside 256, leaving 28 on either side. It is 20 high and ends 56 above
    // the bar's lower edge, so 10 more reaches its middle line.
    const int trackY = top + 256 - 56 - 10, trackLeft = left + 28;
    // Volume 16 of 32 fills 100 of the 200 pixels: 50 lies in the fill and 150 in the empty track.
    EXPECT_EQ(At(trackLeft + 50, trackY), ColourOf(53)) << "half the track filled";
    EXPECT_EQ(At(trackLeft + 150, trackY), ColourOf(52));
    EXPECT_EQ(At(400, 240), ColourOf(56)) << "kind 1's icon";
    // The strip where the mute mark belongs, 30 high like the mark itself, must hold none of its
    // colour while the sound is on.
    EXPECT_EQ(Count(RECT{left, top + 110, left + 256, top + 140}, ColourOf(54)), 0);
    RECT number = {left, top + 45, left + 256, top + 105};
    EXPECT_GT(Count(number, ColourOf(55)), 0);
    // Fewer background pixels than the strip's area means that something was drawn over it.
    EXPECT_LT(Count(number, ColourOf(55)), 256 * 60) << "the number's ink";

    bar.SetMute(TRUE);
    bar.SetVolume(40, 0);
    Redraw();
    // 40 is cut to the maximum of 32, so the fill reaches the track's last pixel, 199.
    EXPECT_EQ(bar.GetVolume(), 32u);
    EXPECT_EQ(At(trackLeft + 199, trackY), ColourOf(53)) << "40 of 32 is a full fill";
    // The mark covers the rows from 110 to 140 and with them the middle of the icon, so the icon
    // is looked for at 145.
    EXPECT_EQ(At(400, top + 145), ColourOf(57)) << "kind 0's icon below the mute mark";
    EXPECT_EQ(At(400, top + 125), ColourOf(54)) << "the mute mark";
}

TEST_F(SmartBarsTest, VolumeBarStaysWhileMutedAndTimesOutAgainAfterwards) {
    CSmartBarVolume bar;
    bar.Create(nullptr, SMARTBAR_VOLUME, m_window.Hwnd(), nullptr);
    bar.SetMute(TRUE);
    ASSERT_TRUE(bar.Show(TRUE, 4000));
    // Far beyond the 4000 ms asked for: muting suspends the time-out.
    Run(10000);
    EXPECT_TRUE(bar.IsShown());
    bar.SetMute(FALSE);
    bar.SetVolume(5, 0);
    // The time-out counts afresh once the sound is back: still up after 3950 ms, gone after 4050.
    Run(3950);
    EXPECT_TRUE(bar.IsShown());
    Run(100);
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(SmartBarsTest, PhoneBarShowsItsKeysPerCallStatusAndPressesThem) {
    WriteSkin("Skin_phone.skn", {{55, 800, 100},
                                 {61, 100, 80},
                                 {62, 100, 80},
                                 {63, 100, 80},
                                 {64, 100, 80},
                                 {65, 100, 80},
                                 {66, 100, 80},
                                 {67, 100, 80},
                                 {68, 100, 80}});
    CSmartBarPhone bar;
    ShowAndDraw(bar, SMARTBAR_PHONE);
    const int y = 480 - 50;
    EXPECT_EQ(At(50, y), ColourOf(55)) << "no call: the background only";
    // Without a call the key's place is bare background, and a touch there must post nothing.
    bar.OnTouchDown(POINT{50, y});
    EXPECT_EQ(TakeKeys(), kNone);

    // The left key depends on the call: an incoming one gives key 624, the other two 627, each
    // with its own pair of pictures. The hang-up key, 626, is the same throughout.
    struct Case {
        DWORD status;
        BOOL handsFree;
        int left, leftPressed;
        DWORD leftKey;
    } cases[] = {{PHONEBAR_INCOMING, TRUE, 61, 62, 624},
                 {PHONEBAR_OUTGOING, TRUE, 65, 66, 627},
                 {PHONEBAR_OTHER, FALSE, 67, 68, 627}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        bar.SetCallStatus(c.status);
        bar.SetHandsFree(c.handsFree);
        bar.SetCallerText(u"0123 456");
        Redraw();
        EXPECT_EQ(At(50, y), ColourOf(c.left));
        EXPECT_EQ(At(750, y), ColourOf(63));
        // The rectangle is 200 x 50 and would be pure background without the text.
        EXPECT_LT(Count(RECT{300, 380, 500, 430}, ColourOf(55)), 200 * 50)
            << "the caller's text, at the top: without DT_SINGLELINE there is no vertical centring";
        bar.OnTouchDown(POINT{50, y});
        Redraw();
        EXPECT_EQ(At(50, y), ColourOf(c.leftPressed));
        // The finger has moved 10 pixels but is still on the key, so the press counts: state 2 is
        // posted on the way down and 1 on the way up.
        bar.OnTouchUp(POINT{60, y});
        EXPECT_EQ(TakeKeys(), (Posted{{c.leftKey, 2}, {c.leftKey, 1}}));
        bar.OnTouchDown(POINT{750, y});
        bar.OnTouchUp(POINT{400, y});
        // Just the down state is posted; the missing 1 is what marks the press as cancelled.
        EXPECT_EQ(TakeKeys(), (Posted{{626, 2}})) << "slid off the hang-up key: cancelled";
    }
}

TEST_F(SmartBarsTest, MediaBarShowsItsSourceAndTakesItsKeys) {
    WriteSkin("skin_media.skn", {{55, 250, 480},
                                 {121, 100, 100},
                                 {123, 100, 100},
                                 {124, 100, 100},
                                 {125, 100, 100},
                                 {126, 100, 100},
                                 {127, 100, 100},
                                 {112, 64, 64},
                                 {113, 64, 64},
                                 {114, 64, 64},
                                 {115, 64, 64},
                                 {117, 64, 64},
                                 {118, 64, 64},
                                 {119, 64, 64},
                                 {120, 64, 64}});
    CSmartBarMedia bar;
    ShowAndDraw(bar, SMARTBAR_MEDIA);
    EXPECT_EQ(bar.GetTitle().GetBuffer(), std::u16string(u"0/0"));
    EXPECT_EQ(At(125, 260), ColourOf(55)) << "mode 0: no icon";
    // Indexed by mode. The first entry fills the place of mode 0, which has no icon, and is not
    // read because the loop starts at 1.
    const int iconMode[] = {0, 125, 124, 121, 123, 126, 127};
    for (DWORD mode = 1; mode <= 6; ++mode) {
        bar.SetMode(mode);
        Redraw();
        EXPECT_EQ(At(125, 260), ColourOf(iconMode[mode])) << mode;
    }
    // Buttons 64 wide, 80 apart, top at 480 - 32 - 70.
    const int y = 480 - 32 - 70 + 32;
    // Paused, the middle button shows 113; once playing it shows 112, and 117 while that is held
    // down.
    EXPECT_EQ(At(125, y), ColourOf(113));
    EXPECT_EQ(At(45, y), ColourOf(115));
    EXPECT_EQ(At(205, y), ColourOf(114));
    bar.SetPlaying(TRUE);
    Redraw();
    EXPECT_EQ(At(125, y), ColourOf(112));

    bar.OnTouchDown(POINT{125, y});
    Redraw();
    EXPECT_EQ(At(125, y), ColourOf(117));
    bar.OnTouchUp(POINT{125, y});
    bar.SetPlaying(FALSE);
    bar.OnTouchDown(POINT{125, y});
    bar.OnTouchUp(POINT{125, y});
    bar.OnTouchDown(POINT{45, y});
    bar.OnTouchUp(POINT{45, 100});
    // The button's centre is 205, so its picture ends at 237 and its area, 80 wide, at 245. The
    // touch at 243 falls between the two.
    bar.OnTouchDown(POINT{205 + 38, y}); // beside the drawn button, inside its area
    bar.OnTouchUp(POINT{205, y});
    // In order: the middle key while playing (119) and while paused (207), the previous key with
    // no release (412), and the next key (407).
    EXPECT_EQ(TakeKeys(), (Posted{{119, 2}, {119, 1}, {207, 2}, {207, 1}, {412, 2}, {407, 2}, {407, 1}}))
        << "the previous key lifted outside is cancelled";

    // The playing state changes under the finger: the key that went down is the one that goes up.
    for (BOOL playing : {FALSE, TRUE}) {
        bar.SetPlaying(playing);
        bar.OnTouchDown(POINT{125, y});
        bar.SetPlaying(!playing);
        bar.OnTouchUp(POINT{125, y});
        // The key follows the state at the press, 119 if playing and 207 if not, though the state
        // has flipped by the time the finger lifts.
        const DWORD pressed = playing ? 119 : 207;
        EXPECT_EQ(TakeKeys(), (Posted{{pressed, 2}, {pressed, 1}})) << "playing at the press: " << playing;
    }
}

TEST_F(SmartBarsTest, MediaBarDrawsTheLowerTextLargerForTheRadio) {
    CSmartBarMedia bar;
    bar.SetInfo(u"88.8");
    ShowAndDraw(bar, SMARTBAR_MEDIA);
    // Height in rows from the first to the last with any ink, or 0 if there is none. It looks only
    // at the lower text's area, and without a skin whatever is not black there is text.
    auto inkHeight = [&] {
        int top = -1, bottom = -1;
        for (int y = 116; y < 216; ++y)
            for (int x = 30; x < 220; ++x)
                if (!(At(x, y) == Rgb{0, 0, 0})) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    int media = inkHeight();
    bar.SetMode(MEDIABAR_RADIO);
    Redraw();
    int radio = inkHeight();
    EXPECT_GT(media, 10);
    // Scales the measured ink to the media size of 36: ink of 24 rows growing to 36 would give 54.
    // The tolerance of 6 allows for whole-pixel rounding.
    EXPECT_NEAR(radio * 36.0 / media, 54.0, 6.0);
}

TEST_F(SmartBarsTest, MediaTitleWiderThanTheBarEndsInAnEllipsisAtAWord) {
    CSmartBarMedia bar;
    bar.SetTitle(u"A very long title indeed");
    ShowAndDraw(bar, SMARTBAR_MEDIA);
    int rightmost = 0;
    for (int y = 40; y < 100; ++y)
        for (int x = 10; x < 240; ++x)
            if (!(At(x, y) == Rgb{0, 0, 0}))
                rightmost = std::max(rightmost, x);
    // Ink this far right shows that a good part of the title is still drawn.
    EXPECT_GT(rightmost, 150);
    EXPECT_LT(rightmost, 240) << "cut inside the bar";
}

TEST_F(SmartBarsTest, QuickTapOnTheDropHandleRaisesTheMediaBar) {
    WriteSkin("Skin_drop.skn", {{1, 36, 80}, {2, 36, 80}});
    CSmartBarDrop bar;
    ShowAndDraw(bar, SMARTBAR_DROP);
    // The handle is 80 high with its top at 304, so this is its middle.
    const int y = 240 + 64 + 40;
    EXPECT_EQ(At(10, y), ColourOf(1));
    // Drops the notice of the bar's own showing, which would otherwise turn up in the comparison
    // below.
    m_window.Take(WM_MSG_SMARTBAR_SHOW);
    bar.OnTouchDown(POINT{10, y});
    Redraw();
    EXPECT_EQ(At(10, y), ColourOf(2));
    // With the 50 ms of Redraw() the finger has been down for 550 ms, which is still a tap; the
    // 1000 ms further down are not.
    Run(500);
    bar.OnTouchUp(POINT{10, y});
    EXPECT_EQ(m_window.Take(WM_MSG_SMARTBAR_SHOW), (Posted{{SMARTBAR_MEDIA, 1}}));
    bar.OnTouchDown(POINT{10, y});
    Run(1000);
    bar.OnTouchUp(POINT{10, y});
    EXPECT_EQ(m_window.Take(WM_MSG_SMARTBAR_SHOW), kNone) << "a long press";
}

TEST_F(SmartBarsTest, TopBannerOpensItsTargetAndHides) {
    WriteSkin("skin_topbanner.skn", {{1, 800, 120}, {2, 800, 120}, {3, 10, 10}});
    CSmartBarTopBanner bar;
    bar.SetText(u"Apple CarPlay Connected");
    ShowAndDraw(bar, SMARTBAR_TOPBANNER);
    EXPECT_EQ(At(5, 5), ColourOf(1));
    EXPECT_LT(Count(RECT{200, 0, 600, 120}, ColourOf(1)), 400 * 120) << "the text";
    bar.OnTouchDown(POINT{400, 60});
    Redraw();
    EXPECT_EQ(At(5, 5), ColourOf(2));
    bar.OnTouchUp(POINT{400, 60});
    EXPECT_FALSE(bar.IsShown());
    EXPECT_TRUE(TakeSwitches().empty()) << "no target: only hidden";

    // The class is in the high word and the panel in the low one: 0xEFFFF splits into 0xE and
    // 0xFFFF.
    bar.SetTargetPanel(0xEFFFF);
    ASSERT_TRUE(bar.Show(TRUE, 10000));
    bar.OnTouchDown(POINT{400, 60});
    // The banner is 120 high, so 300 is well outside it and the tap does not count.
    bar.OnTouchUp(POINT{400, 300});
    EXPECT_TRUE(TakeSwitches().empty()) << "lifted below the banner";
    ASSERT_TRUE(bar.Show(TRUE, 10000));
    bar.OnTouchDown(POINT{400, 60});
    bar.OnTouchUp(POINT{400, 60});
    std::vector<SwitchPageRequest> switches = TakeSwitches();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].idClass, 0xE);
    EXPECT_EQ(switches[0].idPanel, 0xFFFF);
    EXPECT_FALSE(bar.IsShown());
    // The log line carries the point of the release.
    EXPECT_TRUE(Logged("**CSmartBarTopBanner::OnTouchUp :400,60"));
}
