// Touches from outside a running shell: the touch driver's records through the shared memory and its
// event, and pointer events through the shell's socket.
#include <thread>

#include "velmora/PlatformConfig.h"
#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

class TouchInput : public VelmoraUi {
protected:
    // velmora-sim with its output kept apart from the shell's log.
    int Sim(const std::string& root, const std::string& words) {
        std::string command =
            std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >>'" + dir + "/sim.log' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST_F(TouchInput, DriverTouchesAndPointerEventsReachARunningShell) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    velmora::Config().root = root;
    // Set by the shell once its controller is up and registered for raw touches.
    HANDLE launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    ASSERT_NE(launched, nullptr);
    int shellCode = -1;
    // Asked to close once the steps are done; --quit-after is only against a hang.
    std::thread shell([&] {
        shellCode = Run({"--headless", "--no-sim", "--root", root, "--quit-after", "120"});
    });
    // A bound only so that a shell that never comes up fails the test instead of hanging it.
    ASSERT_EQ(WaitForSingleObject(launched, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(Sim(root, "touch down 100 120"), 0);
    EXPECT_EQ(Sim(root, "touch move 110 120"), 0);
    EXPECT_EQ(Sim(root, "touch up 110 120"), 0);
    EXPECT_EQ(Sim(root, "touch tap 700 20"), 0);
    EXPECT_EQ(Sim(root, "pointer tap 300 300"), 0);
    EXPECT_EQ(Sim(root, "pointer down 900 10"), 1) << "the shell itself refuses a point off its screen";
    EXPECT_TRUE(AskToQuit());
    shell.join();
    CloseHandle(launched);
    EXPECT_EQ(shellCode, 0) << log;
    EXPECT_EQ(log.find("System is not ready."), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(dir + "/sim.log"), "velmora-sim: point off the screen\n");
    // Once the shell has ended, its touch mapping is gone with it.
    EXPECT_EQ(Sim(root, "touch down 1 1"), 2);
}
