// The controller's volume and mute with the real codec: the ramp, the mute key, timed ducks and the
// audio source switch, as the MCU and the DSP see them.
#include "AudioControllerFixture.h"
#include "shell/UIWndProcMessages.h"

namespace {

std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1)
        values.push_back(v);
    return values;
}

} // namespace

TEST_F(AudioControllerTest, RampRisesATenthOfTheDistanceEvery50ms) {
    gui->SetVolume(0, 0, 0, 0, 1, 1);
    EXPECT_TRUE(gui->IsCodecMuted());
    EXPECT_EQ(Chip().Parameter(304), 0x100000);
    McuCommands();
    gui->SetVolume(20, 1, 1, 0, 1, 1);
    ASSERT_TRUE(RampEnds());
    auto commands = McuCommands();
    std::vector<int> expected = Range(2, 20);
    EXPECT_EQ(Values(commands, 47), expected);
    EXPECT_FALSE(gui->IsCodecMuted());
    EXPECT_EQ(Chip().Parameter(304), 0);
    // The amplifier unmute of the codec, and the resend of the mute check 500 ms later.
    EXPECT_EQ(Values(commands, 43), (std::vector<int>{16, 16}));
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnTimerMuteStatusAutoCheck]: ### Resend ###\r\n"));
}

TEST_F(AudioControllerTest, RampDownByTwoThenOne) {
    gui->SetVolume(20, 0, 0, 0, 1, 1);
    McuCommands();
    gui->SetVolume(0, 1, 0, 0, 1, 1);
    ASSERT_TRUE(RampEnds());
    std::vector<int> expected = {18};
    for (int v : Range(17, 0))
        expected.push_back(v);
    EXPECT_EQ(Values(McuCommands(), 47), expected);
    EXPECT_TRUE(gui->IsCodecMuted()); // muted at the first tick
    // Lowering with immediate down applies at once.
    gui->SetVolume(12, 0, 0, 0, 1, 1);
    McuCommands();
    gui->SetVolume(5, 1, 1, 1, 1, 1);
    EXPECT_EQ(gui->GetVolumeCurrent(), 5);
    EXPECT_EQ(Values(McuCommands(), 47), (std::vector<int>{5}));
}

TEST_F(AudioControllerTest, MuteKeyMutesAndRampsBack) {
    gui->Data().dwVolMedia = 12;
    gui->SetVolume(12, 0, 0, 0, 1, 1);
    McuCommands();
    gui->OnMuteKey(1);
    EXPECT_TRUE(gui->m_bManualMute);
    EXPECT_EQ(gui->IsMuted(), 1);
    EXPECT_EQ(Values(McuCommands(), 47), (std::vector<int>{0}));
    EXPECT_EQ(Chip().Parameter(304), 0x100000);
    // A duck while manually muted leaves the codec alone.
    gui->OnMuteMsg(0x100002B, 0x10190);
    EXPECT_TRUE(Logged("WAR:[CGUI_Quillon::OnMuteMsg]: ManualMute or HWMute, skip!!!\r\n"));
    gui->OnMuteKey(0);
    ASSERT_TRUE(RampEnds());
    auto back = Values(McuCommands(), 47);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), 1);
    EXPECT_EQ(back.back(), 12);
    EXPECT_EQ(Chip().Parameter(304), 0);
}

TEST_F(AudioControllerTest, UnmuteIsRefusedWhileTheUnitIsNotOn) {
    gui->SetVolume(0, 0, 0, 0, 1, 1);
    gui->m_idPowerState = 3;
    gui->DoMute(0);
    EXPECT_TRUE(gui->IsCodecMuted());
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::DoMute]: unmute fail, because power off \r\n"));
}

TEST_F(AudioControllerTest, FirstSourceIsBracketedForTheMcu) {
    gui->Data().dwVolMedia = 10;
    EXPECT_EQ(gui->OnSwitchAudioSRC(1, 0), 1);
    auto commands = McuCommands();
    std::vector<int> ids;
    for (const auto& c : commands)
        if (c.first == 42 || c.first == 2)
            ids.push_back(c.first * 100 + c.second);
    EXPECT_EQ(ids, (std::vector<int>{4201, 201, 4200}));
    EXPECT_EQ(gui->Codec()->Bus().Current(), 1u);
    EXPECT_EQ(gui->OnGetAudioSRC(), 1);
    // The same source without force changes nothing; a level makes it a forced switch.
    EXPECT_EQ(gui->OnSwitchAudioSRC(1, 0), 0);
    EXPECT_TRUE(McuCommands().empty());
    EXPECT_EQ(gui->OnSwitchAudioSRC(1, 400 << 8), 1);
    // The new source starts silent and fades in after the duck time.
    ASSERT_TRUE(PumpUntil([&] { return gui->Codec()->GetAppliedMainVolume() == 10; }));
    EXPECT_FALSE(gui->Codec()->IsDucked());
}

TEST_F(AudioControllerTest, TrafficAnnouncementKeepsTheBusOnRadio) {
    gui->m_bTAActive = 1;
    EXPECT_EQ(gui->OnSwitchAudioSRC(1, 0), 1);
    EXPECT_EQ(gui->m_idCurAudioSRC, 1u);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 0u);
    EXPECT_EQ(Chip().Register(0x66), 0x15);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE));
    auto* request = reinterpret_cast<SwitchPageRequest*>(msg.lParam);
    EXPECT_EQ(request->idClass, 3); // the radio page
    delete request;
}

TEST_F(AudioControllerTest, VolumeKeysStepTheActiveVolume) {
    gui->Data().dwVolMedia = 10;
    gui->VolumeStep(1);
    EXPECT_EQ(gui->Data().dwVolMedia, 11u);
    gui->m_bPhoneCallActive = 1;
    gui->Data().dwVolBluetooth = 32;
    gui->VolumeStep(1);
    EXPECT_EQ(gui->Data().dwVolBluetooth, 32u);
    EXPECT_EQ(gui->GetVolumeTarget(), 32);
    gui->m_bPhoneCallActive = 0;
    gui->OnMuteKey(1);
    gui->VolumeStep(1); // only unmutes
    EXPECT_FALSE(gui->m_bManualMute);
    EXPECT_EQ(gui->Data().dwVolMedia, 11u);
}

TEST_F(AudioControllerTest, QuickEqualiserPageAndPlayingStatus) {
    gui->QuickEnterEQSetting(0, 0);
    EXPECT_EQ(DropPageSwitches(), (std::vector<int>{10}));
    gui->m_bPhoneCallActive = 1;
    gui->QuickEnterEQSetting(0, 0);
    EXPECT_TRUE(DropPageSwitches().empty());
    gui->Data().idCurSRC = 0x30000; // radio: always playing
    EXPECT_EQ(gui->GetSrcPlayingStatus(), 1);
    gui->Data().idCurSRC = 0x20000; // media: the media bar says, and there is none here
    EXPECT_EQ(gui->GetSrcPlayingStatus(), 0);
}
