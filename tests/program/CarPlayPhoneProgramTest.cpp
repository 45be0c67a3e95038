// A simulated CarPlay phone on a running shell, one shell for the whole session in order: the library
// links to the phone through its service program, the phone checks the unit's coprocessor, its control
// and video streams open the CarPlay page, its picture shows in the client's topmost window while it
// holds the screen, its modes give the audio source, call and speech, and the unit's reverse, keys and
// vehicle data reach it; unplugged, the shell goes home. Plugged in again, an announcement and the
// unit's idle borrow what they need and give it back, and the shell ends with the phone connected.
#include "VelmoraUiFixture.h"

namespace {

class CarPlayPhoneProgram : public VelmoraUiOnRoot {
protected:
    // The library's programs and the coprocessor's credentials, as prepare-root installs them.
    void Install() {
        std::filesystem::create_directories(root + "/Windows");
        std::filesystem::copy_file(VELMORA_CARPLAY_SERVICE, root + "/Windows/CarPlayService.exe");
        std::filesystem::copy_file(VELMORA_CARPLAY_CLIENT, root + "/Windows/CarPlayClient.exe");
        const std::string credentials = root + "/.velmora/iap-credentials";
        std::filesystem::create_directories(credentials);
        std::filesystem::permissions(root + "/.velmora", std::filesystem::perms::owner_all);
        for (const auto& file : std::filesystem::directory_iterator(VELMORA_IAP_CREDENTIALS))
            std::filesystem::copy_file(file.path(), credentials + "/" + file.path().filename().string());
    }
    bool Phone(const std::string& part) {
        return Eventually([&] { return Contains(Sim(root, "carplay phone"), part); });
    }
    bool Records(const std::string& part) {
        return Eventually([&] { return Contains(Sim(root, "carplay records"), part); });
    }
    bool Window(const std::string& part) {
        return Eventually([&] { return Contains(Sim(root, "carplay status"), part); });
    }
};

} // namespace

