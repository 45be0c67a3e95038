// The phone-link clients in a running shell: velmora-phonelink installed as the three client programs
// and the debug-bridge driver in the registry. The pages start their clients as the unit does, the
// clients' messages steer the pages, and the same messages from another process (velmora-sim window)
// change nothing and reach no driver.
#include <filesystem>

#include "fixtures/ReferenceFrame.h"
#include "VelmoraUiFixture.h"

namespace {

const char kSuffix[] = "-{7049499B-0480-44f9-BF71-4AE91FA0443C}";

class PhoneLinkProgram : public VelmoraUiOnRoot {
protected:
    void Install() {
        namespace fs = std::filesystem;
        ASSERT_EQ(SkinnedRoot(), root);
        for (const char* path :
             {"/ResidentFlash/Vantrell/HMI/VantrellClient.exe", "/ResidentFlash/WebLink/WebLinkClientApp.exe",
              "/ResidentFlash/easyconnected/EasyConnected.exe"}) {
            fs::create_directories(fs::path(root + path).parent_path());
            fs::copy_file(VELMORA_PHONELINK_PATH, root + path);
        }
        fs::create_directories(root + "/Windows");
        fs::copy_file(VELMORA_ADB_DRIVER, root + "/Windows/AdbDriver.so");
        const char* adb = "HKLM\\Drivers\\USB\\ClientDrivers\\ADB_Driver";
        ASSERT_EQ(Reg(root, {"set", adb, "Dll", "sz", "AdbDriver.dll"}), 0);
        ASSERT_EQ(Reg(root, {"set", adb, "Prefix", "sz", "ADB"}), 0);
        ASSERT_EQ(Reg(root, {"set", adb, "Index", "dword", "1"}), 0);
        // German: EasyConnected has no language of its own for it.
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "idLanguage", "dword", "5"}), 0);
    }
    // The screen now against its reference, read back from the running shell as the phone screen's
    // test does (4 x 4 cells, 48 a channel, 120 cells), the turning spinner below the caption left out.
    void ExpectScreen(const std::string& name) {
        const std::string png = dir + "/" + name + ".png";
        ASSERT_EQ(Sim(root, "screen '" + png + "'"), "");
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(png, &width, &height, &rgba)) << name;
        const ReferenceFrame frames(VELMORA_REFERENCE_FRAMES, {4, 48, 120});
        EXPECT_EQ(frames.Check(name, rgba, width, height, {{360, 350, 440, 430}}), "");
    }
    bool Shows(const std::string& words, const std::string& text) {
        return Eventually([&] { return Contains(Sim(root, words), text); });
    }
    // The page changed from one id to another after mark.
    bool Changed(size_t mark, const std::string& change) {
        return LoggedAfter(mark, "MSG:[CGUI_Quillon::OnPanelChange]: [" + change + "],");
    }
    bool PageIs(const std::string& id) { return Logged("->" + id + "],"); }
    void Open(const std::string& id) {
        ASSERT_EQ(Sim(root, "page " + id), "");
        ASSERT_TRUE(PageIs(id)) << ShellLog();
    }
};

} // namespace

