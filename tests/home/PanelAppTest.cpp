// The navigation launcher: the launch and its hand-over of the screen, the program hiding or ending,
// a missing program, priorities, power, Android Auto and CarPlay, the speech rule, and the stop of
// its threads when the panel goes.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "home/PanelApp.h"
#include "home/ThreadPriorityStep.h"
#include "LauncherTestSupport.h"
#include "projection/CarplayAdapter.h"
#include "shell/NaviSpeech.h"

namespace {

// A return home is told apart by its animation field alone: 1 here, 0 in kHomeAfterEnd. The tests
// see 1 when the window hides, the program cannot start or the phone takes navigation, and 0 when
// the program's process ends.
const PageRequest kHomeAfterHide{1, -1, 1, 0};
const PageRequest kHomeAfterEnd{1, -1, 0, 0};

class App : public LauncherTest<CPanelApp> {
protected:
    void SetUp() override {
        // The base goes first, so that the clock is manual and the UI window is set before the
        // panel is built. Make can be called again later in a test for a fresh panel.
        LauncherTest::SetUp();
        Make(0x70000, 10001, 151);
    }
    void TearDown() override {
        // The projection adapter and the speech flag are shared by the whole process. What a test
        // leaves in them would reach the next one, so both are put back here.
        CCarplayAdapter::GetInstance()->SetCurrentModesForTest({});
        EnableNaviSpeech(0, 0);
        LauncherTest::TearDown();
    }
    // Gives the whole log as one string, to be searched with find. If the log was not written, the
    // result is empty and a search in it fails as npos.
    std::string CarPlayCalls() {
        std::ifstream in(m_root / ".velmora" / "carplay-calls.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(App, FirstEntryStartsTheProgramHandsItTheScreenAndLowersItsBusyThreadsTwice) {
    ASSERT_TRUE(Launch());
    // The list is compared whole, so order counts as much as presence: the first step comes before
    // the window is shown, the second after it is placed. A call added to the launch must be added
    // here too.
    EXPECT_EQ(system.Calls(), (std::vector<std::string>{"swap off", "create", "shell hide", "enum", "step 1",
                                                        "window show", "foreground other", "foreground",
                                                        "window at 0,0 800x480 topmost shown",
                                                        "gps sync allowed", "step 2", "widget 63 0 16 1"}));
    auto steps = system.Steps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(steps[0].second, 1000u); // a third of the 3 s since the program settled
    EXPECT_GE(steps[1].second, 4500u); // half of the 9 s since
    EXPECT_EQ(Posted(WM_MSG_NAVI_APP_STATE), (PostedPairs{{1, 1}}));
    // Comparing the whole list also fixes the order: two posts of 0 come before the single 1.
    EXPECT_EQ(Posted(WM_MSG_ANDROID_AUTO_AUTOSTART), (PostedPairs{{0, 0}, {0, 0}, {1, 0}}));
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(panel->IsAvailable());
    EXPECT_TRUE(panel->IsDetecting());
    EXPECT_EQ(CPanelApp::GetLaunchedProcessId(), FakeLauncherSystem::kPid);
    EXPECT_TRUE(CCarplayAdapter::GetInstance()->GetUserSelectNativeNavi());
    EXPECT_NE(CarPlayCalls().find("CarplayAPIChangeAppState 0 0 1 Native map open"), std::string::npos);
    EXPECT_TRUE(
        Logged("MSG:[CPanelApp::LaunchApp] CreateProcess succeed:\\ResidentFlash\\Navi\\Navi.exe.hProcess:"))
        << Log();
    EXPECT_TRUE(Logged("MSG:[CPanelApp]:Get wnd: 0x7a010, total cnt:1\r\n"));
    EXPECT_TRUE(Logged("##setProcessThreadsPriority: priorityDiff=2, limitMs="));
}

TEST_F(App, HiddenWindowReturnsHomeAndTheNextEntryShowsTheSameWindow) {
    ASSERT_TRUE(Launch());
    // The program is still alive and only its window goes away. The page comes once the detection
    // thread has noticed this, so WaitForPage lets the clock run instead of looking at once.
    system.HideProgramWindow();
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{kHomeAfterHide}));
    // The launch's own post was not taken before, so it stands first in the list. The second
    // number of a pair is 1 for shown, 2 for hidden and, in the next test, 0 for ended.
    EXPECT_EQ(Posted(WM_MSG_NAVI_APP_STATE), (PostedPairs{{1, 1}, {1, 2}}));
    EXPECT_EQ(system.Calls().back(), "swap on");
    Quit();
    ASSERT_TRUE(Launch());
    // Still one start after two launches: the second entry reuses the living process and its
    // window, and just shows and places it again.
    EXPECT_EQ(system.Started(), 1);
    EXPECT_TRUE(Logged("MSG:[CPanelApp::LaunchApp] window exist,7a010,show window\r\n")) << Log();
    EXPECT_EQ(system.Count("window show"), 2);
    EXPECT_EQ(system.Count("window at 0,0 800x480 topmost shown"), 2);
    EXPECT_TRUE(panel->IsDetecting());
}

TEST_F(App, ProgramThatEndsReturnsHomeAndTheNextEntryStartsItAnewWithBothSteps) {
    ASSERT_TRUE(Launch());
    system.EndProgram();
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{kHomeAfterEnd}));
    EXPECT_EQ(Posted(WM_MSG_NAVI_APP_STATE), (PostedPairs{{1, 1}, {1, 0}}));
    EXPECT_TRUE(system.Called("widget 63 0 16 0"));
    EXPECT_FALSE(CCarplayAdapter::GetInstance()->GetUserSelectNativeNavi());
    EXPECT_NE(CarPlayCalls().find("CarplayAPIChangeAppState 0 0 -1 Native map close"), std::string::npos);
    EXPECT_EQ(CPanelApp::GetLaunchedProcessId(), 0u);
    EXPECT_FALSE(panel->IsAppShown());
    Quit();
    ASSERT_TRUE(Launch());
    EXPECT_EQ(system.Started(), 2);
    // Two steps belong to each start of the program, so two starts make four. The second launch
    // must not take the steps of the first as already done.
    EXPECT_EQ(system.Steps().size(), 4u);
}

