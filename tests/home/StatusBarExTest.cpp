/*
 * Checks the status bar's touch areas, readiness, Bluetooth parts, clock caption and equaliser.
 * The first two tests use a bare bar; the others share a fixture that gives it settings and a
 * texture manager but no skin. Touches go through OnTouchDown and then OnTouchUp, and the page
 * requests that result are read from the fixture's window. Screen size, clock mode and the UI
 * window are global, so a test that changes one of them puts it back for those that follow.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "home/StatusBarEx.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"

// The clock and equaliser areas on the 800 × 480 grid, scaled to the screen.
TEST(StatusBarEx, TouchAreasFollowTheScreenScale) {
    // Points are given in screen pixels and judged on the 800 x 480 grid. On 1024 x 600 the point
    // 900, 45 becomes about 703, 36, inside the clock area that starts at 700 and ends above 40,
    // and 800, 20 becomes 625, 16, on the equaliser.
    struct Case {
        int screenW, screenH;
        TouchPoint pt;
        BOOL bClock, bEQ;
    } cases[] = {
        {800, 480, {700, 0}, TRUE, FALSE},    {800, 480, {799, 39}, TRUE, FALSE},
        {800, 480, {750, 40}, FALSE, FALSE},  {800, 480, {699, 20}, FALSE, FALSE},
        {800, 480, {620, 10}, FALSE, TRUE},   {800, 480, {690, 10}, FALSE, FALSE},
        {1024, 600, {900, 45}, TRUE, FALSE},  {1024, 600, {800, 20}, FALSE, TRUE},
        {1024, 600, {700, 20}, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        velmora::Config().screenWidth = c.screenW;
        velmora::Config().screenHeight = c.screenH;
        CStatusBarEx bar; // the areas are computed at a bar's first touch
        bar.OnTouchDown(&c.pt);
        EXPECT_EQ(bar.IsClockTouched(), c.bClock) << c.screenW << ": " << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(bar.IsEQTouched(), c.bEQ) << c.screenW << ": " << c.pt.x << "," << c.pt.y;
    }
    // The tests after this one lay out on the 800 × 480 screen.
    velmora::Config().screenWidth = 800;
    velmora::Config().screenHeight = 480;
}

TEST(StatusBarEx, NotReadyWhileTheIndicatorStateIsOne) {
    CStatusBarEx bar;
    EXPECT_TRUE(bar.IsReady());
    bar.SetIndicatorState(1);
    EXPECT_FALSE(bar.IsReady());
    bar.SetIndicatorState(2);
    EXPECT_TRUE(bar.IsReady());
}

namespace {

// A status bar over a settings record of its own, without a skin.
class StatusBarState : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        config = std::make_unique<CAppConfig>();
        tex = std::make_unique<CTexManagerGL>(nullptr, config.get());
        bar.Initialize(0, nullptr, tex.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void TearDown() override {
        // The texture manager was built with the address of the settings, so it has to go first.
        tex.reset();
        config.reset();
        ShellTestRoot::TearDown();
    }
    // The clock caption at that local time, a second after the last update.
    std::u16string ClockAt(WORD hour, WORD minute) {
        // The third value is the weekday, not the day: Tuesday, 5 March 2024. The caller must have
        // switched to the manual clock, since the step below advances it.
        SYSTEMTIME st = {2024, 3, 2, 5, hour, minute, 0, 0};
        SetLocalTime(&st);
        velmora::Clock::Advance(1001);
        bar.UpdateClock();
        return bar.GetClockText();
    }

    std::vector<SwitchPageRequest> TakeSwitches() {
        std::vector<SwitchPageRequest> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            // Frees the posted request after its contents have been copied.
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(*r);
        }
        return out;
    }

    std::unique_ptr<CAppConfig> config;
    std::unique_ptr<CTexManagerGL> tex;
    CStatusBarEx bar;
    PostTarget m_window;
};

} // namespace

TEST_F(StatusBarState, BluetoothStatesShowTheirPartsAndResetOnce) {
    bar.SetBTStatus(1, -1, -1, -1);
    EXPECT_TRUE(bar.GetBluetoothIcon().IsVisible());
    EXPECT_FALSE(bar.GetPhoneIcon().IsVisible());
    EXPECT_FALSE(bar.IsReady()) << "the pulse keeps frames coming";
    // State 2 is a connected phone with signal 4 and battery 3. The last argument is the service:
    // at 0 the signal slider stays at 0, though the 4 is remembered.
    bar.SetBTStatus(2, 4, 3, 0);
    EXPECT_TRUE(bar.IsReady());
    EXPECT_TRUE(bar.GetPhoneIcon().IsVisible());
    EXPECT_TRUE(bar.GetBatterySlider().IsVisible());
    EXPECT_EQ(bar.GetBatterySlider().GetValue(), 3);
    EXPECT_EQ(bar.GetSignalSlider().GetValue(), 0) << "no service: no signal shown";
    // -1 leaves a value as it was, so with service back the slider shows the 4 from the call
    // before.
    bar.SetBTStatus(2, -1, -1, 1);
    EXPECT_EQ(bar.GetSignalSlider().GetValue(), 4);
    TakeLog();
    bar.SetBTStatus(0, -1, -1, -1);
    EXPECT_TRUE(Logged("<CStatusBarEx::SetBTStatus>:: reset status"));
    EXPECT_EQ(bar.GetBattery(), 0);
    EXPECT_EQ(bar.GetSignal(), 0);
    EXPECT_FALSE(bar.GetBluetoothIcon().IsVisible());
    EXPECT_FALSE(bar.GetSignalSlider().IsVisible());
    TakeLog();
    bar.SetBTStatus(0, -1, -1, -1);
    EXPECT_FALSE(Logged("reset status")) << "already disconnected";
}

TEST_F(StatusBarState, ClockInTwelveAndTwentyFourHourMode) {
    velmora::Clock::UseManual(5000);
    // Mode 1 is the twelve-hour clock, where hour 0 reads 12 AM, hour 12 reads 12 PM and 23
    // becomes 11 PM. A null caption marks the 24-hour case, whose AM/PM text is not checked.
    struct Case {
        DWORD mode;
        WORD hour, minute;
        const char16_t* clock;
        const char16_t* ampm;
    } cases[] = {{1, 0, 30, u"12:30", u"AM"},
                 {1, 12, 5, u"12:05", u"PM"},
                 {1, 23, 59, u"11:59", u"PM"},
                 {1, 9, 5, u"09:05", u"AM"},
                 {0, 23, 59, u"23:59", nullptr}};
    for (const Case& c : cases) {
        config->GetData().idTimeMode = c.mode;
        EXPECT_EQ(ClockAt(c.hour, c.minute), c.clock) << c.hour << ":" << c.minute;
        if (c.ampm) {
            EXPECT_EQ(std::u16string(bar.GetAmPmText()), c.ampm);
        }
    }
    velmora::Clock::UseReal();
}

TEST_F(StatusBarState, TwelveHourModeMovesTheClockAndTheEqualiser) {
    // Both positions are read before the mode changes, because the test compares distances moved
    // and not places.
    float x24 = bar.GetClockButton().GetPosX(), eq24 = bar.GetEQIcon().GetPosX();
    bar.SetTimeMode(1);
    // The clock makes room for AM/PM's own box right of it; the equaliser keeps its distance.
    EXPECT_FLOAT_EQ(x24 - bar.GetClockButton().GetPosX(), 38.0f);
    EXPECT_FLOAT_EQ(eq24 - bar.GetEQIcon().GetPosX(), 32.0f);
}

TEST_F(StatusBarState, EqualiserRefusedDuringACallAndEveryReleaseClearsTheTouch) {
    g_hUIWnd = m_window.Hwnd();
    TouchPoint eq = {650, 20}, clock = {750, 20}, elsewhere = {300, 300};
    // TRUE means a call is in progress: the equaliser's touch is then refused on release and opens
    // no page.
    bar.SetEQStatus(TRUE);
    bar.OnTouchDown(&eq);
    EXPECT_FALSE(bar.OnTouchUp(&eq));
    EXPECT_TRUE(TakeSwitches().empty()) << "during a call";
    bar.SetEQStatus(FALSE);
    bar.OnTouchDown(&eq);
    bar.OnTouchUp(&eq);
    auto switches = TakeSwitches();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].idClass, 10);
    EXPECT_EQ(switches[0].para, 27);
    bar.OnTouchDown(&clock);
    bar.OnTouchUp(&elsewhere);
    switches = TakeSwitches();
    ASSERT_EQ(switches.size(), 1u) << "the clock opens the idle clock wherever the finger lifts";
    EXPECT_EQ(switches[0].idClass, 16);
    EXPECT_EQ(switches[0].para, 2);
    // The release before this one has already cleared the clock's touch, so lifting on the clock
    // again must do nothing.
    bar.OnTouchUp(&clock);
    EXPECT_TRUE(TakeSwitches().empty()) << "a release with no touch-down on the bar";
    g_hUIWnd = nullptr;
}
