// Power states with the real codec and the power-state panel: what the MCU, the backlight and the
// DSP see at idle, off and on, the MCU's power and mute items, and the panel's pacing thread.
#include "AudioControllerFixture.h"
#include "home/PanelPowerState.h"
#include "shell/UIWndProcMessages.h"

namespace {

// Takes the matching messages out of the UI window's queue while counting them, so a second call
// for the same message gives 0 unless more were posted. Don't call it before a check that still
// has to read those messages.
int Count(UINT message) {
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, g_hUIWnd, message, message, PM_REMOVE))
        ++n;
    return n;
}

// Copies the entries added after the first `from`: with five entries and from = 3 it gives the
// last two. The min() turns a start past the end into an empty result instead of an invalid
// iterator.
std::vector<DWORD> Since(const std::vector<DWORD>& all, size_t from) {
    return std::vector<DWORD>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}

} // namespace

TEST_F(AudioControllerTest, PrePowerIdleMutesAndIdleTellsTheMcu) {
    gui->SetVolume(12, 0, 0, 0, 1, 1);
    // Throws away what setting volume 12 sent. McuCommands() hands back just the commands since
    // its last call, so the single 0 expected below has to come from the pre-power step.
    McuCommands();
    auto& backlight = *velmora::sim::RegisterDeviceDrivers().backlight;
    // The list of levels keeps growing, so its length is noted here and Since() later cuts off the
    // older ones. Pre-power and idle together may add one level, 0.
    size_t levels = backlight.Levels().size();
    gui->OnSystemPrePowerState(3, 0);
    EXPECT_EQ(Values(McuCommands(), 47), (std::vector<int>{0}));
    EXPECT_EQ(Chip().Parameter(304), 0x100000);
    gui->OnSystemPowerState(3);
    EXPECT_EQ(gui->GetPowerState(), 3u);
    EXPECT_EQ(Values(McuCommands(), 1), (std::vector<int>{3}));
    EXPECT_EQ(Since(backlight.Levels(), levels), (std::vector<DWORD>{0}));
    // Idle leaves no panel source playing: 255 is also what GetAudioSRCOfPanel gives for ids
    // without a source.
    EXPECT_EQ(gui->OnGetAudioSRC(), 255);
    EXPECT_TRUE(Logged("MSG: Power operating Done.\r\n"));
    // No unmute while the unit is not on.
    gui->DoMute(0);
    EXPECT_TRUE(gui->IsCodecMuted());
}

TEST_F(AudioControllerTest, PowerOffSavesAndTellsTheMcu) {
    // Starts above the 20 expected afterwards, so the check on dwVolMedia proves that powering off
    // changed the stored volume.
    gui->Data().dwVolMedia = 30;
    gui->OnSystemPrePowerState(0, 0);
    EXPECT_TRUE(gui->IsShutdownPrepared());
    gui->OnSystemPowerState(0);
    EXPECT_EQ(gui->GetPowerState(), 0u);
    EXPECT_EQ(gui->Data().dwVolMedia, 20u);
    // Collected once and kept, because a second McuCommands() call would come back without these
    // commands and the check on 47 would fail. The list covers both power steps, so only one of
    // them may send the 0 on 47.
    auto commands = McuCommands();
    EXPECT_EQ(Values(commands, 1), (std::vector<int>{0}));
    EXPECT_EQ(Values(commands, 47), (std::vector<int>{0}));
    EXPECT_TRUE(Logged("MSG: [CGUI_Quillon::PowerOff] finish\r\n"));
}

TEST_F(AudioControllerTest, ResetsAreAskedOfTheMcu) {
    struct Case {
        DWORD state;
        int command;
    } cases[] = {{2, 2}, {4, 4}, {5, 5}};
    for (const auto& c : cases) {
        // Puts the unit back to on before each round, so that each reset state is entered from on
        // and not from the state the round before left behind.
        gui->m_idPowerState = 1;
        gui->OnSystemPowerState(c.state);
        EXPECT_EQ(Values(McuCommands(), 1), (std::vector<int>{c.command})) << c.state;
    }
}

