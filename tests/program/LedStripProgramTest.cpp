// The LED strip of a running shell, read from outside with velmora-sim led: the shell makes the strip
// with the settings colour, sets the driver's mode and darkens the whole strip until it powers on.
#include <thread>

#include "velmora/PlatformConfig.h"
#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

class LedStripProgram : public VelmoraUi {};

} // namespace

TEST_F(LedStripProgram, StartedShellHasSetTheModeAndDarkenedTheStrip) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    velmora::Config().root = root;
    const char* key = "HKEY_CURRENT_USER\\Software\\QUILLONUI";
    ASSERT_EQ(Reg(root, {"set", key, "iLEDRedCurrent", "dword", "200"}), 0) << log;
    ASSERT_EQ(Reg(root, {"set", key, "iLEDBrightnessCurrent", "dword", "50"}), 0) << log;
    HANDLE launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    ASSERT_NE(launched, nullptr);
    int shellCode = -1;
    std::thread shell([&] {
        shellCode = Run({"--headless", "--no-sim", "--root", root, "--quit-after", "120"});
    });
    ASSERT_EQ(WaitForSingleObject(launched, 60000), WAIT_OBJECT_0);
    std::string leds = SimOutput(root, "led");
    std::string dark;
    for (int i = 0; i < 12; ++i)
        dark += "led " + std::to_string(i) + ": 0 0 0\n";
    EXPECT_EQ(leds, dark + "mode 4\n");
    std::string controls = SimOutput(root, "led log");
    EXPECT_NE(controls.find(" mode 4\n"), std::string::npos) << controls;
    EXPECT_NE(controls.find(" group 0xfff 000000"), std::string::npos) << controls;
    EXPECT_EQ(SimOutput(root, "led log clear"), "");
    EXPECT_EQ(SimOutput(root, "led log"), "");
    EXPECT_TRUE(AskToQuit());
    shell.join();
    CloseHandle(launched);
    EXPECT_EQ(shellCode, 0) << log;
    EXPECT_NE(log.find("MSG:[CLED::CLED]:++ [200,0,0] brightness[50]"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}
