// The UI window's timers: each id reaches its handler; on the manual clock they start, fire and stop
// as their starters and handlers say.
#include "shell/UITimers.h"
#include "RecordingPanels.h"
#include "shell/UIWndProcMessages.h"
#include "velmora/Clock.h"

using Strings = std::vector<std::string>;
using velmora::Clock;

namespace {

// Timer tests run on a clock that moves only when Run tells it to, so exact periods can be checked
// without waiting.
class UITimers : public ControllerTest {
protected:
    void SetUp() override {
        // The clock is made manual before the controller is set up, so that a timer started during
        // the set-up already counts from 0.
        Clock::UseManual(0);
        ControllerTest::SetUp();
        UseRecordingSubsystemPanels();
        UseRecordingPanels({7});
    }
    // Moves the clock on and handles what came due.
    void Run(uint64_t ms) {
        // Advancing only makes timers due; their messages are handled by Pump on this thread, so
        // all resulting calls are in the log when Run returns.
        Clock::Advance(ms);
        Pump();
    }
};

} // namespace

// Hands WM_TIMER straight to the window procedure, so no timer has to be running. The three panels
// are built because some of the ids are forwarded to them.
TEST_F(UITimers, EveryTimerReachesItsHandler) {
    for (PanelId id : {0x3ffffu, 0x9ffffu, 0xeffffu})
        ASSERT_TRUE(gui->CreatePanel(id));
    struct Case {
        UINT_PTR id;
        Strings calls;
    } cases[] = {
        {113, {"effff AutoQuitSiri"}},
        {116, {"OnUpdateDayNightTheme"}},
        {117, {"AutoRequestCarPlayScreen"}},
        {118, {"OnCarPlayServiceStart"}},
        {127, {"effff OnAutoSourceTimer"}},
        {128, {"AutoSwitchCarPlayScreen"}},
        {129, {"effff AutoSwitchNativeUI"}},
        {130, {"OnSpeechTerminate"}},
        {131, {}}, // the MCU link's retry, without a link here
        {132, {"OnLoadModules"}},
        {133, {"9ffff OnTimerProc 133"}},
        {134, {"OnVolumeFadeTimer"}},
        {135, {"OnTimerDeviceRefresh"}},
        {136, {"OnReverseSignalTimer"}},
        {138, {"3ffff UpdateRadioPlayInfo"}},
        {162, {"3ffff OnRadioMonitorTA 0"}},
        {164, {"OnRearViewPreDoneTimerProc"}},
        {165, {"OnRearViewDoneTimerProc"}},
        {191, {"OnDuckTimer"}},
        {197, {"OnSystemPowerOperationReady"}},
        {199, {"OnTimerReleaseSpeech"}},
        {200, {"OnTimerMuteStatusAutoCheck"}},
        {203, {"OnTimerMuteIndicator"}},
        {114, {}},
        {999, {}},
    };
    for (const Case& c : cases) {
        Calls().clear();
        EXPECT_EQ(UIWndProc(g_hUIWnd, WM_TIMER, c.id, 0), 0);
        EXPECT_EQ(Calls(), c.calls) << c.id;
    }
}

// The same panel timers may come due before their panel exists, and must then be dropped without a
// call.
TEST_F(UITimers, PanelTimersWithoutTheirPanelDoNothing) {
    for (UINT_PTR id : {113, 127, 129, 133, 138, 162}) {
        Calls().clear();
        gui->OnTimer(id);
        EXPECT_EQ(Calls(), Strings{}) << id;
    }
}

TEST_F(UITimers, RepeatingTimerFiresEachPeriodUntilKilled) {
    SetTimer(g_hUIWnd, TIMER_DAY_NIGHT_THEME, 2000, nullptr);
    // One millisecond short of the period nothing may fire. The next one completes 2000, and
    // another 2000 brings the second call.
    Run(1999);
    EXPECT_EQ(Calls(), Strings{});
    Run(1);
    Run(2000);
    EXPECT_EQ(Calls(), (Strings{"OnUpdateDayNightTheme", "OnUpdateDayNightTheme"}));
    KillTimer(g_hUIWnd, TIMER_DAY_NIGHT_THEME);
    Run(10000);
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(UITimers, NativeUITimerFiresOnce) {
    ASSERT_TRUE(gui->CreatePanel(0xeffff));
    SetTimer(g_hUIWnd, TIMER_CARPLAY_NATIVE_UI, TIMER_CARPLAY_NATIVE_UI_MS, nullptr);
    Run(TIMER_CARPLAY_NATIVE_UI_MS);
    // Three more periods would bring three more calls if the timer had not been stopped when it
    // first fired.
    Run(TIMER_CARPLAY_NATIVE_UI_MS * 3);
    EXPECT_EQ(Calls(), Strings{"effff AutoSwitchNativeUI"});
}

TEST_F(UITimers, AppPageTimerOpensTheApplicationOnceOutsideCarPlay) {
    // The refused case comes first: once the application page is open it stays current, and a
    // later case could not show that nothing was opened.
    struct Case {
        BOOL carPlaySession;
        bool opened;
    } cases[] = {{1, false}, {0, true}};
    for (const Case& c : cases) {
        gui->m_bCarPlaySession = c.carPlaySession;
        SetTimer(g_hUIWnd, TIMER_APP_PAGE, 100, nullptr);
        Run(100);
        Pump(); // the posted page request
        EXPECT_EQ(gui->GetCurPanel() && gui->GetCurPanel()->GetID() == 0x70000, c.opened) << c.carPlaySession;
        Calls().clear();
        Run(1000);
        EXPECT_EQ(Calls(), Strings{}) << "stopped after it fired";
    }
}

TEST_F(UITimers, PostInitializeStartsTheStartUpTimers) {
    gui->PostInitialize();
    Run(TIMER_AUTO_OPEN_SRC_MS);
    EXPECT_EQ(Calls(), Strings{}) << "the source opening's MCU retry runs silently";
    // Advances only by the remainder, so that the clock stands at exactly TIMER_CARPLAY_SERVICE_MS
    // after the start.
    Run(TIMER_CARPLAY_SERVICE_MS - TIMER_AUTO_OPEN_SRC_MS);
    EXPECT_EQ(Calls(), Strings{"OnCarPlayServiceStart"});
}

// The flag must be set before PostInitialize, which chooses between the update page and the normal
// start.
TEST_F(UITimers, PostInitializeInUpdateModeOpensTheUpdatePage) {
    gui->Data().bMCUSoftwareUpdateFlag = 1;
    gui->PostInitialize();
    Pump();
    ASSERT_NE(gui->GetCurPanel(), nullptr);
    EXPECT_EQ(gui->GetCurPanel()->GetID(), 0x220000);
    Run(TIMER_CARPLAY_SERVICE_MS);
    // Counts this one call instead of expecting an empty log, as opening the update page may log
    // calls of its own.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "OnCarPlayServiceStart"), 0) << "no start-up timers";
}