TEST_F(AudioControllerTest, PhoneCallStatesWaitForThePowerOperation) {
    // With no sources open, idling skips the power-state panel: the state is 3 on return and no
    // page switch is asked for. Once m_bOpenSRC is 1, the same kind of request goes to page 33 and
    // stays in operation until the state arrives.
    gui->m_bOpenSRC = 0;
    gui->PowerIdleOperatingStart(); // sources not opened yet: idles at once
    EXPECT_EQ(gui->GetPowerState(), 3u);
    EXPECT_TRUE(DropPageSwitches().empty());
    gui->m_bOpenSRC = 1;
    gui->PowerOnOperatingStart(); // through the panel: an operation runs
    EXPECT_TRUE(gui->IsPowerOperating());
    EXPECT_EQ(DropPageSwitches(), (std::vector<int>{33}));
    gui->OnPhoneCallStateMsg(1, 1);
    EXPECT_EQ(gui->GetQueuedCallStates(), 1u);
    // Reaching the on state ends the operation at once, but the held call state is expected to
    // leave the queue later, as messages are pumped, hence PumpUntil.
    gui->OnSystemPowerState(1);
    EXPECT_FALSE(gui->IsPowerOperating());
    ASSERT_TRUE(PumpUntil([&] { return gui->GetQueuedCallStates() == 0; }));
    EXPECT_TRUE(Logged("MSG: OnSystemPowerOperationReady\r\n"));
}

class PowerStartTest : public AudioControllerTest {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, which does the fixture's starting work; set after it, the
        // flag would come too late to hold the codec back.
        m_bStartCodec = false;
        AudioControllerTest::SetUp();
    }
};

TEST_F(PowerStartTest, DspThatFailsItsCheckStartsAtTheNextPowerOn) {
    Chip().SetDeviceId(0);
    // Begins from idle so that the request for state 1 is a real change and runs the power-on
    // path, which tries to start the codec.
    gui->m_idPowerState = 3;
    gui->OnSystemPowerState(1);
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::PowerOn]: => IniCodec \r\n"));
    EXPECT_TRUE(Logged("checkDeciceID failed!!! nRetryCount=4"));
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=0+++++\r\n"));
    EXPECT_TRUE(
        Logged("ERR:[CAudioCodecAK7738::codec_MuteCodec]: Point is NULL or m_bInit:0 is FALSE!!!\r\n"));
    // With id 0 the start gave up with bRet=0, and the mute that followed was refused because the
    // codec wasn't initialised. With 0x38 in place, going through idle and on again makes a second
    // attempt, which succeeds.
    Chip().SetDeviceId(0x38);
    gui->OnSystemPowerState(3);
    gui->OnSystemPowerState(1);
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=1+++++\r\n"));
    EXPECT_EQ(Chip().Register(0x6B), 0x12);
    // First collection in this test, so the one 16 on command 43 is the total for the failed and
    // the successful power-on together.
    auto commands = McuCommands();
    EXPECT_EQ(Values(commands, 43), (std::vector<int>{16}));
}

TEST_F(AudioControllerTest, HardwareMuteAndItsEndRampBack) {
    gui->Data().dwVolMedia = 20;
    gui->SetVolume(20, 0, 0, 0, 1, 1);
    McuCommands();
    McuItem(66, 1);
    EXPECT_TRUE(gui->m_bOnHWMute);
    EXPECT_TRUE(gui->m_bManualMute);
    EXPECT_EQ(Values(McuCommands(), 47), (std::vector<int>{0}));
    EXPECT_EQ(Chip().Parameter(304), 0x100000);
    // Places the opening of the sources 3001 ms in the past, so the end of the mute is accepted.
    // The next test sets the same tick to now and the unit stays muted.
    gui->m_dwOpenSRCTick = GetTickCount() - 3001;
    McuItem(66, 0);
    ASSERT_TRUE(RampEnds());
    // The volume climbs one step per command from 2 to the 20 set above, which makes 19 commands
    // on 47; a skipped, repeated or extra step fails the comparison.
    std::vector<int> ramp;
    for (int v = 2; v <= 20; ++v)
        ramp.push_back(v);
    EXPECT_EQ(Values(McuCommands(), 47), ramp);
    EXPECT_FALSE(gui->m_bManualMute);
}