// Fault mended: the program ended while the launcher was not current; its handles stayed, and the next
// entry "showed" the dead window and reported a launch.
TEST_F(App, ProgramThatEndedWhileTheLauncherWasAwayIsStartedAgain) {
    ASSERT_TRUE(Launch());
    Quit();
    EXPECT_EQ(system.Calls().back(), "window hide");
    system.EndProgram();
    // Takes and drops the posts so far, so that the check at the end sees just those of the second
    // launch.
    Posted(WM_MSG_NAVI_APP_STATE);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(system.Started(), 2);
    EXPECT_FALSE(Logged("window exist")) << Log();
    EXPECT_EQ(Posted(WM_MSG_NAVI_APP_STATE), (PostedPairs{{1, 1}}));
}

TEST_F(App, MissingProgramReturnsHomeAtOnceAndTheNextEntryTriesAgain) {
    system.startFails = true;
    // Launch holds here too: a launch that fails still counts as run to its end. Otherwise
    // RunUntil would use up its 60 s and the test would stop here.
    ASSERT_TRUE(Launch());
    // Pages is enough, without waiting: the request home is already posted when the failed launch
    // ends.
    EXPECT_EQ(Pages(), (std::vector<PageRequest>{kHomeAfterHide}));
    EXPECT_FALSE(system.Called("shell hide"));
    EXPECT_TRUE(panel->IsAvailable());
    EXPECT_TRUE(Posted(WM_MSG_NAVI_APP_STATE).empty());
    EXPECT_TRUE(
        Logged("MSG:[CPanelApp::LaunchApp] CreateProcess failed:\\ResidentFlash\\Navi\\Navi.exe,next.\r\n"));
    EXPECT_TRUE(Logged("ERR:[CPanelApp::LaunchAppProc] SwitchPage UI_CLASS_HOME 1\r\n"));
    Quit();
    ASSERT_TRUE(Launch());
    // The failed attempts are counted as well. Two of them show that the failure is not remembered
    // and that a later entry tries the start afresh.
    EXPECT_EQ(system.Count("create"), 2);
    EXPECT_EQ(Pages(), (std::vector<PageRequest>{kHomeAfterHide}));
}

TEST_F(App, ProgramWithoutAWindowIsSoughtFivePassesAndItsEndIsStillNoticed) {
    system.showsWindow = false;
    ASSERT_TRUE(Launch());
    EXPECT_EQ(system.Count("enum"), 5);
    EXPECT_EQ(panel->GetAppWindow(), nullptr);
    EXPECT_TRUE(system.Called("none show"));
    // The limit grows with the time since the program settled. Five passes of 2 s on top of the
    // first 3 s make 13000 ms, and a third of that is 4333 ms in whole numbers.
    EXPECT_GE(system.Steps().at(0).second, (3000u + 5 * 2000u) / 3);
    EXPECT_TRUE(Pages().empty());
    // With no window to watch, the end of the process is the one sign left, and it must still lead
    // home with animation 0.
    system.EndProgram();
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{kHomeAfterEnd}));
}