TEST_F(PhoneLinkProgram, TheClientsStartAsTheUnitStartsThemAndOnlyTheyCanSteerTheirPages) {
    Install();
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));

    // Vantrell: the handshake, then requests through "VTN1:" and their replies.
    Open("0xbffff");
    ASSERT_TRUE(Shows("vantrell status", "got: UWM_VANTRELL_HAND_MAIN with a window")) << ShellLog();
    EXPECT_TRUE(Contains(Sim(root, "vantrell status"), "\narguments\n"));
    ExpectScreen("vantrell-no-device");
    ASSERT_EQ(Sim(root, "vantrell send connected"), "");
    EXPECT_TRUE(Shows("vantrell status", "got: UWM_VANTRELL_START"));
    ASSERT_EQ(Sim(root, "vantrell request 1 7 1 2 3 4 5 6"), "");
    ASSERT_EQ(Sim(root, "vantrell copydata 16"), ""); // ignored: the next request is its own
    ASSERT_EQ(Sim(root, "vantrell request 0 9"), "");
    ASSERT_EQ(Sim(root, "vantrell request 2 1"), ""); // no reply
    EXPECT_TRUE(Shows("vantrell status", "got: WM_COPYDATA type 2 value 9 values 1 2 3 4 bytes 0 0"));
    std::string status = Sim(root, "vantrell status");
    EXPECT_TRUE(Contains(status, "got: WM_COPYDATA type 3 value 7 values 0 0 0 0 bytes 5 6\n"
                                 "got: UWM_VANTRELL_MAIN_TRANS\n"
                                 "got: WM_COPYDATA type 2 value 9"))
        << status;
    EXPECT_EQ(Count(status, "got: UWM_VANTRELL_MAIN_TRANS"), 2u) << status;
    const std::string driver = Sim(root, "vantrell driver");
    EXPECT_EQ(driver, "VTN1: open\nVTN1: 0x220004 type 1 value 7 values 1 2 3 4 bytes 5 6\n"
                      "VTN1: 0x220008 type 0 value 9 values 0 0 0 0 bytes 0 0\n");
    // The same messages from another process: no request reaches the driver, the page stays.
    ASSERT_EQ(Sim(root, "window copydata VT:NOTIFY_WND 0 hex:" + std::string(64, '0')), "0x0\n");
    for (const char* name : {"CLIENT_TRANS", "DISCONNECT", "EXIT"})
        EXPECT_EQ(Sim(root, "window post VT:NOTIFY_WND UWM_VANTRELL_" + std::string(name) + kSuffix + " 0 0"),
                  "");
    ASSERT_EQ(Sim(root, "vantrell request 0 5"), ""); // handled after the others
    EXPECT_TRUE(Shows("vantrell status", "got: WM_COPYDATA type 2 value 5"));
    EXPECT_EQ(Sim(root, "vantrell driver"),
              driver + "VTN1: 0x220008 type 0 value 5 values 0 0 0 0 bytes 0 0\n");
    EXPECT_FALSE(ShellLogged("MSG:[CGUI_Quillon::OnPanelChange]: [0xbffff->"));
    EXPECT_FALSE(Contains(Sim(root, "vantrell status"), "got: UWM_VANTRELL_STOP"));
    size_t mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "vantrell send exit"), "");
    EXPECT_TRUE(Shows("vantrell status", "got: UWM_VANTRELL_STOP"));
    EXPECT_TRUE(Changed(mark, "0xbffff->0x1ffff"));

    // WebLink: a connect opens its page; a full-size message without NUL logs one line and nothing else.
    Open("0x16ffff");
    ASSERT_TRUE(Logged("MSG:[CPanelWebLink::OnInit] init = true"));
    EXPECT_TRUE(Contains(Sim(root, "weblink status"), "\narguments\n"));
    ExpectScreen("weblink-waiting");
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "page 0x1ffff"), "");
    ASSERT_TRUE(Changed(mark, "0x16ffff->0x1ffff"));
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "weblink report connect true"), "");
    EXPECT_TRUE(Changed(mark, "0x1ffff->0x16ffff"));
    ASSERT_EQ(Sim(root, "weblink report window true"), "");
    EXPECT_TRUE(Shows("weblink status", "got: WindowControl show true"));
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "weblink bad full"), "");
    ASSERT_EQ(Sim(root, "weblink report init false"), ""); // read after the bad one
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[CPanelWebLink::OnInit] init = false"));
    std::string link; // the link's lines since the bad message
    std::istringstream after(ShellLog().substr(mark));
    for (std::string line; std::getline(after, line);)
        if (Contains(line, "CIPCApp") || Contains(line, "WebLink"))
            link += line + "\n";
    EXPECT_EQ(link, "[CIPCApp] Unable to Parse pData!\nMSG:[CPanelWebLink::OnInit] init = false\r\n");
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "weblink report connect false"), "");
    EXPECT_TRUE(Changed(mark, "0x16ffff->0x1ffff"));

    // EasyConnected: started hidden with the language's arguments, shown on its page, steered by its
    // notifications; the same notification from another process does nothing.
    Open("0x12ffff");
    EXPECT_TRUE(Logged("MSG:[CPanelEasyConnected::EasyConnectedRunApp] CreateProcess SUCCEED:-lan 1033 -h"));
    EXPECT_TRUE(Shows("easyconnected status", "arguments -lan 1033 -h\n"));
    EXPECT_TRUE(
        Shows("easyconnected status", "got: window EasyConnected \"EasyConnect\" visible yes, topmost yes"));
    EXPECT_TRUE(Logged("MSG:[CPanelEasyConnected::OnEasyConnectedMsg] >EC_PROCESS_START"));
    ExpectScreen("easyconnected-waiting");
    EXPECT_TRUE(Shows("audio", "source 0x1\n")); // the phone's sound over Bluetooth, as the media source
    EXPECT_TRUE(Contains(Sim(root, "easyconnected driver"), "ADB1: open\nADB1: 0x1 status 0\n"));
    ASSERT_EQ(Sim(root, "window post HiddenEasyConnected 0x7001 8 0"), "");
    ASSERT_EQ(Sim(root, "easyconnected notify type 7"), "");
    ASSERT_TRUE(Logged("MSG:[CPanelEasyConnected::OnEasyConnectedMsg] >Param Error [7]!!!"));
    EXPECT_FALSE(ShellLogged(">ECST_GUI_MIN"));
    EXPECT_FALSE(ShellLogged("[0x12ffff->"));
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "easyconnected notify min"), "");
    EXPECT_TRUE(Changed(mark, "0x12ffff->0x1ffff"));
    // After its exit the page starts it again, visibly, with the language alone.
    ASSERT_EQ(Sim(root, "easyconnected notify exit"), "");
    ASSERT_TRUE(Logged("MSG:[CPanelEasyConnected::OnEasyConnectedMsg] >EC_PROCESS_EXIT"));
    Open("0x12ffff");
    EXPECT_TRUE(Logged("MSG:[CPanelEasyConnected::EasyConnectedRunApp]: ShellExecuteEx "
                       "\\ResidentFlash\\easyconnected\\EasyConnected.exe SUCCEED"));
    EXPECT_TRUE(Shows("easyconnected status", "arguments -lan 1033\nlanguage 1033, started visible\n"));
    // Its phone plugged in: the page announces "ECD1:" to the shell, whose panels hear of it.
    ASSERT_EQ(Sim(root, "easyconnected notify plugin"), "");
    EXPECT_TRUE(Logged("CPanelEasyConnected::OnDeviceChange ECD1:,1 size:24."));
    EXPECT_TRUE(Logged("MSG:[CPanelEasyConnected::OnDeviceArrivedReady]:ECD1: "));
    QuitShell();
}