TEST_F(AudioControllerTest, HardwareMuteEndTooEarlyStaysMuted) {
    McuItem(66, 1);
    gui->m_dwOpenSRCTick = GetTickCount();
    McuItem(66, 0);
    EXPECT_TRUE(gui->m_bManualMute);
    EXPECT_TRUE(
        Logged("MSG:OnMCUCmd:MCU_HW_MUTE: umute too early or the curren is unmute mode. Do noting.\r\n"));
}

TEST_F(AudioControllerTest, McuPowerItemIdles) {
    // The state arriving in item 5 is acted on and also reported back: item 5 with 3 leads to
    // command 1 with 3.
    McuItem(5, 3);
    EXPECT_EQ(gui->GetPowerState(), 3u);
    EXPECT_EQ(Values(McuCommands(), 1), (std::vector<int>{3}));
    McuItem(67, 1);
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnMCUCmd]: ### m_bMuteStatus:1 ### \r\n"));
}

class PowerStatePanelTest : public AudioControllerTest {
protected:
    std::unique_ptr<CPanelPowerState> MakePanel() {
        auto panel = std::make_unique<CPanelPowerState>();
        // The high half of 0x210000 is 0x21, or 33, the page that the phone call test expects a
        // power operation to switch to. Passing g_hUIWnd makes the panel post to the window whose
        // queue the tests read.
        panel->Initialize(0x210000, nullptr, nullptr, nullptr, g_hUIWnd, nullptr, nullptr, nullptr, 0);
        return panel;
    }
    // Waits (real time, a minute as a guard) until the panel has posted its power message.
    static void WaitForTheSequence(const CPanelPowerState& panel) {
        // Running out of time doesn't fail anything here; the caller's checks on the panel and its
        // messages do that.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (panel.IsStatePending() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(PowerStatePanelTest, PostsBothMessagesOnceInOrder) {
    auto panel = MakePanel();
    EXPECT_FALSE(panel->IsAvailable());
    panel->SetEnterParam(3);
    panel->OnEnterPanel(3, 0, nullptr);
    EXPECT_FALSE(panel->IsAvailable());
    WaitForTheSequence(*panel);
    EXPECT_TRUE(panel->IsAvailable());
    MSG first, second, more;
    // One filter range spans both messages, so they come out in the order they were posted.
    // Peeking for each message separately would find both even if they had been swapped.
    ASSERT_TRUE(
        PeekMessage(&first, g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, WM_MSG_SYSTEM_PRE_POWER_STATE, PM_REMOVE));
    ASSERT_TRUE(
        PeekMessage(&second, g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, WM_MSG_SYSTEM_PRE_POWER_STATE, PM_REMOVE));
    // A third peek over the same range has to come back empty, which shows that neither message
    // was posted twice.
    EXPECT_FALSE(
        PeekMessage(&more, g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, WM_MSG_SYSTEM_PRE_POWER_STATE, PM_REMOVE));
    EXPECT_EQ(first.message, static_cast<UINT>(WM_MSG_SYSTEM_PRE_POWER_STATE));
    EXPECT_EQ(second.message, static_cast<UINT>(WM_MSG_SYSTEM_POWER_STATE));
    EXPECT_EQ(first.wParam, 3u);
    EXPECT_EQ(second.wParam, 3u);
}

// Mended: entering again mid-sequence left the old thread running beside the new one on the same
// flags, so a message could go twice; deleting the panel left its thread on freed memory.
TEST_F(PowerStatePanelTest, EnteringAgainEndsTheRunningThread) {
    // Holding the clock keeps the first sequence from finishing before the second entry, so the
    // two really overlap. After StartClock() only the second may post, and two live threads would
    // make the counts 2.
    StopClock();
    auto panel = MakePanel();
    panel->SetEnterParam(1);
    panel->OnEnterPanel(1, 0, nullptr);
    panel->OnEnterPanel(1, 0, nullptr);
    StartClock();
    WaitForTheSequence(*panel);
    EXPECT_EQ(Count(WM_MSG_SYSTEM_PRE_POWER_STATE), 1);
    EXPECT_EQ(Count(WM_MSG_SYSTEM_POWER_STATE), 1);
    // Nothing is checked after this entry: the test has to get through destroying the panel while
    // a sequence is under way.
    panel->OnEnterPanel(1, 0, nullptr);
    panel.reset(); // mid-sequence
}
