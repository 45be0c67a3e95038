// Calls, navigation prompts, speech recognition and traffic announcements with the real codec.
#include "AudioControllerFixture.h"
#include "shell/NaviSpeech.h"

using velmora::Clock;

// Drives the controller through its handlers for calls, speech and announcements, and reads the
// result off the codec's bus, work mode and volume, the commands sent to the MCU, and the log.
// Most tests first choose source 1, so bus 1 is what an interruption has to give back. Reading the
// MCU commands also takes them away, so a read before a step limits the next one to that step.
TEST_F(AudioControllerTest, BluetoothCallClaimsThePhoneBusAndGivesItBack) {
    gui->Data().dwVolMedia = 10;
    gui->Data().dwVolBluetooth = 15;
    gui->OnSwitchAudioSRC(1, 0);
    gui->ProcessPhoneCallState(1, 1);
    EXPECT_TRUE(gui->m_bPhoneCallActive);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 11u);
    EXPECT_EQ(gui->Codec()->GetHFStatus(), 1);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 5);
    // The call brings its own volume: 15 from the Bluetooth setting replaces the 10 of the media
    // source.
    EXPECT_EQ(gui->Codec()->GetMainVolume(), 15);
    // State 1 left the work mode at 5; state 3 changes it to 2 and must reach the chip as well,
    // which the next checks read.
    gui->ProcessPhoneCallState(1, 3);
    EXPECT_EQ(gui->Codec()->GetHFStatus(), 3);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 2);
    EXPECT_EQ(Chip().Word(1725), 0xA00200);
    // Item 47 may have been sent more than once by now, so the last value counts.
    EXPECT_EQ(Values(McuCommands(), 47).back(), 22);
    gui->ProcessPhoneCallState(0, 0);
    EXPECT_FALSE(gui->m_bPhoneCallActive);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 1u);
    EXPECT_EQ(gui->Codec()->GetHFStatus(), 0);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 5);
    EXPECT_TRUE(
        Logged("MSG:[CGUI_Quillon::ProcessPhoneCallState]: mute main audio after phone call end\r\n"));
    // The media volume fades back in after the end of the call.
    ASSERT_TRUE(PumpUntil([&] { return gui->Codec()->GetAppliedMainVolume() == 10; }));
    EXPECT_TRUE(Chip().Errors().empty());
}

TEST_F(AudioControllerTest, CarPlayCallKeepsTheWorkMode) {
    // The bit 0x10000 marks a CarPlay state and the low part is the call state: 0x10003 gives
    // hands-free status 3, as a plain 3 does, but the work mode stays 5.
    gui->ProcessPhoneCallState(1, 0x10001);
    gui->ProcessPhoneCallState(1, 0x10003);
    EXPECT_EQ(gui->Codec()->GetHFStatus(), 3);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 5);
    // The Bluetooth phone's idle does not end the CarPlay call.
    gui->ProcessPhoneCallState(0, 0);
    EXPECT_TRUE(gui->m_bPhoneCallActive);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 11u);
    // The idle state carries the CarPlay bit here, so it matches the call in progress and ends it.
    gui->ProcessPhoneCallState(0, 0x10000);
    EXPECT_FALSE(gui->m_bPhoneCallActive);
}

TEST_F(AudioControllerTest, CallWakesAnIdleUnitAndPutsItBack) {
    gui->m_bOpenSRC = 0;
    gui->PowerIdleOperatingStart();
    // Drops the commands sent on entering idle; otherwise the exact lists below would hold them
    // too.
    McuCommands();
    gui->ProcessPhoneCallState(1, 1);
    EXPECT_EQ(gui->GetPowerState(), 1u);
    EXPECT_EQ(Values(McuCommands(), 1), (std::vector<int>{1}));
    // The unit was in state 3 when the call came, so hanging up must return it there and not leave
    // it on in state 1.
    gui->ProcessPhoneCallState(0, 0);
    EXPECT_EQ(gui->GetPowerState(), 3u);
    EXPECT_EQ(Values(McuCommands(), 1), (std::vector<int>{3}));
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnPhoneCallState]: Hangup #1#\r\n"));
    EXPECT_EQ(DropPageSwitches(), (std::vector<int>{1}));
}

