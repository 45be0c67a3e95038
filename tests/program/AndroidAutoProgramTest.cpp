// The Android Auto panel on a running shell with the simulated phone and Bluetooth, through velmora-sim:
// the library's version check, the connection's reports and the projected page, the focus requests,
// keys, voice and reverse gear as the library's calls and the shell's messages, and the pairing over
// Bluetooth whose data never reaches the log.
#include <sstream>

#include "BtProgramFixture.h"

namespace {

const char kAaPhone[] = "12:34:56:AB:CD:EF";

class AndroidAutoProgram : public BtProgram {
protected:
    std::vector<std::string> Records() {
        std::vector<std::string> lines;
        std::istringstream in(Sim("aa records"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The library's calls from mark on hold calls in this order (others may come between).
    bool CalledAfter(size_t mark, const std::vector<std::string>& calls) {
        return Eventually([&] {
            std::vector<std::string> records = Records();
            size_t next = 0;
            for (size_t i = mark; i < records.size() && next < calls.size(); ++i)
                next += records[i] == calls[next];
            return next == calls.size();
        });
    }
    bool PhoneSays(const std::string& line) {
        return Eventually([&] { return Contains(Sim("aa status"), line + "\n"); });
    }
    static std::string Message(int wParam, int lParam) {
        return "MSG:[CGUI_Quillon::OnAndroidAutoMsg]: wParam=" + std::to_string(wParam) +
               ", lParam=" + std::to_string(lParam) + "\n";
    }
    // Runs the command and waits for each of the calls and log lines it is to give.
    void Expect(const std::string& command, const std::vector<std::string>& calls,
                const std::vector<std::string>& logs) {
        const size_t mark = Records().size(), logMark = ShellLog().size();
        EXPECT_EQ(Sim(command), "") << command;
        EXPECT_TRUE(CalledAfter(mark, calls)) << command;
        for (const std::string& line : logs)
            EXPECT_TRUE(LoggedAfter(logMark, line)) << command << ": " << line;
    }
};

} // namespace

TEST_F(AndroidAutoProgram, ALibraryOfTheNextVersionIsRefused) {
    root = dir + "/root";
    std::filesystem::create_directories(dir + "/lib");
    std::filesystem::copy_file(VELMORA_AA_NEXT_LIBRARY, dir + "/lib/libAndroidAutoAPI.so");
    env.push_back("LD_LIBRARY_PATH=" + dir + "/lib");
    ASSERT_TRUE(StartShell(root));
    EXPECT_TRUE(Logged("############################################################\r\n"
                       "##### Android Auto API Dll version isn't match!        #####\r\n"
                       "############################################################\r\n"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    EXPECT_FALSE(ShellLogged("##### Android Auto API DLL Version:"));
    EXPECT_EQ(Records(), std::vector<std::string>{}) << "no library object";
    QuitShell();
}

// In order on one shell, each step from where the one before left it.
TEST_F(AndroidAutoProgram, ConnectsTakesFocusAndVoiceAndPairsOverBluetooth) {
    Prepare("1");
    Start();
    ASSERT_TRUE(Logged("##### Android Auto API DLL Version: 1.14.0.0           #####\r\n"));
    if (!PhoneSays("link up"))
        return Abandon("the library did not link to the phone");

    // The radio plays, then the phone connects: the car's state in order, then the page, whose
    // projection stops the swaps.
    Expect("mcu key 0x3F", {}, {"MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x30000]"});
    const size_t connected = Records().size();
    const size_t logMark = ShellLog().size();
    ASSERT_EQ(Sim("aa connect"), "");
    ASSERT_TRUE(CalledAfter(connected, {"setMicGain 6"}));
    std::vector<std::string> records = Records();
    ASSERT_GE(records.size(), connected + 5);
    const std::vector<std::string> head(records.begin() + static_cast<long>(connected),
                                        records.begin() + static_cast<long>(connected) + 5);
    const bool parked = head[2] == "reportParkingBrakeData 1";
    EXPECT_EQ(head, (std::vector<std::string>{
                        "setMicGain 6", "setDriverPosition 0", head[2], "reportNightModeData 0",
                        parked ? "reportDrivingStatusData 0" : "reportDrivingStatusData 31"}));
    // Auto-launch: the page comes by the first-connection timer, so the message holds no flag.
    EXPECT_TRUE(LoggedAfter(logMark, Message(1, 1)));
    EXPECT_TRUE(LoggedAfter(logMark, "MSG:[CGUI_Quillon::OnPanelChange]: [0x30000->0x17ffff]"));
    EXPECT_TRUE(CalledAfter(connected, {"setVideoFocus 1 0"}));
    const std::string started = "[CPanelAndroidAuto::vedioPlaybackStartCallback]\r\n";
    ASSERT_TRUE(LoggedAfter(logMark, started));
    EXPECT_TRUE(LoggedAfter(ShellLog().find(started, logMark), "EnableSwap.0"));
    EXPECT_TRUE(PhoneSays("projection on"));
    // The phone's picture (its map: the river at 600,60) is the screen, and touches on it go to the phone.
    const std::vector<uint8_t> rgba = Screen("projected.png");
    ASSERT_FALSE(rgba.empty());
    const size_t river = (60 * 800 + 600) * 4;
    EXPECT_NEAR(rgba[river], 158, 8);
    EXPECT_NEAR(rgba[river + 1], 199, 8);
    EXPECT_NEAR(rgba[river + 2], 235, 8);
    ASSERT_EQ(Sim("touch tap 300 200"), "");
    EXPECT_TRUE(PhoneSays("touch down 300 200"));
    EXPECT_TRUE(PhoneSays("touch up 300 200"));

    // Audio focus: gain takes the source, so that the media keys go to the phone; the phone's taking
    // the source (2, 3 after its second) saves the radio, its release (4) brings it back.
    const std::string radio = "lastMediaClass=0x30000";
    Expect("aa focus audio 1", {"setAudioFocus 1 0", "setAudioFocus 1 1"},
           {"[CPanelAndroidAuto::audioFocusRequestCallback]+++, request = 1\r\n"});
    Expect("mcu key 0x50", {"onKeyEvent 126 1", "onKeyEvent 126 0"}, {});
    Expect("mcu key 0x23", {"onKeyEvent 88 1", "onKeyEvent 88 0"}, {});
    Expect("mcu key 0x28", {"onKeyEvent 84 1", "onKeyEvent 84 0"}, {});
    Expect("aa focus audio 4", {"setAudioFocus 3 0"}, {});
    Expect("aa focus audio 2", {"setAudioFocus 2 0"}, {"##EnterAASourceMode: " + radio});
    Expect("aa focus audio 4", {"setAudioFocus 3 0", "setAudioFocus 3 1"}, {"##QuitAASourceMode: " + radio});
    Expect("aa focus audio 3", {"setAudioFocus 7 0", "setAudioFocus 1 1"}, {"##EnterAASourceMode: " + radio});
    Expect("aa focus audio 4", {"setAudioFocus 3 0", "setAudioFocus 3 1"}, {"##QuitAASourceMode: " + radio});
    Expect("aa focus navi 2", {"setNaviFocus 2"}, {Message(3, 1)});

    // The assistant: voice mode and its end.
    Expect("aa voice on", {},
           {"....EnterVoiceMode, AndroidAutoVoiceOn=1, duck=0\r\n", Message(2, 1), Message(4, 1)});
    Expect("aa voice off", {}, {"....QuitVoiceMode...\r\n", Message(2, 0), Message(4, 0)});

    // Reverse gear answers the phone's next projected request with native focus, once.
    Expect("reverse on", {}, {"MSG:[CPanelAndroidAuto::OnReverseModeChange]:bReverse : 1\r\n"});
    Expect("aa focus video 1", {"setVideoFocus 2 0"},
           {"[CPanelAndroidAuto::videoFocusCallback],focus=1,reason=0\r\n"});
    Expect("reverse off", {}, {"MSG:[CPanelAndroidAuto::OnReverseModeChange]:bReverse : 0\r\n"});
    Expect("aa focus video 1", {"setVideoFocus 1 0"}, {});

    // Pairing: the Bluetooth phone of the Android Auto phone's address pairs without the box, and its
    // passkey goes to the library, never to the log.
    const std::string address = kAaPhone, pair = "aa pair " + address;
    ASSERT_EQ(Sim("phone add " + address + " P --passkey 482913"), "");
    if (!Logged("++++BT_GetIniSettingValue ++++"))
        return Abandon("the module did not come up");
    Expect(pair, {"onReadyForPairing 0", "sendAuthData \"482913\""},
           {"[CPanelAndroidAuto::onPairingRequest]: IsDevicePaired: " + address + ", 0...\r\n"});
    EXPECT_TRUE(Eventually([&] { return Contains(Sim("phone records " + address), "pairing accepted\n"); }))
        << Sim("phone records " + address);
    EXPECT_TRUE(PhoneSays("auth \"482913\""));
    // Asked during a call, the unit has the library wait, and answers when the call has ended.
    if (!Eventually([&] { return Contains(Sim("phone records " + address), "connect hfp\n"); }))
        return Abandon("the paired phone did not connect");
    Expect("phone ring " + address + " 5551234", {}, {"[CPanelAndroidAuto::OnPhoneCallState], wParam=1"});
    Expect(pair, {"requestDelayedPairing"}, {".......requestDelayedPairing...\r\n"});
    EXPECT_TRUE(PhoneSays("pairing delayed " + address));
    Expect("phone hangup " + address, {"onReadyForPairing 1"},
           {"[CPanelAndroidAuto::OnPhoneCallState]: IsDevicePaired: " + address + ", 1...\r\n"});
    EXPECT_TRUE(PhoneSays("pairing paired " + address));

    // The phone's media playback is taken with the audio request it finds (released by now).
    Expect("aa play start 3", {},
           {"[CPanelAndroidAuto::audioPlaybackStartCallback], type=3, audioRequest=4\r\n"});
    ASSERT_EQ(Sim("aa play stop 3"), "");
    // The phone's microphone request and its errors are only logged.
    Expect(
        "aa mic 1 0 1 4", {},
        {"[CPanelAndroidAuto::microphoneRequestCallback],open=1,ancEnabled=0,ecEnabled=1,maxUnacked=4\r\n"});
    Expect("aa error 7", {}, {"[CPanelAndroidAuto::unrecoverableErrorCallback] err = 7\r\n"});

    Expect("aa disconnect", {}, {"[CPanelAndroidAuto::connectCallback]+++, connect = 0\r\n", Message(1, 0)});
    QuitShell();
    EXPECT_FALSE(Contains(log, "482913"));
}
