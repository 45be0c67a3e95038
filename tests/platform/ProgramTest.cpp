// The program's start-up and shut-down around a stand-in WinMain.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PresentedFrames.h"
#include "Program.h"
#include "SimulatorProcess.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "winuser.h"

using velmora::Program;

namespace {

// FakeWinMain's record of its call. The starting values are ones a successful run does not leave,
// so a field that was never filled in shows up.
struct Seen {
    bool called = false;
    std::u16string commandLine;
    int show = -1;
    bool socketServed = false;
};
// Global because WinMain has no parameter for a test's own data. No test resets it: the bad-option
// test, which expects called to be false, has to come before those that run FakeWinMain in the
// same process.
Seen g_seen;
std::string g_root;

// connect succeeds only while something listens on the socket, so a leftover file alone does not
// count. The zeroed address keeps the copied path terminated.
bool Serves(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Runs its message loop to the WM_QUIT it posts and answers its wParam, as a shell that started does.
int WINAPI FakeWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int show) {
    g_seen.called = true;
    g_seen.commandLine = commandLine;
    g_seen.show = show;
    // Probed from inside WinMain, as the socket is there only during the run; the test finds its
    // file gone afterwards.
    g_seen.socketServed = Serves(g_root + "/.velmora/shell.sock");
    // 7 differs from the 0, 1 and 2 used elsewhere here, so seeing it as the exit code proves that
    // wParam came all the way through Run.
    PostQuitMessage(7);
    MSG msg = {};
    while (GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}

// A shell whose start-up failed: it logs why and returns 0 without running its message loop.
int WINAPI FailingWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    OutputDebugStringA("ERROR: failed on eglGetDisplay\n");
    return 0;
}

// args is taken by value because argv points into its strings, which have to live until Run
// returns. The program name goes in first, since an insert after the pointers are gathered could
// move the strings.
int RunProgram(std::vector<std::string> args, velmora::WinMainProc winMain = FakeWinMain) {
    args.insert(args.begin(), "velmoraui");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The closing null follows the C convention for argv and is not counted in the argc passed
    // below.
    argv.push_back(nullptr);
    return Program::Run(static_cast<int>(args.size()), argv.data(), winMain);
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char name[] = "/tmp/velmora-prog-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // Neither new nor root exists yet, so the program has to make both levels itself.
        g_root = dir + "/new/root";
        // The hook captures this fixture, so TearDown has to remove it before the object goes.
        hook = velmora::AddDebugHook([this](const std::string& s) { log += s; });
    }
    void TearDown() override {
        velmora::RemoveDebugHook(hook);
        std::filesystem::remove_all(dir);
    }
    std::string dir, log;
    int hook = 0;
};

} // namespace

TEST_F(ProgramRun, BadOptionExitsTwoWithoutStartingTheShell) {
    // First a known option without its value, then an unknown one: both give 2.
    EXPECT_EQ(RunProgram({"--root"}), 2);
    EXPECT_EQ(RunProgram({"--frobnicate"}), 2);
    EXPECT_FALSE(g_seen.called);
}

TEST_F(ProgramRun, PreparesTheRootServesInputAndPassesTheRestToWinMain) {
    // The options with two dashes are used up by the program. -skin and its value go on to WinMain
    // joined by a space, whereas the unknown --frobnicate above is refused.
    EXPECT_EQ(RunProgram({"--headless", "--no-sim", "--root", g_root, "-skin", "night"}), 7);
    ASSERT_TRUE(g_seen.called);
    EXPECT_TRUE(std::filesystem::is_directory(g_root));
    EXPECT_TRUE(g_seen.socketServed);
    EXPECT_FALSE(std::filesystem::exists(g_root + "/.velmora/shell.sock"));
    EXPECT_EQ(g_seen.commandLine, u"-skin night");
    EXPECT_EQ(g_seen.show, 5); // SW_SHOW
}

TEST_F(ProgramRun, FinalFrameWithoutAnyFrameSaysWhyAndWritesNothing) {
    std::string png = dir + "/f.png";
    // Has to come before the run: it drops any frame kept from an earlier test and returns the
    // very text the log is then searched for. The missing picture does not change the exit code,
    // which stays 7.
    std::string reason = velmora::test::ForgetPresentedFrames();
    EXPECT_EQ(RunProgram({"--headless", "--no-sim", "--root", g_root, "--final-frame", png}), 7);
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_NE(log.find("no final frame written: " + reason), std::string::npos) << log;
}

TEST_F(ProgramRun, MissingSimulatorIsLoggedAndTheShellRunsOn) {
    EXPECT_EQ(RunProgram({"--headless", "--root", g_root}), 7);
    EXPECT_TRUE(g_seen.called);
    // Where the simulator is installed the message need not appear, so the log is checked only
    // when its program is absent.
    if (!std::filesystem::exists(velmora::SimulatorProcess::DefaultProgram())) {
        EXPECT_NE(log.find("running without the simulated car"), std::string::npos) << log;
    }
}

TEST_F(ProgramRun, ShellThatDidNotStartExitsOneWithItsReasonLast) {
    std::string png = dir + "/f.png";
    // WinMain returns 0 here, yet the program exits with 1. A final frame is asked for as well, to
    // show that no message about it follows the shell's own reason.
    EXPECT_EQ(RunProgram({"--headless", "--no-sim", "--root", g_root, "--final-frame", png}, FailingWinMain),
              1);
    EXPECT_TRUE(log.ends_with("ERROR: failed on eglGetDisplay\n")) << log;
}
