// Touches from outside a running shell: the touch driver's records through the shared memory and its
// event, and pointer events through the shell's socket.
#include "VelmoraUiFixture.h"

namespace {

class TouchInput : public VelmoraUi {};

} // namespace

TEST_F(TouchInput, DriverTouchesAndPointerEventsReachARunningShell) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(StartShell(root, {"--no-sim"}));
    EXPECT_EQ(SimCode(root, "touch down 100 120"), 0);
    EXPECT_EQ(SimCode(root, "touch move 110 120"), 0);
    EXPECT_EQ(SimCode(root, "touch up 110 120"), 0);
    EXPECT_EQ(SimCode(root, "touch tap 700 20"), 0);
    EXPECT_EQ(SimCode(root, "pointer tap 300 300"), 0);
    EXPECT_EQ(SimCode(root, "pointer down 900 10"), 1) << "the shell itself refuses a point off its screen";
    QuitShell();
    EXPECT_FALSE(Contains(log, "System is not ready.")) << log;
    EXPECT_EQ(ReadFile(dir + "/sim.log"), "velmora-sim: point off the screen\n");
    // Once the shell has ended, its touch mapping is gone with it.
    EXPECT_EQ(SimCode(root, "touch down 1 1"), 2);
}