TEST_F(CarPlayPhoneProgram, APhoneSessionFromPlugToUnplug) {
    Install();
    for (const char* setting : {"bRadioRDS", "bRadioTA"})
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", setting, "dword", "1"}), 0);
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    ASSERT_TRUE(Phone("library linked\nclient linked\n")) << Sim(root, "carplay phone");
    // The vehicle screen speaks to the CAN box from its first showing on.
    ASSERT_EQ(Sim(root, "touch tap 731 401"), "");
    ASSERT_TRUE(Logged("### CPanelVehicleInfoWrapper:: Connect: SUCCEED!!!  ###"));
    ASSERT_EQ(Sim(root, "touch tap 80 50"), "");

    ASSERT_EQ(Sim(root, "carplay plug"), "");
    EXPECT_TRUE(Phone("phone: coprocessor accepted")) << Sim(root, "carplay phone");
    EXPECT_TRUE(Phone("library: initial-modes 1 500 500 100 1 500 500 100 -1 -1 -1\n"));
    ASSERT_EQ(Sim(root, "carplay control 1"), "");
    ASSERT_EQ(Sim(root, "carplay streams 1 1 1"), "");
    ASSERT_TRUE(Logged("->0xeffff],[0x10000,0,0]")) << ShellLog().substr(ShellLog().size() - 3000);
    EXPECT_TRUE(Logged("EnableSwap.0"));

    // The phone takes the screen: its picture shows over the shell; a press in it reaches the phone.
    ASSERT_EQ(Sim(root, "carplay mode screen 1"), "");
    EXPECT_TRUE(Window("window visible yes, at 0,0 size 800x480, topmost yes, foreground yes"))
        << Sim(root, "carplay status");
    ASSERT_EQ(Sim(root, "touch tap 100 200"), "");
    EXPECT_TRUE(Phone("client: touch down 100 200\nclient: touch up 100 200\n"))
        << Sim(root, "carplay phone");

    // Its music takes the unit's audio; its call and Siri are the shell's call and speech.
    size_t mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "carplay mode audio 1"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CGUI_Quillon::OnSwitchMediaClassSRC]: wParam:EFFFF lParam:1"));
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "carplay call start"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[OnPhoneCallState]: wParam[1] lParam[0x10001]"));
    ASSERT_EQ(Sim(root, "carplay call end"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[OnPhoneCallState]: wParam[0] lParam[0x10000]"));
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "carplay siri start"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CGUI_Quillon::OnSRMsg]: ++ wParam:1,lParam:0"));
    ASSERT_EQ(Sim(root, "carplay siri stop"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CGUI_Quillon::OnSRMsg]: ++ wParam:0,lParam:0"));

    // Reverse borrows the screen and gives it back; key 407 is the phone's button.
    ASSERT_EQ(Sim(root, "reverse on"), "");
    EXPECT_TRUE(Phone("library: resource 1 3 500 0 1000 0"));
    EXPECT_TRUE(Window("window visible no"));
    ASSERT_EQ(Sim(root, "reverse off"), "");
    EXPECT_TRUE(Phone("library: resource 1 4 0 0 0 0"));
    ASSERT_EQ(Sim(root, "mcu key 0x24"), "");
    EXPECT_TRUE(Records("CarplayAPIButtonKey 0x02\nCarplayAPIButtonKey 0x00\n"));

    // With vehicle data the phone gets a report a second, with the CAN box's 60 km/h.
    ASSERT_EQ(Sim(root, "carplay vehicle start"), "");
    ASSERT_EQ(Sim(root, "mcu canbox send 41 02 00 00 17 70 00 00 00 00 00 00 00 00"), "");
    EXPECT_TRUE(Records(":16.67")) << Sim(root, "carplay records");
    EXPECT_TRUE(Eventually([&] { return !Contains(Sim(root, "carplay phone"), "vehicle reports 0\n"); }));

    ASSERT_EQ(Sim(root, "carplay unplug"), "");
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: [0xeffff->0x1ffff]"));
    EXPECT_TRUE(Window("window visible no"));

    // Plugged in again, the phone stays connected to the end of the shell.
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "carplay plug"), "");
    ASSERT_EQ(Sim(root, "carplay control 1"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelCarPlay::OnCarPlayMsg]: CARPLAY_CONTROL_STATUS: 1"));

    // A traffic announcement borrows the main audio while it lasts.
    ASSERT_EQ(Sim(root, "radio tune 95300"), "");
    ASSERT_EQ(Sim(root, "radio ta 95300 on"), "");
    EXPECT_TRUE(Phone("library: resource 2 3 100 0 100 0\n")) << Sim(root, "carplay phone");
    ASSERT_EQ(Sim(root, "radio ta 95300 off"), "");
    EXPECT_TRUE(Phone("library: resource 2 4 0 0 0 0\n"));

    // The unit's idle borrows the screen and the main audio; power on gives both back.
    ASSERT_EQ(Sim(root, "carplay phone clear"), "");
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "mcu key 0x3E down"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG: Power IDLE operating Start."));
    ASSERT_EQ(Sim(root, "mcu key 0x3E up"), "");
    EXPECT_TRUE(Phone("library: resource 1 3 500 0 500 0\n")) << Sim(root, "carplay phone");
    EXPECT_TRUE(Phone("library: resource 2 3 500 0 500 0\n"));
    ASSERT_EQ(Sim(root, "carplay phone clear"), "");
    mark = ShellLog().size();
    EXPECT_TRUE(Eventually([&] {
        Sim(root, "mcu key 0x3E");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return ShellLog().find("MSG: Power ON operating Start.", mark) != std::string::npos;
    }));
    EXPECT_TRUE(Phone("library: resource 1 4 0 0 0 0\n")) << Sim(root, "carplay phone");
    EXPECT_TRUE(Phone("library: resource 2 4 0 0 0 0\n"));

    QuitShell();
}
