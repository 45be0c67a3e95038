// The navigation tile of the running shell starts velmora-navisim as the unit's navigation program and
// hands it the screen; the program hiding its window or ending brings the shell back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "VelmoraUiFixture.h"

namespace {

class NaviLauncher : public VelmoraUi {
protected:
    // Taps the navigation tile until the launcher has been entered count times.
    bool TapNavigation(const std::string& root, size_t count) {
        int polls = 0;
        return Eventually([&] {
            if (polls++ % 80 == 0)
                SimCode(root, "touch tap 465 401");
            return ShellCount("->0x70000],") >= count;
        });
    }
    bool StatusShows(const std::string& root, const std::string& text) {
        return Eventually([&] { return Sim(root, "navi status").find(text) != std::string::npos; });
    }
};

// The busy thread's id in the simulator's status, or 0.
unsigned long BusyThread(const std::string& status) {
    size_t end = status.find(" busy priority ");
    size_t start = status.rfind("thread ", end);
    return end == std::string::npos || start == std::string::npos
               ? 0
               : std::stoul(status.substr(start + 7, end - start - 7));
}

// The priority the shell's two steps leave thread tid at, judged by the measurements it logged with
// each step: lowered by the step's amount when its user time was over the step's limit. 0 when the
// log lacks a step or the thread's line in it.
int BusyPriorityAfterSteps(const std::string& log, unsigned long tid) {
    char thread[32];
    std::snprintf(thread, sizeof thread, "##h=0x%lx, ", tid);
    int priority = 0;
    for (int diff : {1, 2}) {
        std::string step = "##setProcessThreadsPriority: priorityDiff=" + std::to_string(diff) + ", limitMs=";
        size_t at = log.find(step);
        size_t line = at == std::string::npos ? at : log.find(thread, at);
        if (line == std::string::npos)
            return 0;
        int limit = 0, old = 0, hi = 0, user = 0;
        if (std::sscanf(log.c_str() + at + step.size(), "%d", &limit) != 1 ||
            std::sscanf(log.c_str() + line + std::strlen(thread), "pri=%d, time: hi=%d, lo=%d", &old, &hi,
                        &user) != 3)
            return 0;
        priority = user > limit ? std::min(old + diff, 255) : old;
    }
    return priority;
}

const char kHandedOver[] = "window visible yes, at 0,0 size 800x480, topmost yes, foreground yes";

} // namespace

TEST_F(NaviLauncher, TheNavigationTileStartsTheProgramOnceAndItsHidingOrEndBringsTheShellBack) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root + "/ResidentFlash/Navi");
    std::filesystem::copy_file(VELMORA_NAVISIM_PATH, root + "/ResidentFlash/Navi/Navi.exe");
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "strNaviPath", "sz",
                         "\\ResidentFlash\\Navi\\Navi.exe"}),
              0);
    ASSERT_TRUE(StartShell(root));

    ASSERT_TRUE(TapNavigation(root, 1));
    EXPECT_TRUE(StatusShows(root, kHandedOver)) << Sim(root, "navi status");
    EXPECT_TRUE(StatusShows(root, "changed: thread")) << Sim(root, "navi status");
    EXPECT_TRUE(Logged("##setProcessThreadsPriority: priorityDiff=2"));
    std::string status = Sim(root, "navi status");
    // Each step lowers the busy thread only if it has used more than its share of the time so far,
    // which on a loaded machine it may not have: the priority must follow what the shell measured.
    int priority = 0;
    ASSERT_TRUE(Eventually([&] {
        priority = BusyPriorityAfterSteps(ShellLog(), BusyThread(status));
        return priority > 0;
    })) << status
        << ShellLog();
    EXPECT_TRUE(StatusShows(root, "busy priority " + std::to_string(priority) + "\n"))
        << Sim(root, "navi status");
    EXPECT_TRUE(
        ShellLogged("MSG:[CPanelApp::LaunchApp] CreateProcess succeed:\\ResidentFlash\\Navi\\Navi.exe"));
    std::string pid = status.substr(0, status.find('\n'));

    // Hidden by the program: the shell comes back, and the next tap shows the same program again.
    EXPECT_EQ(SimCode(root, "navi hide"), 0);
    EXPECT_TRUE(Logged("[0x70000->0x1")) << "home again";
    EXPECT_TRUE(ShellLogged("MSG:[CPanelApp::OnAppWindowDetect]: window hide,"));
    ASSERT_TRUE(TapNavigation(root, 2));
    EXPECT_TRUE(StatusShows(root, kHandedOver));
    EXPECT_TRUE(Logged("window exist,"));
    EXPECT_EQ(Sim(root, "navi status").substr(0, pid.size()), pid) << "no second process";
    EXPECT_EQ(ShellCount("CreateProcess succeed"), 1u);

    // Ended: home, and the next tap starts it anew.
    EXPECT_EQ(SimCode(root, "navi quit"), 0);
    EXPECT_TRUE(Logged("MSG:[CPanelApp::OnAppWindowDetect]: quit..,"));
    EXPECT_TRUE(Eventually([&] { return ShellCount("[0x70000->0x1") >= 2; }));
    ASSERT_TRUE(TapNavigation(root, 3));
    EXPECT_TRUE(Eventually([&] { return ShellCount("CreateProcess succeed") == 2; }));
    EXPECT_TRUE(StatusShows(root, kHandedOver));
    QuitShell();
}

TEST_F(NaviLauncher, AMissingProgramReturnsHomeAtOnce) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "strNaviPath", "sz",
                         "\\ResidentFlash\\Navi\\Navi.exe"}),
              0);
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(TapNavigation(root, 1));
    EXPECT_TRUE(Logged("[0x70000->0x1"));
    EXPECT_TRUE(
        ShellLogged("MSG:[CPanelApp::LaunchApp] CreateProcess failed:\\ResidentFlash\\Navi\\Navi.exe,next."));
    EXPECT_FALSE(ShellLogged("Hide MainWnd"));
    QuitShell();
}
