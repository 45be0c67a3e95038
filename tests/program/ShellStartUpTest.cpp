// The shell's start-up and orderly end, seen from outside: its log, what the simulated MCU was sent
// and the settings it keeps between runs.
#include "VelmoraUiFixture.h"

namespace {

class ShellStartUp : public VelmoraUi {};

const char kSettingsKey[] = "HKEY_CURRENT_USER\\Software\\QUILLONUI";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(ShellStartUp, StartsTheShellAndGreetsTheMcu) {
    std::string root = dir + "/root";
    ASSERT_EQ(Run({"--headless", "--root", root, "--quit-after", "2"}), 0) << log;
    EXPECT_TRUE(Contains(log, "#########begin  to launch Quillon UI : at ")) << log;
    EXPECT_TRUE(Contains(log, "APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n")) << log;
    // The simulator keeps every burst the shell wrote to the MCU port.
    std::string received = ReadFile(root + "/.velmora/sim/mcu-rx.log");
    EXPECT_TRUE(Contains(received, " F8 51 01 52\n")) << received;
    // The orderly end: the settings are saved on the way out and every thread has stopped.
    EXPECT_TRUE(Contains(log, "quit-after: time is up, closing the shell")) << log;
    EXPECT_TRUE(Contains(log, ">>>>>Save [dwBacklight] :22")) << log;
    EXPECT_TRUE(Contains(log, "---QUIT GUIRenderThreadProc!")) << log;
    EXPECT_FALSE(Contains(log, "ERROR: AddressSanitizer")) << log;
    EXPECT_FALSE(Contains(log, "runtime error:")) << log;
}

TEST_F(ShellStartUp, WithoutTheMcuTheShellStillStartsAndEnds) {
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", dir, "--quit-after", "1"}), 0) << log;
    EXPECT_TRUE(Contains(log, "APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n")) << log;
    EXPECT_FALSE(Contains(log, "-----CCommanderEx::IniMCU------"))
        << "no handshake on a port that did not open";
}

TEST_F(ShellStartUp, SecondStartReadsTheChangedSettings) {
    std::string root = dir + "/root";
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", root, "--quit-after", "0.5"}), 0) << log;
    EXPECT_TRUE(Contains(log, "Skin file not found \\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn."))
        << log;

    std::filesystem::create_directories(root + "/ResidentFlash/Skins");
    std::ofstream(root + "/ResidentFlash/Skins/night.skn") << "skin";
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "strSkinFileName", "sz", "\\ResidentFlash\\Skins\\night.skn"}),
              0)
        << log;
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "idLanguage", "dword", "11"}), 0) << log;

    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", root, "--quit-after", "0.5"}), 0) << log;
    EXPECT_TRUE(Contains(log, "--Bengin to read Skin file....\\ResidentFlash\\Skins\\night.skn")) << log;
    EXPECT_TRUE(Contains(log, ">>>>>Save [idFont] :0x2")) << "Russian takes font 2: " << log;
}
