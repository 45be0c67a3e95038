// The radio of a running shell on the simulated tuner: the home tile opens the radio page, whose
// buttons, scale and keys reach the tuner as MCU commands; a scan fills and opens the station list,
// whose rows tune; a power-off writes the station files; the region setting and the pixel clock.
#include <filesystem>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

class RadioProgram : public VelmoraUi {
protected:
    void Launch(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        root = dir + "/root";
        std::filesystem::create_directories(root + "/ResidentFlash/VelmoraUI/Skins");
        std::filesystem::copy_file(VELMORA_DEFAULT_SKIN,
                                   root + "/ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
        for (const auto& [name, value] : settings)
            ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", name, "dword", value}), 0);
        ASSERT_TRUE(StartShell(root, {}, "200"));
        ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
        std::this_thread::sleep_for(std::chrono::seconds(3)); // past the start-up source opening
    }
    std::vector<std::string> Frames() {
        std::istringstream in(Sim(root, "mcu frames"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find(':')));
        return lines;
    }
    // The commands (id and value in hex, as mcu frames shows them) came in this order, others between.
    bool Sent(const std::vector<std::string>& commands) {
        return Eventually([&] {
            size_t next = 0;
            for (const std::string& line : Frames())
                next += next < commands.size() && line == "command id " + commands[next] + " sum ok";
            return next == commands.size();
        });
    }
    void Tap(int x, int y) {
        ASSERT_EQ(Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y)), "");
    }
    std::filesystem::path FileOf(const std::string& name) { return root + "/ResidentFlash/Radio/" + name; }

    std::string root;
};

} // namespace

TEST_F(RadioProgram, TheTileOpensTheRadioPageWhoseControlsTuneTheSimulatedTuner) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Tap(200, 366);
    ASSERT_TRUE(Logged("MSG:[CPanelRadioMain::OnEnterPanel]: idWidgetType="));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x30000]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's zoom takes no touches
    Sim(root, "mcu frames clear");
    Tap(590, 240); // one step up
    EXPECT_TRUE(Sent({"3D value E1"}));
    Tap(440, 60); // AM, then FM again
    Tap(360, 60);
    EXPECT_TRUE(Sent({"3A value 01", "3A value 00"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the scale back at 87.55 MHz
    Tap(500, 432); // the scale, 100 units right of the pointer: 1 MHz up from where it stands
    EXPECT_TRUE(Sent({"41 value 01", "3E value 58", "3F value 37"})) << "88.55 MHz";
    ASSERT_TRUE(
        Eventually([&] { return Sim(root, "radio status").find("fm 88550 kHz") != std::string::npos; }));
    // The unit's next key with nothing listed: a seek up.
    Sim(root, "mcu key 0x24");
    EXPECT_TRUE(Sent({"3C value E1"}));
    // A scan lists the stations and opens the list, whose second row tunes.
    Tap(740, 432);
    EXPECT_TRUE(Sent({"3B value 01"}));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: [0x30000->0x30001]"));
    ASSERT_TRUE(Eventually([&] { return Sim(root, "radio log").find("scan ends") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the list's fade takes no touches
    Sim(root, "mcu frames clear");
    Tap(500, 176);
    EXPECT_TRUE(Sent({"41 value 01", "3E value 5A", "3F value 28"})) << "the second station, 90.40 MHz";
    // The power-off writes the found stations of region 0: the two current ones and seven found.
    Sim(root, "mcu item 5 0");
    ASSERT_TRUE(Eventually([&] {
        std::error_code ec;
        return std::filesystem::file_size(FileOf("RadioPreset_0.dat"), ec) == 84u * 9;
    }));
    QuitShell();
}

TEST_F(RadioProgram, TheLastSourceOpensTheRadioAndARegionOutsideTheSettingIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(Launch({{"idCurSRC", std::to_string(0x30000)}, {"idRadioRegion", "4"}}));
    ASSERT_TRUE(Logged("MSG:[CPanelRadioMain::OnEnterPanel]: idWidgetType="));
    Sim(root, "mcu frames clear");
    Sim(root, "mcu set 16 1");
    Sim(root, "mcu state");
    EXPECT_TRUE(Sent({"1F value 00"}));
    // Near three times the display's clock (99.9 MHz) the clock moves aside, and back further away.
    const size_t shifts = ShellCount("[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = ");
    Sim(root, "radio tune 99800");
    ASSERT_TRUE(Eventually(
        [&] { return ShellCount("[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = ") == shifts + 1; }));
    Sim(root, "radio tune 95300");
    ASSERT_TRUE(Eventually(
        [&] { return ShellCount("[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = ") == shifts + 2; }));
    QuitShell();
}
