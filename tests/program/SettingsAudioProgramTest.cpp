// The audio and advanced settings of a running shell, driven from outside: the steering-wheel key query
// against the simulated MCU (with settings given before the shell started), the key click, the
// loudness switch and the stored key-beep setting.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"

namespace {

constexpr const char* kSettingsKey = "HKCU\\Software\\QUILLONUI";

class SettingsAudioProgram : public VelmoraUi {
protected:
    void SetUp() override {
        VelmoraUi::SetUp();
        root = SkinnedRoot();
    }
    // How many commands id (hex, as mcu frames shows it) with value the MCU received.
    size_t Received(const std::string& id, const std::string& value) {
        return Count(Sim(root, "mcu frames"), "command id " + id + " value " + value + " sum ok");
    }
    size_t Received(const std::string& id) {
        return Count(Sim(root, "mcu frames"), "command id " + id + " ");
    }
    void Tap(int x, int y) {
        ASSERT_EQ(Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y)), "");
    }
    // The value velmora-reg prints for a setting.
    std::string Setting(const std::string& name) {
        const std::string out = dir + "/reg.out";
        const std::string command = std::string(VELMORA_REG_TOOL) + " '" + root + "' get '" + kSettingsKey +
                                    "' " + name + " >'" + out + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? ReadFile(out) : "";
    }

    std::string root;
};

} // namespace

TEST_F(SettingsAudioProgram, TheKeyQueryTheKeyClickAndTheAudioSwitchesReachTheMcu) {
    // Given before the shell starts: kept under the root for the simulated MCU.
    ASSERT_EQ(SimCode(root, "mcu stw silent"), 0);
    ASSERT_EQ(SimCode(root, "mcu stw key 33 20"), 0);
    ASSERT_NE(SimCode(root, "mcu stw key 45 20"), 0) << "no such key";
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "bKeyBeep", "dword", "1"}), 0);
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    // The silent MCU leaves the first query unanswered: it is asked again and again.
    ASSERT_TRUE(Eventually([&] { return Received("B8", "20") >= 3; }));
    EXPECT_EQ(Received("B8", "21"), 0u);
    ASSERT_EQ(Sim(root, "mcu stw answer"), "");
    ASSERT_TRUE(Eventually([&] { return Received("B8", "2C") == 1; })) << "every key to HOME";
    EXPECT_EQ(Received("B8", "21"), 1u);
    EXPECT_EQ(Received("B8", "2D"), 0u) << "nothing above HOME";
    // The MCU takes the unit's table (item 12 = 1): a root without the folder gets the default file,
    // which goes to the MCU whole; item 180 then changes its network number.
    Sim(root, "mcu frames clear");
    ASSERT_EQ(Sim(root, "mcu set 12 1"), "");
    ASSERT_EQ(Sim(root, "mcu state"), "");
    const std::string file = root + "/ResidentFlash/STW/STWData.dat";
    ASSERT_TRUE(Eventually([&] {
        return Received("6D") + Received("6E") + Received("6F") + Received("70") + Received("71") == 38;
    }));
    EXPECT_EQ(ReadFile(file).size(), 38u);
    ASSERT_EQ(Sim(root, "mcu item 180 5"), "");
    EXPECT_TRUE(Eventually([&] { return ReadFile(file).size() == 38 && ReadFile(file)[0] == 5; }));
    // The audio page: with key beep on a tap clicks; the loudness switch sends loudness and volume.
    // Pages switch once the shell has loaded its modules.
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));
    ASSERT_EQ(Sim(root, "page 0xaffff 2"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's fade takes no touches
    Sim(root, "mcu frames clear");
    Tap(760, 120);
    ASSERT_TRUE(Eventually([&] { return Received("2C", "01") == 1; })) << "loudness on";
    EXPECT_GE(Received("2F"), 1u) << "the volume with it";
    EXPECT_GE(Received("75"), 1u) << "the click";
    // Key beep off: the next tap sends its command without a click.
    Tap(700, 40);
    Sim(root, "mcu frames clear");
    Tap(700, 120);
    ASSERT_TRUE(Eventually([&] { return Received("2C", "00") == 1; })) << "loudness off";
    EXPECT_EQ(Received("75"), 0u) << "no click";
    QuitShell();
    EXPECT_TRUE(Contains(Setting("bKeyBeep"), "dword  0x00000000 (0)")) << "stored";
}

namespace {

// The ten bands' 30-byte peaking blocks in the DSP's parameter RAM (at 186 + 10 * band), as `dsp param`
// lists them; empty while a band has none.
std::string EqBlocks(const std::string& param) {
    std::string blocks;
    for (int band = 0; band < 10; ++band) {
        char address[32];
        std::snprintf(address, sizeof address, "block 0x%04X 30: ", 186 + 10 * band);
        const size_t at = param.find(address);
        if (at == std::string::npos)
            return "";
        blocks += param.substr(at, param.find('\n', at) - at + 1);
    }
    return blocks;
}

} // namespace

TEST_F(SettingsAudioProgram, APresetFromTheWheelIsHeardStoredAndAppliedAtTheNextStart) {
    // A stored type past the presets starts clean: Close is applied.
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "iEQType", "dword", "9"}), 0);
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    std::string close;
    ASSERT_TRUE(Eventually([&] { return !(close = EqBlocks(Sim(root, "dsp param"))).empty(); }));
    ASSERT_EQ(Sim(root, "page 0xaffff 27"), "");
    ASSERT_TRUE(Logged("MSG:PanelSettingAudioEQ::OnEnterPanel"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's fade takes no touches
    const size_t mark = ShellLog().size();
    Tap(733, 430); // two names right of the middle, past User
    ASSERT_TRUE(LoggedAfter(mark, "CPanelSettingAudioEQ::SetEQType  "));
    const int preset = std::atoi(ShellLog().c_str() + ShellLog().find("SetEQType  ", mark) + 11);
    EXPECT_GT(preset, 1) << "a preset of its own curve";
    std::string chosen;
    EXPECT_TRUE(Eventually([&] {
        chosen = EqBlocks(Sim(root, "dsp param"));
        return !chosen.empty() && chosen != close;
    })) << "the preset's blocks";
    EXPECT_EQ(Sim(root, "dsp errors"), "");
    QuitShell();
    EXPECT_TRUE(Contains(Setting("iEQType"), "(" + std::to_string(preset) + ")")) << Setting("iEQType");
    // The next start's DSP gets the stored curve.
    ASSERT_TRUE(StartShell(root, {}, "200"));
    EXPECT_TRUE(Eventually([&] { return EqBlocks(Sim(root, "dsp param")) == chosen; }));
    QuitShell();
}