TEST_F(App, WindowWaitsWhileTheUnitGoesIdleUntilThePowerStateMovesOn) {
    panel->OnSystemPowerStatePrepare(3);
    Enter();
    // In a launch the first step comes just before the window is shown, so the launch has now
    // reached the point where it must hold.
    ASSERT_TRUE(RunUntil([&] { return system.Called("step 1"); }));
    // The condition is never true, so this just lets about 5 s go by; its false result is expected
    // and not checked.
    RunUntil([] { return false; }, 5000);
    EXPECT_FALSE(system.Called("window show"));
    panel->OnSystemPowerStatePrepare(1);
    ASSERT_TRUE(RunLaunch());
    EXPECT_TRUE(system.Called("window show"));
}

// Fault mended: the detection thread left its loop on the power change but still counted as running,
// so the entry after power-on started none and the program's hiding went unnoticed.
TEST_F(App, AfterAPowerCycleTheNextEntryWatchesTheProgramAgain) {
    Enter();
    ASSERT_TRUE(RunUntil([&] { return system.Called("create"); }));
    Quit(); // the power-state panel takes the screen while the launch goes on
    panel->OnSystemPowerStatePrepare(3);
    panel->OnSystemPowerStateDone(3);
    ASSERT_TRUE(RunLaunch());
    // The detection thread ends in its own time, so its closing log line is awaited before
    // IsDetecting is read.
    ASSERT_TRUE(RunUntil([&] { return Logged("MSG:[CPanelApp::WindowDetectThreadPro] --\r\n"); })) << Log();
    EXPECT_FALSE(panel->IsDetecting());
    panel->OnSystemPowerStatePrepare(1);
    panel->OnSystemPowerStateDone(1);
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(panel->IsDetecting());
    system.HideProgramWindow();
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{kHomeAfterHide}));
}

