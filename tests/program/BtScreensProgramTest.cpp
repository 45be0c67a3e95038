// The music screen, its home tiles and the Bluetooth settings page in a running shell, played with
// velmora-sim: taps and a swipe reach the phone's AVRCP records, the home tiles follow the phone's music
// and A2DP link, the switches and the device name reach the registry.
#include "BtProgramFixture.h"

namespace {

class BtScreensProgram : public BtProgram {
protected:
    // How often the phone was sent the AVRCP command.
    size_t Avrcp(const std::string& command) { return Count(Records(), "avrcp " + command + "\n"); }
    // The screen once its region between left, top, right and bottom stands still (animations over).
    std::vector<uint8_t> Settled(const std::string& name, int left, int top, int right, int bottom) {
        std::vector<uint8_t> last = Screen(name), now;
        Eventually([&] {
            now = Screen(name);
            const bool still = !now.empty() && now.size() == last.size() &&
                               Differing(last, now, left, top, right, bottom) == 0;
            last = now;
            return still;
        });
        return last;
    }
    std::string RegGet(const std::string& key, const std::string& name) {
        return Tool(VELMORA_REG_TOOL, "get '" + key + "' " + name);
    }
};

} // namespace

TEST_F(BtScreensProgram, MusicScreenShowsTheTrackAndItsKeysReachThePhone) {
    Prepare("1");
    InstallSkin();
    // Bluetooth music was the last source: the screen opens once the phone's A2DP is there.
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "idCurSRC", "dword", "262146"}), 0);
    Start();
    if (!PairPhone())
        return;
    if (!Logged("->0x40002]"))
        return Abandon("the music screen did not open");
    if (!Logged("==>[BT_CALLBACK]avrcp_connection_state_callback()"))
        return Abandon("no AVRCP connection");
    // Entered paused, the screen resumes by itself half a second later.
    EXPECT_TRUE(Eventually([&] { return Avrcp("play") >= 1; })) << Records();
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothA2dp::SetPlayState]: m_bPlayingFlag:1"));
    // The phone's track replaces the disconnected texts on the title line (x 300-740 around y 145).
    std::vector<uint8_t> before = Screen("before.png");
    Sim("phone track " + std::string(kPhone) + " Song Singer Album 200000");
    Sim("phone position " + std::string(kPhone) + " 50000");
    EXPECT_TRUE(Logged("__CoCallBack ID=0x42, "));
    EXPECT_TRUE(Logged("__CoCallBack ID=0x43, "));
    std::vector<uint8_t> after;
    EXPECT_TRUE(Eventually([&] {
        after = Screen("after.png");
        return after.size() == before.size() && Differing(before, after, 300, 125, 740, 165) > 100;
    })) << "the track lines show the phone's track";
    // The times (around y 330, left and right of the slider) leave "00:00" for 00:50 and 02:30.
    EXPECT_TRUE(Eventually([&] {
        std::vector<uint8_t> timed = Screen("timed.png");
        return Differing(before, timed, 20, 315, 120, 345) > 20 &&
               Differing(before, timed, 680, 315, 780, 345) > 20;
    })) << "the times show the position";
    EXPECT_EQ(Differing(before, after, 300, 0, 740, 20), 0) << "only the track lines change";
    Sim("touch tap 400 410");
    EXPECT_TRUE(Eventually([&] { return Avrcp("pause") == 1; })) << Records();
    Sim("touch tap 550 410");
    EXPECT_TRUE(Eventually([&] { return Avrcp("next") == 1; })) << Records();
    Sim("touch tap 250 410");
    EXPECT_TRUE(Eventually([&] { return Avrcp("previous") == 1; })) << Records();
    // A quick swipe to the left over the track lines is next; along the button row it is not a swipe.
    Sim("touch swipe 700 200 200 200 150");
    EXPECT_TRUE(Eventually([&] { return Avrcp("next") == 2; })) << Records();
    Sim("phone disconnect " + std::string(kPhone) + " a2dp");
    EXPECT_TRUE(Logged("->0x1ffff]"));
    QuitShell();
}