TEST_F(AudioControllerTest, CallLiftsTheManualMuteAndRestoresIt) {
    gui->OnMuteKey(1);
    gui->ProcessPhoneCallState(1, 2);
    EXPECT_FALSE(gui->m_bManualMute);
    gui->ProcessPhoneCallState(0, 0);
    EXPECT_TRUE(gui->m_bManualMute);
}

TEST_F(AudioControllerTest, PromptMixesSpeechOverTheMainAudio) {
    gui->Data().dwVolMedia = 12;
    gui->Data().dwVolGPS = 8;
    EnableNaviSpeech(1, 1);
    gui->OnSwitchAudioSRC(1, 0);
    McuCommands();
    // With the clock stopped the time moves by Advance alone, which lets the test stand exactly 10
    // ms before the end of the speech.
    StopClock();
    uint64_t start = Clock::NowMs();
    gui->OnSpeechNotify(3000, 0); // kind 0: a prompt of 3000 ms
    EXPECT_TRUE(gui->IsSpeechOn());
    EXPECT_EQ(gui->Codec()->Bus().Current(), 3u);
    // Kept in a variable because three items are looked up in it and a second read would come back
    // without them.
    auto on = McuCommands();
    EXPECT_EQ(Values(on, 89), (std::vector<int>{8}));
    EXPECT_EQ(Values(on, 88), (std::vector<int>{1}));
    EXPECT_EQ(Values(on, 47).back(), 10);
    // Speech lasts 1500 ms beyond the prompt: 3000 + 1500 = 4500. At 4490 the pump must not end it
    // yet.
    Clock::Advance(4490);
    Pump();
    EXPECT_TRUE(gui->IsSpeechOn());
    // The clock has to run again, or the wait below would never reach the end of the speech.
    StartClock();
    ASSERT_TRUE(PumpUntil([&] { return !gui->IsSpeechOn(); }));
    EXPECT_GE(Clock::NowMs() - start, 4500u);
    EXPECT_EQ(Values(McuCommands(), 88), (std::vector<int>{0}));
    EXPECT_EQ(gui->Codec()->Bus().Current(), 1u);
    EnableNaviSpeech(0, 1);
}

TEST_F(AudioControllerTest, PromptWhileMutedClaimsNoBusAndWaitsForTheUnmute) {
    gui->Data().dwVolGPS = 8;
    EnableNaviSpeech(1, 1);
    gui->OnSwitchAudioSRC(1, 0);
    gui->OnMuteKey(1);
    gui->OnSpeechNotify(1000, 0);
    EXPECT_TRUE(gui->IsSpeechOn());
    // The bus stays with source 1 although speech counts as on, since nothing could be heard of
    // it.
    EXPECT_EQ(gui->Codec()->Bus().Current(), 1u);
    gui->OnSpeechTerminate();
    // The timer's handler is called directly, so the test does not depend on when the timer would
    // fire.
    gui->OnTimerReleaseSpeech(); // still muted: waits
    EXPECT_FALSE(Logged("Auto releasa audio bus."));
    gui->OnMuteKey(0);
    gui->OnTimerReleaseSpeech();
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnTimerReleaseSpeech]: Auto releasa audio bus.\r\n"));
    EnableNaviSpeech(0, 1);
}

TEST_F(AudioControllerTest, SpeechRecognitionTakesTheBusAndTheWorkMode) {
    gui->OnSwitchAudioSRC(1, 0);
    gui->OnSRMsg(1, 0);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 12u);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 1);
    // Ending recognition must undo both changes: bus 12 goes back to 1 and work mode 1 back to 5.
    gui->OnSRMsg(0, 0);
    EXPECT_EQ(gui->Codec()->Bus().Current(), 1u);
    EXPECT_EQ(gui->Codec()->GetWorkMode(), 5);
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnSRTerminate]: --\r\n"));
}

TEST_F(AudioControllerTest, TrafficAnnouncementLiftsTheMuteAndBlocksTheMuteKey) {
    gui->OnMuteKey(1);
    gui->OnTAStatus(1, 0);
    EXPECT_FALSE(gui->m_bManualMute);
    gui->OnMuteKey(1);
    EXPECT_FALSE(gui->m_bManualMute);
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnMuteKey]: Current state is on TA mode. skip!!!\r\n"));
    gui->OnTAStatus(0, 0);
    // The same key press that was skipped during the announcement must work once it is over, which
    // shows that the block is lifted with it.
    gui->OnMuteKey(1);
    EXPECT_TRUE(gui->m_bManualMute);
}