// Fault mended: the launch thread slept for seconds and the detection thread looped, and deleting the
// panel stopped neither. Their waits end on the stop event now; the clock does not move here.
TEST_F(App, DeletingThePanelEndsItsThreadsAtOnce) {
    Enter();
    ASSERT_TRUE(RunUntil([&] { return system.Called("create"); }));
    // The deletion runs on a second thread so that this one can limit the wait. The 60 s are real
    // time, since the manual clock stands still and a thread sleeping on it would not wake.
    auto deleted = std::async(std::launch::async, [&] { panel.reset(); });
    ASSERT_EQ(deleted.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Hiding the shell is the call that follows the start of the program. Its absence shows that
    // the launch was cut off there and did not run on during the deletion.
    EXPECT_FALSE(system.Called("shell hide"));

    // The second half needs a new panel. This time the launch is complete, so it is the detection
    // thread that the deletion has to stop.
    Make(0x70000, 10001, 151);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(panel->IsDetecting());
    deleted = std::async(std::launch::async, [&] { panel.reset(); });
    ASSERT_EQ(deleted.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(App, AndroidAutoTakingNavigationEndsTheProgramOnce) {
    ASSERT_TRUE(Launch());
    // Neither message 3 with value 0 nor another message with value 1 may end the program; it
    // takes 3 together with 1.
    panel->OnAndroidAutoMsg(3, 0);
    panel->OnAndroidAutoMsg(2, 1);
    EXPECT_FALSE(system.Called("terminate"));
    panel->OnAndroidAutoMsg(3, 1);
    EXPECT_EQ(panel->GetProcess(), nullptr);
    EXPECT_FALSE(panel->IsAppShown());
    EXPECT_EQ(Pages(), (std::vector<PageRequest>{kHomeAfterHide}));
    // The process handle is already gone, so the repeated message finds nothing to end and the
    // count stays at one.
    panel->OnAndroidAutoMsg(3, 1);
    EXPECT_EQ(system.Count("terminate"), 1);
}

TEST_F(App, CarPlayTakingNavigationSilencesItAndLeavesTheLauncher) {
    Enter();
    CCarplayAdapter::GetInstance()->SetCurrentModesForTest({0, 0, 0, 0, 0, 1});
    panel->OnCarPlayStatus(6, 0);
    EXPECT_TRUE(Logged(">>>>SetNativeNaviSpeechVolume: 0x0,")) << Log();
    EXPECT_EQ(Pages(), (std::vector<PageRequest>{kHomeAfterHide}));
    // The phone gives navigation back. With configuration 1 the same status call now restores full
    // volume and asks for no page, since the earlier request was already taken.
    CCarplayAdapter::GetInstance()->SetCurrentModesForTest({});
    config.GetData().idNaviSpeechConfig = 1;
    panel->OnCarPlayStatus(6, 0);
    EXPECT_TRUE(Logged(">>>>SetNativeNaviSpeechVolume: 0xffffffff,")) << Log();
    EXPECT_TRUE(Pages().empty());
}

TEST_F(App, NavigationSpeechFollowsItsConfiguration) {
    using Act = std::function<void(CPanelApp&)>;
    auto call = [](int on) { return [on](CPanelApp& p) { p.OnPhoneCallState(on, on ? 3 : 0); }; };
    auto ta = [](BOOL on) { return [on](CPanelApp& p) { p.OnTrafficAnnouncement(on); }; };
    auto sr = [](int on) { return [on](CPanelApp& p) { p.OnSRMsg(on, 0); }; };
    auto power = [](int state) { return [state](CPanelApp& p) { p.OnSystemPowerStatePrepare(state); }; };
    // Each row sets the flag to before, runs acts in order and expects after. Where a rule should
    // change the flag, before is the opposite value, so that doing nothing fails the row.
    struct Case {
        const char* what;
        DWORD config;
        bool current;
        bool before;
        std::vector<Act> acts;
        bool after;
    };
    // With 1 speech resumes even away from the launcher, with 2 just while the launcher is
    // current, and with 0 the end of a call does not resume it. Reasons to be silent add up: in
    // call(1), ta(1), ta(0) the announcement is over but the call is not, so speech stays off.
    const Case cases[] = {
        {"a call silences", 1, false, true, {call(1)}, false},
        {"the call's end resumes", 1, false, false, {call(1), call(0)}, true},
        {"away, the call's end leaves it to the launcher", 2, false, false, {call(1), call(0)}, false},
        {"current, the call's end resumes", 2, true, false, {call(1), call(0)}, true},
        {"0: the call's end does not resume", 0, false, false, {call(1), call(0)}, false},
        {"an announcement silences", 1, false, true, {ta(1)}, false},
        {"its end resumes", 1, false, false, {ta(1), ta(0)}, true},
        {"its end during a call stays silent", 1, false, false, {call(1), ta(1), ta(0)}, false},
        {"recognition silences", 2, true, true, {sr(1)}, false},
        {"0: recognition's end sets the flag", 0, false, false, {sr(1), sr(0)}, true},
        {"recognition's end during an announcement stays silent",
         1,
         false,
         false,
         {ta(1), sr(1), sr(0)},
         false},
        {"idle silences", 1, false, true, {power(3)}, false},
        {"off silences", 2, true, true, {power(0)}, false},
        {"on resumes", 1, false, false, {power(1)}, true},
        {"away, on stays silent", 2, false, false, {power(1)}, false},
        {"on during a call stays silent", 1, false, false, {call(1), power(1)}, false},
    };
    for (const Case& c : cases) {
        // A new panel for each row, because a call or announcement left open by the row before
        // would keep this one silent. The flag outlives the panel and is therefore set separately.
        Make(0x70000, 10001, 151);
        config.GetData().idNaviSpeechConfig = c.config;
        config.GetData().idCurPanel = c.current ? 0x70000 : 0x10000;
        EnableNaviSpeech(c.before, 0);
        for (const Act& act : c.acts)
            act(*panel);
        EXPECT_EQ(IsNaviSpeechEnabled() != 0, c.after) << c.config << ": " << c.what;
    }
}

TEST_F(App, WithConfigurationTwoEnteringSpeaksAndLeavingSilences) {
    config.GetData().idNaviSpeechConfig = 2;
    Enter();
    EXPECT_TRUE(IsNaviSpeechEnabled());
    Quit();
    EXPECT_FALSE(IsNaviSpeechEnabled());
    // The call begins while the launcher is away, so the panel has to remember it until the next
    // entry.
    panel->OnPhoneCallState(1, 3);
    Enter();
    EXPECT_FALSE(IsNaviSpeechEnabled()) << "not during a call";
}

TEST_F(App, RecognitionWhileThePhoneNavigatesLeavesTheVolumeAlone) {
    config.GetData().idNaviSpeechConfig = 1;
    CCarplayAdapter::GetInstance()->SetCurrentModesForTest({0, 0, 0, 0, 0, 1});
    panel->OnSRMsg(1, 0);
    panel->OnSRMsg(0, 0);
    EXPECT_TRUE(IsNaviSpeechEnabled());
    // The flag reads as on after recognition ends, which alone would not show what happened to the
    // volume, so the log line is checked as well.
    EXPECT_TRUE(Logged(">>>>bEnable= 0x1, EnableNaviSpeech=0\r\n")) << Log();
}

TEST(ThreadPriorityStep, BusyThreadsEndInTheShellsBand) {
    struct Case {
        int old, diff, stepped;
    };
    // A larger number is a lower priority, and 255 is the lowest. The sum is kept between 249 and
    // 255: 100 + 1 gives 101 and is raised to 249, 254 + 2 gives 256 and is cut to 255, and 251 +
    // 1 stays 252.
    for (const Case& c : {Case{100, 1, 249}, Case{254, 2, 255}, Case{251, 1, 252}, Case{252, 2, 254},
                          Case{255, 1, 255}, Case{249, 1, 250}})
        EXPECT_EQ(CThreadPriorityStep::Stepped(c.old, c.diff), c.stepped) << c.old << " + " << c.diff;
}

} // namespace
