// The LED strip of a running shell, read from outside with velmora-sim led: the shell makes the strip
// with the settings colour, sets the driver's mode and darkens the whole strip until it powers on; with
// the simulated car it powers on, and the mute and power keys change the strip.
#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

class LedStripProgram : public VelmoraUi {};

} // namespace

TEST_F(LedStripProgram, StartedShellHasSetTheModeAndDarkenedTheStrip) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    const char* key = "HKEY_CURRENT_USER\\Software\\QUILLONUI";
    ASSERT_EQ(Reg(root, {"set", key, "iLEDRedCurrent", "dword", "200"}), 0) << log;
    ASSERT_EQ(Reg(root, {"set", key, "iLEDBrightnessCurrent", "dword", "50"}), 0) << log;
    ASSERT_TRUE(StartShell(root, {"--no-sim"}));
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
    QuitShell();
    EXPECT_TRUE(Contains(log, "MSG:[CLED::CLED]:++ [200,0,0] brightness[50]")) << log;
}

// With the simulated car the shell powers on: the whole strip takes the settings colour; the mute key
// darkens LEDs 1, 3, 6 and 8 and the unmute key lights them again; standby (the MCU's power item) breathes.
TEST_F(LedStripProgram, PowerOnMuteAndStandbyFromOutside) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Reg(root, {"set", "HKEY_CURRENT_USER\\Software\\QUILLONUI", "iLEDRedCurrent", "dword", "200"}),
              0);
    ASSERT_TRUE(StartShell(root, {}, "110"));
    auto strip = [&](std::initializer_list<int> dark) {
        std::string want;
        for (int i = 0; i < 12; ++i)
            want += "led " + std::to_string(i) +
                    (std::find(dark.begin(), dark.end(), i) != dark.end() ? ": 0 0 0\n" : ": 255 0 0\n");
        return want + "mode 4\n";
    };
    auto key = [&](const char* code, int holdMs) {
        SimOutput(root, std::string("mcu key ") + code + " down");
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        SimOutput(root, std::string("mcu key ") + code + " up");
    };
    std::string leds;
    EXPECT_TRUE(Eventually([&] { return (leds = SimOutput(root, "led")) == strip({}); })) << leds;
    key("0x74", 100); // mute
    EXPECT_TRUE(Eventually([&] { return (leds = SimOutput(root, "led")) == strip({1, 3, 6, 8}); })) << leds;
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the unmute key waits 500 ms after a mute
    key("0x75", 100);                                            // unmute
    EXPECT_TRUE(Eventually([&] { return (leds = SimOutput(root, "led")) == strip({}); })) << leds;

    EXPECT_EQ(SimOutput(root, "led log clear"), "");
    EXPECT_EQ(SimOutput(root, "mcu item 5 3"), ""); // the MCU's power state: standby
    std::set<std::string> levels;
    EXPECT_TRUE(Eventually([&] {
        std::istringstream log(SimOutput(root, "led log"));
        for (std::string line; std::getline(log, line);)
            if (line.find(" single ") != std::string::npos && line.find(" selector 5") != std::string::npos)
                levels.insert(line.substr(line.find(" single ") + 8, 6));
        return levels.size() >= 10;
    })) << levels.size()
        << " levels of the whole strip";

    QuitShell();
}