TEST_F(BtScreensProgram, SettingsPageSwitchesAndDeviceNameReachTheRegistry) {
    Prepare("1");
    InstallSkin();
    ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "bCallAutoAnswer", "dword", "0"}), 0);
    ASSERT_EQ(Reg(root, {"set", "HKLM\\Ident", "Name", "sz", "Car"}), 0);
    Start();
    if (!Logged("MSG:[CPanelBluetoothWrapper::OnNotifyPowerStatus]: bOn:1"))
        return Abandon("the module did not come up");
    Sim("touch tap 730 120"); // the settings tile
    if (!Logged("->0xaffff]"))
        return Abandon("the settings screen did not open");
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the zoom from the tile
    Sim("touch tap 93 280");                                     // the side menu's Bluetooth row
    EXPECT_TRUE(Logged("[CPanelSettingWrapper::OnNotify]: id:1001,msg:1,para:3"));
    // The module's power-on at start showed the rows without opening the device page.
    // A switch goes to the side of it that is touched (x 650-750): off at 660, on at 740.
    for (const char* tap : {"660 150", "740 220", "660 290"})
        Sim(std::string("touch tap ") + tap);
    for (const char* line :
         {"idControl[594] wPara[0]", "idControl[564] wPara[10]", "idControl[561] wPara[0]"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(ShellLogged("->0x40000]"));
    // The name row opens the keyboard with the module's name; what is typed after it stops at 14
    // characters, and OK hands it back.
    Sim("touch tap 400 360");
    if (!Logged("->0x1e0000]"))
        return Abandon("no keyboard");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (const char* key : {"240 381", "440 249", "40 249", "120 249", "200 249", "280 249", "360 249",
                            "440 249", "520 249", "600 249", "680 249", "760 249"}) // X Y, Q to P
        Sim(std::string("touch tap ") + key);
    Sim("touch tap 700 447");
    EXPECT_TRUE(
        Logged("CPanelSettingBluetooth IDC_PANEL_KEYBOARD IDC_BT_BTN_SET_DEVICE_NAME:CarXYQWERTYUIO\r"));
    // Power off by its switch hides the rows; on again opens the Bluetooth device page.
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // back from the keyboard
    Sim("touch tap 660 80");
    EXPECT_TRUE(Logged("idControl[586] wPara[0]"));
    if (!Logged("MSG:[CPanelBluetoothWrapper::OnNotifyPowerStatus]: bOn:0"))
        return Abandon("the module did not go off");
    Sim("touch tap 740 80");
    EXPECT_TRUE(Logged("idControl[586] wPara[10]"));
    EXPECT_TRUE(Logged("->0x40000]"));
    QuitShell();
    const std::string settings = "HKCU\\Software\\QUILLONUI";
    const std::pair<const char*, const char*> values[] = {{"bBluetoothAutoConnect", "dword  0x00000000"},
                                                          {"bCallAutoAnswer", "dword  0x00000001"},
                                                          {"bContactAutoDownload", "dword  0x00000000"},
                                                          {"bBluetoothPowerOn", "dword  0x00000001"},
                                                          {"strOwnerName", "sz  CarXYQWERTYUIO\n"}};
    for (const auto& [name, value] : values)
        EXPECT_NE(RegGet(settings, name).find(value), std::string::npos)
            << name << ": " << RegGet(settings, name);
    EXPECT_NE(RegGet("HKLM\\Ident", "Name").find("sz  CarXYQWERTYUIO\n"), std::string::npos);
}

// The home screen follows the phone's music: the media tile shows the track while it plays and is
// empty again once the phone drops A2DP, and the player stops writing; the Bluetooth tile opens the
// music page while A2DP is up and the phone page after. The music keys reach a phone without hands-free.
TEST_F(BtScreensProgram, HomeTilesFollowThePhonesMusicAndItsA2dpLink) {
    Prepare("1");
    InstallSkin();
    env.push_back("VELMORA_WAVE_OUT1=file");
    Start();
    if (!PairPhone())
        return;
    if (!Logged("==>[BT_CALLBACK]avrcp_connection_state_callback()") || !Logged("[0x1c0000->0x1ffff]"))
        return Abandon("no AVRCP connection, or the box did not go");
    const int kTile[] = {5, 57, 393, 252}; // the media tile
    const std::vector<uint8_t> home = Settled("home.png", kTile[0], kTile[1], kTile[2], kTile[3]);
    Sim("phone track " + std::string(kPhone) + " Song Singer Album 200000");
    Sim("phone play " + std::string(kPhone) + " pattern");
    if (!Logged("MSG:[CPanelBluetoothA2dp::SetPlayState]: m_bPlayingFlag:1") || !Logged("fill silence"))
        return Abandon("the music did not start");
    EXPECT_TRUE(Eventually([&] {
        return Differing(home, Screen("playing.png"), kTile[0], kTile[1], kTile[2], kTile[3]) > 100;
    })) << "the tile shows the phone's music";

    Sim("touch tap 598 121"); // the Bluetooth tile
    if (!Logged("->0x40002]"))
        return Abandon("the Bluetooth tile did not open the music page");
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the zoom from the tile
    Sim("phone disconnect " + std::string(kPhone) + " hfp");
    EXPECT_TRUE(Logged("###HFP_CONNECT_STATE_CONNECT = 0"));
    Sim("touch tap 400 410");
    EXPECT_TRUE(Eventually([&] { return Avrcp("pause") == 1; })) << Records();

    const size_t homes = ShellCount("->0x1ffff]"), phonePages = ShellCount("->0x40000]");
    Sim("phone disconnect " + std::string(kPhone) + " a2dp");
    EXPECT_TRUE(Logged("@@<teardown>, type=3 --"));
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0x1ffff]") > homes; })) << "the music page leaves";
    const std::string speaker = root + "/Temp/Wave/out1.pcm";
    const auto played = std::filesystem::file_size(speaker);
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the zoom back
    EXPECT_EQ(std::filesystem::file_size(speaker), played) << "the player writes no more";
    EXPECT_TRUE(Eventually([&] {
        return Differing(home, Screen("after.png"), kTile[0], kTile[1], kTile[2], kTile[3]) == 0;
    })) << "the tile is as it was before any music";
    Sim("touch tap 598 121");
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0x40000]") > phonePages; }));
    QuitShell();
}
