// The navigation-updater launcher: where its end and its hiding return to, the updater-running flag,
// and what of the navigation launcher it leaves out.
#include <gtest/gtest.h>

#include "base/ShellFlags.h"
#include "home/PanelNaviUpdate.h"
#include "LauncherTestSupport.h"

namespace {

class NaviUpdate : public LauncherTest<CPanelNaviUpdate> {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        Make(0x190000, 151);
    }
    void TearDown() override {
        // The flag lives outside the panel, so a test that leaves the updater running would
        // otherwise pass it on to the next one.
        SetNaviUpdateRunning(0);
        LauncherTest::TearDown();
    }
};

TEST_F(NaviUpdate, HidingReturnsHomeAndTheEndOpensSettingsPage11) {
    ASSERT_TRUE(Launch());
    EXPECT_EQ(system.Calls(), (std::vector<std::string>{"swap off", "create", "shell hide", "enum",
                                                        "window show", "foreground other", "foreground",
                                                        "window at 0,0 800x480 topmost shown"}));
    EXPECT_TRUE(IsNaviUpdateRunning());
    EXPECT_TRUE(panel->IsAppRunning());
    system.HideProgramWindow();
    // The first number is the class: 1 is home. A hidden program counts as still running, so
    // neither the flag nor the panel's state changes.
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{{1, -1, 1, 0}}));
    EXPECT_TRUE(IsNaviUpdateRunning()) << "hidden, it still runs";
    Quit();
    ASSERT_TRUE(Launch());
    // The second launch finds the program still running and brings it back, so the count of starts
    // stays at one.
    EXPECT_EQ(system.Started(), 1);
    system.EndProgram();
    // The end of the program leads elsewhere than its hiding: class 10 with page 11 as the last
    // number.
    EXPECT_EQ(WaitForPage(), (std::vector<PageRequest>{{10, -1, 0, 11}}));
    EXPECT_FALSE(IsNaviUpdateRunning());
    EXPECT_FALSE(panel->IsAppRunning());
    // The message about the navigation program's state belongs to the navigation launcher and must
    // not come from this one.
    EXPECT_TRUE(Posted(WM_MSG_NAVI_APP_STATE).empty());
    EXPECT_TRUE(Logged("MSG:[CPanelNaviUpdate::OnAppWindowDetect]: quit..,")) << Log();
}

// Fault mended (as in the navigation launcher): an updater that ended while the launcher was away is
// started again, not "shown".
TEST_F(NaviUpdate, AnUpdaterThatEndedWhileAwayIsStartedAgain) {
    ASSERT_TRUE(Launch());
    // The launcher is left before the program ends, so nobody is watching when it goes; the next
    // launch has to find that out for itself.
    Quit();
    system.EndProgram();
    ASSERT_TRUE(Launch());
    EXPECT_EQ(system.Started(), 2);
    EXPECT_FALSE(Logged("window exist")) << Log();
    EXPECT_TRUE(IsNaviUpdateRunning());
}

TEST_F(NaviUpdate, AnUpdaterWithoutAWindowIsSoughtEveryHalfSecond) {
    system.showsWindow = false;
    Enter();
    DWORD start = GetTickCount();
    ASSERT_TRUE(RunLaunch());
    // The search gives up after five passes, yet the updater still counts as running. At 500 ms a
    // pass that takes about 2.5 s, while 2 s a pass would take 10 s and break the limit below.
    EXPECT_EQ(system.Count("enum"), 5);
    EXPECT_LT(GetTickCount() - start, 5000u) << "five passes of 500 ms, not of 2 s";
    EXPECT_TRUE(IsNaviUpdateRunning());
}

TEST_F(NaviUpdate, AMissingUpdaterReturnsHome) {
    system.startFails = true;
    ASSERT_TRUE(Launch());
    // A failed start sends the same request as hiding does, and leaves the running flag clear.
    EXPECT_EQ(Pages(), (std::vector<PageRequest>{{1, -1, 1, 0}}));
    EXPECT_FALSE(IsNaviUpdateRunning());
    EXPECT_TRUE(Logged("ERR:[CPanelNaviUpdate::LaunchAppProc] SwitchPage UI_CLASS_HOME 1\r\n"));
}

} // namespace
