// The CarPlay service's start in a running shell, against the library stand-in and the simulated
// projection driver: the version check, the record the library gets, and the unit's MAC address taken
// from a USB drive while the unit waits in MAC-entry mode.
#include "VelmoraUiFixture.h"

namespace {

using CarPlayStartProgram = VelmoraUi;

} // namespace

// The driver holds no address and the registry none: the unit waits until a drive with a MAC file
// comes, then stores its twelve digits, whatever the file's separators and line end.
TEST_F(CarPlayStartProgram, TheServiceStartsWithTheUnitsRecordAndTakesTheMacFromAUsbDrive) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "idLanguage", "dword", "17"}), 0);
    ASSERT_EQ(Sim(root, "carplay cpd-mac none"), "");
    std::string usb = dir + "/usb";
    std::filesystem::create_directories(usb);
    std::ofstream(usb + "/MAC") << "00:11:22:aa:bb:cc\r\n";
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnCarPlayMacState]: 0\r\n"));
    std::string records = Sim(root, "carplay records");
    size_t version = records.find("CarplayAPIGetVersion\n");
    size_t init =
        records.find("CarplayAPIInit \\Windows\\CarPlayService.exe \\Windows\\CarPlayClient.exe 800x480 "
                     "154x86mm R58_V1.9.5.7 Kite1 \"CarPlay HU\" label \"Ara\xC3\xA7 Men\xC3\xBCs\xC3\xBC\"");
    ASSERT_NE(version, std::string::npos) << records;
    ASSERT_NE(init, std::string::npos) << records;
    EXPECT_LT(version, init);
    EXPECT_TRUE(Contains(records, "CPD1 get none\n")) << records;
    ASSERT_EQ(Sim(root, "storage insert usb '" + usb + "'"), "");
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnCarPlayMacState]: 1\r\n"));
    EXPECT_TRUE(ShellLogged("[CCarplayAdapter::DeviceSetMac] mac = 001122AABBCC\n"));
    EXPECT_TRUE(
        Eventually([&] { return Contains(Sim(root, "carplay records"), "CPD1 set 00:11:22:AA:BB:CC\n"); }));
    QuitShell();
    std::string out = dir + "/reg.out";
    std::string command = std::string(VELMORA_REG_TOOL) + " '" + root +
                          "' get 'HKLM\\Drivers\\USB\\FunctionDrivers\\ncmfn' MacAddress >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(out);
    EXPECT_EQ(ReadFile(out), "MacAddress  sz  001122AABBCC\n");
}

TEST_F(CarPlayStartProgram, AnotherLibraryVersionStartsNoSession) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Sim(root, "carplay version 'CarPlayAPI 0.2.17'"), "");
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("Version is incorrect, Please upgrade the new version of the library!\n"));
    std::string records = Sim(root, "carplay records");
    EXPECT_TRUE(Contains(records, "CarplayAPIGetVersion\n")) << records;
    EXPECT_FALSE(Contains(records, "CarplayAPIInit")) << records;
    QuitShell();
}
