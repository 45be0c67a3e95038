// The radio controller: the MCU commands each radio command and key becomes, what the tuner's items
// change, the values the commands only store, and the pixel clock kept away from the FM frequency.
#include "RadioFixture.h"
#include "vehicle/KeyDef.h"

using Commands = McuCommandList;

// Sent() is relied on to drain the link, so each row sees only its own commands. Nothing that
// CreateWrapper() or Package() does may write to the link, or the first row would find an extra
// command.
TEST_F(RadioTest, RadioCommandsBecomeTheirMcuCommands) {
    CreateWrapper();
    Package();
    // A tune sends whole megahertz as 62 and the remaining 10 kHz units as 63, so 87500000 Hz
    // becomes 87 and 50. The region 0x10002 keeps only its low part, 2. An empty list means that
    // the command must write nothing.
    const std::vector<std::pair<std::pair<int, int>, Commands>> cases = {
        {{RADIO_CMD_SET_FM_STOP_LEVEL, 30}, {{53, 30}}},
        {{RADIO_CMD_SET_AM_STOP_LEVEL, 50}, {{54, 50}}},
        {{RADIO_CMD_RESET_STOP_LEVELS, 0}, {{55, 0}}},
        {{5, 3}, {{57, 3}}},
        {{RADIO_CMD_SET_BAND, 1}, {{58, 1}}},
        {{RADIO_CMD_AUTO_SEARCH, 1}, {{59, 1}}},
        {{RADIO_CMD_SEEK, 0x1E1}, {{60, 225}}}, // the low byte
        {{RADIO_CMD_STEP, 224}, {{61, 224}}},
        {{15, 1}, {{69, 1}}},
        {{RADIO_CMD_SET_PTY, 9}, {{70, 9}}},
        {{17, 2}, {{71, 2}}},
        {{18, 4}, {{72, 4}}},
        {{RADIO_CMD_SET_REGION, 0x10002}, {{31, 2}}},
        {{20, 7}, {{35, 7}}},
        {{RADIO_CMD_PLAY_PAUSE, 1}, {{64, 1}}},
        {{RADIO_CMD_PLAY_PAUSE, 0}, {{64, 0}}},
        {{RADIO_CMD_TUNE, 87500000}, {{65, 1}, {62, 87}, {63, 50}}},
        {{RADIO_CMD_TUNE, 107900000}, {{65, 1}, {62, 107}, {63, 90}}},
        {{RADIO_CMD_NEXT_STATION, 0}, {{60, 225}}}, // nothing listed: a seek
        {{RADIO_CMD_PREV_STATION, 0}, {{60, 224}}},
        {{14, 1}, {}},
        {{99, 1}, {}},
    };
    for (const auto& [command, mcu] : cases) {
        SendRadioCommand(command.first, command.second);
        EXPECT_EQ(Sent(), mcu) << command.first << " " << command.second;
    }
    EXPECT_TRUE(Logged("@@@OnRadioCommand 10,87500000\r\n"));
    // AM frequencies in 100 kHz and kHz.
    Item(129, 1);
    // 999000 Hz is 9 whole 100 kHz and 99 kHz. Split the FM way it would give 0 and 99, so the
    // value of 62 shows that the band from item 129 was heeded.
    SendRadioCommand(RADIO_CMD_TUNE, 999000);
    EXPECT_EQ(Sent(), (Commands{{65, 1}, {62, 9}, {63, 99}}));
}

TEST_F(RadioTest, WithoutTheLinkOnlyTheStoredValuesChange) {
    wrapper.SetPanels(&main, &list);
    // Initialize() is called directly because CreateWrapper() would also hand over the link with
    // SetCommander(). The port itself is open from SetUp() on.
    wrapper.Initialize(0x3ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    for (int type : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 19, 20, 25, 26})
        SendRadioCommand(type, 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(wrapper.Tune(95300000), 1);
    EXPECT_EQ(wrapper.Pause(), 0);
    SendRadioCommand(RADIO_CMD_SET_AF, 1);
    EXPECT_EQ(config.GetData().bRadioAF, 1);
}

TEST_F(RadioTest, StoredCommandsKeepTheirValues) {
    CreateWrapper();
    config.GetData().bRadioRDS = 0;
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 1);
    EXPECT_EQ(config.GetData().bRadioRDS, 1);
    EXPECT_EQ(wrapper.GetUserSetRDSON(), 0) << "the low half alone is no choice of the user's";
    // The high half of the value marks a choice of the user's and the low half is the setting:
    // 0x10001 is the user's on, 0x10000 the user's off.
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0x10001);
    EXPECT_EQ(wrapper.GetUserSetRDSON(), 1);
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0x10000);
    EXPECT_EQ(wrapper.GetUserSetRDSON(), 0);
    EXPECT_EQ(config.GetData().bRadioRDS, 0);
    SendRadioCommand(RADIO_CMD_SET_AF, 1);
    SendRadioCommand(RADIO_CMD_SET_TA, 1);
    EXPECT_EQ(config.GetData().bRadioAF, 1);
    EXPECT_EQ(config.GetData().bRadioTA, 1);
    // The high half is the frequency in units of 100 kHz and the low half the PI: 933 * 100000
    // gives 93300000 Hz. The configuration keeps the packed value whole, in dwCurFreq.
    SendRadioCommand(RADIO_CMD_SET_PI, 933 << 16 | 0xD3C1);
    EXPECT_EQ(wrapper.GetUserPIFreq(), 93300000u);
    EXPECT_EQ(wrapper.GetUserPI(), 0xD3C1u);
    EXPECT_EQ(config.GetData().dwCurFreq, static_cast<DWORD>(933 << 16 | 0xD3C1));
    EXPECT_TRUE(Logged("@@@RADIO_CMD_SET_PI: freq=93300000, PI=0xd3c1\r\n"));
    SendRadioCommand(RADIO_CMD_SET_DEBUG, 1);
    EXPECT_TRUE(wrapper.IsDebugDisplay());
    EXPECT_TRUE(Sent().empty());
    // At power-off the user's choice is what is kept.
    config.GetData().bRadioRDS = 0;
    // The user switches RDS on, then a command without the high half asks for off. Only the first
    // counts as the user's choice, so the power-off step must write 1.
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0x10001);
    SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0);
    wrapper.OnSystemPowerStatePrepare(0);
    EXPECT_EQ(config.GetData().bRadioRDS, 1);
}

TEST_F(RadioTest, TheFullStateAndTheItemsSetTheTunersState) {
    CreateWrapper();
    link.items[16] = 2;
    link.items[129] = 1;
    link.items[131] = 16;
    link.items[132] = 29;
    link.items[60] = 1;
    Package();
    EXPECT_EQ(wrapper.GetRegion(), 2);
    EXPECT_EQ(wrapper.GetBand(), 1);
    // In band 1, item 131 counts 100 kHz and item 132 single kHz: 16 * 100000 + 29 * 1000 is
    // 1629000 Hz.
    EXPECT_EQ(wrapper.GetCurFreq(), 1629000u);
    EXPECT_FALSE(wrapper.IsPlaying());
    EXPECT_TRUE(Logged("MSG:RADIO:RadioWrapper: update data package:0\r\n"));
    Item(9, 3);
    EXPECT_TRUE(wrapper.IsTunerBusy());
    Item(9, 4);
    EXPECT_TRUE(wrapper.IsTunerBusy());
    Item(9, 0);
    EXPECT_FALSE(wrapper.IsTunerBusy());
    Item(56, 62);
    EXPECT_EQ(wrapper.GetSignalLevel(), 62u);
    Item(16, 0);
    // The band changes here, so Report() sends item 129 before the frequency; 95 and 30 read in AM
    // units would be 9530000 Hz.
    Report(0, 95300000);
    EXPECT_EQ(wrapper.GetRegion(), 0);
    EXPECT_EQ(wrapper.GetBand(), 0);
    EXPECT_EQ(wrapper.GetCurFreq(), 95300000u);
}

TEST_F(RadioTest, AUserPiLastsWhileTheTunerStaysOnItsFrequency) {
    CreateWrapper();
    Report(0, 93300000);
    SendRadioCommand(RADIO_CMD_SET_PI, 933 << 16 | 0xD3C1);
    Report(0, 93300000); // the same frequency again clears nothing
    EXPECT_EQ(wrapper.GetUserPI(), 0xD3C1u);
    Report(0, 95300000);
    EXPECT_EQ(wrapper.GetUserPI(), 0u);
    EXPECT_EQ(config.GetData().dwCurFreq, 0u);
    EXPECT_TRUE(Logged("+++MCU_CUR_FREQU: reset user PI, freq=95300000\r\n"));
    // A tune towards the PI's own frequency keeps it on the way there.
    SendRadioCommand(RADIO_CMD_SET_PI, 933 << 16 | 0xD3C1);
    // Tune() has to come before the report: the wrapper then takes 90 MHz for a frequency passed
    // on the way to 93.3 MHz and keeps the PI, whereas the unannounced move to 95.3 MHz above
    // cleared it.
    wrapper.Tune(93300000);
    Report(0, 90000000);
    EXPECT_EQ(wrapper.GetUserPI(), 0xD3C1u);
}

TEST_F(RadioTest, KeysDoWhatTheKeyTableSays) {
    CreateWrapper();
    Package();
    struct Case {
        int key, status;
        Commands mcu;
    };
    // The rows share one wrapper and none reports item 60, so it stays at the 0 that Package()
    // delivered. Keys differ in the event they act on: 407 ignores the plain up and waits for a
    // short release or a long press, while 635 acts on down.
    const std::vector<Case> cases = {
        {407, KEY_EVENT_UP, {}},
        {407, KEY_EVENT_SHORT_RELEASE, {{60, 225}}}, // the next listed station; none: a seek
        {407, KEY_EVENT_LONG_PRESS, {{60, 225}}},
        {412, KEY_EVENT_SHORT_RELEASE, {{60, 224}}},
        {412, KEY_EVENT_LONG_PRESS, {{60, 224}}},
        {634, KEY_EVENT_UP, {{61, 225}}},
        {635, KEY_EVENT_DOWN, {{61, 224}}},
        {16, KEY_EVENT_UP, {{59, 1}}},
        {20, KEY_EVENT_UP, {{59, 1}}},
        {119, KEY_EVENT_UP, {{64, 1}}},
        {128, KEY_EVENT_DOWN, {}},
        {128, KEY_EVENT_UP, {{64, 1}}},
        {999, KEY_EVENT_UP, {}},
    };
    for (const Case& c : cases) {
        // The result is 1 even for 999, which does nothing, so it doesn't say whether a command
        // was sent.
        EXPECT_EQ(wrapper.OnKey(c.key, c.status), 1);
        EXPECT_EQ(Sent(), c.mcu) << c.key << " " << c.status;
    }
    // 164 pauses when the last item 60 came with 0, else resumes: the audio back, then play.
    Item(60, 0);
    wrapper.OnKey(164, KEY_EVENT_UP);
    EXPECT_EQ(Sent(), (Commands{{64, 1}}));
    Item(60, 1);
    Clear();
    wrapper.OnKey(164, KEY_EVENT_UP);
    EXPECT_EQ(Sent(), (Commands{{64, 0}}));
    ASSERT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
    EXPECT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC)[0].wParam, 0u);
    // 255 resumes only a radio that was playing; 207 makes it play.
    SendRadioCommand(RADIO_CMD_PLAY_PAUSE, 1);
    Sent();
    wrapper.OnKey(255, KEY_EVENT_UP);
    EXPECT_TRUE(Sent().empty());
    wrapper.OnKey(207, KEY_EVENT_UP);
    EXPECT_EQ(Sent(), (Commands{{64, 0}}));
    // The last item 60 is still 1, yet 255 now resumes: it goes by the play that 207 asked for,
    // not by what the tuner last reported.
    wrapper.OnKey(255, KEY_EVENT_UP);
    EXPECT_EQ(Sent(), (Commands{{64, 0}}));
    // During a call the audio stays with the call.
    wrapper.OnPhoneCallState(1, 0);
    Clear();
    wrapper.OnKey(207, KEY_EVENT_UP);
    EXPECT_TRUE(Messages(WM_MSG_SWITCH_AUDIO_SRC).empty());
    EXPECT_EQ(Sent(), (Commands{{64, 0}}));
}

TEST_F(RadioTest, ACallOrTheSourceTellsTheRadioScreen) {
    CreateWrapper();
    config.GetData().idCurSRC = 0x30000;
    wrapper.OnPhoneCallState(1, 0);
    Clear();
    SendRadioCommand(RADIO_CMD_SELECT_SOURCE, 0);
    EXPECT_TRUE(Messages(WM_MSG_SWITCH_AUDIO_SRC).empty()) << "ignored during a call";
    wrapper.OnPhoneCallState(0, 0);
    EXPECT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u) << "the call's end gives the audio back";
    config.GetData().idCurSRC = 0x20000;
    Clear();
    wrapper.OnPhoneCallState(0, 0);
    EXPECT_TRUE(Messages(WM_MSG_SWITCH_AUDIO_SRC).empty());
    SendRadioCommand(RADIO_CMD_SELECT_SOURCE, 0);
    ASSERT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
    // One value packs three: 1 in the low bits, 400 from bit 8 and 1 from bit 24. 400 needs nine
    // bits, so it reaches bit 16.
    EXPECT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC)[0].lParam, static_cast<LPARAM>(1 | 400 << 8 | 1 << 24));
}

// The display's clock is 33.3 MHz: its third harmonic lies at 99.9 MHz.
TEST_F(RadioTest, TheDisplayClockShiftsNearThreeTimesItself) {
    CreateWrapper();
    EXPECT_EQ(wrapper.GetPixelClock(), kPanelClock);
    EXPECT_TRUE(
        Logged("[CPanelRadioWrapper::Initialize] GetPixelClock ret = 1, uiPixelClock = 33300000\r\n"));
    DWORD clock = 0;
    Report(0, 99300000);
    EXPECT_FALSE(CPanelRadioWrapper::IsPixelClockShifted());
    TakeLog();
    Report(0, 99400000); // 500 kHz away
    EXPECT_TRUE(CPanelRadioWrapper::IsPixelClockShifted());
    GetDisplayPixelClock(&clock);
    // The shifted clock is nine tenths of the panel's: 33300000 * 0.9 is 29970000.
    EXPECT_EQ(clock, 29970000u);
    EXPECT_TRUE(Logged("[CPanelRadioWrapper::SetLcdoscRatioOffset] ret = 1\r\n"));
    // The distance is still measured from the unshifted clock. Three times the shifted one is
    // 89.91 MHz, more than 10 MHz from here, and would have ended the shift already.
    Report(0, 100400000);
    EXPECT_TRUE(CPanelRadioWrapper::IsPixelClockShifted());
    Report(0, 100450000);
    EXPECT_FALSE(CPanelRadioWrapper::IsPixelClockShifted());
    GetDisplayPixelClock(&clock);
    EXPECT_EQ(clock, kPanelClock);
    // AM frequencies never move it.
    Report(1, 999000);
    EXPECT_FALSE(CPanelRadioWrapper::IsPixelClockShifted());
}

TEST_F(RadioTest, AThirtyMegahertzClockShiftsAtNinetyAndComesBackAtNinetyPointSix) {
    // The clock has to be set before CreateWrapper(), as Initialize() reads it. Three times 30 MHz
    // is 90 MHz, so the first report lies right on the harmonic and the second 600 kHz above it.
    SetDisplayPixelClock({30000000, {}});
    CreateWrapper();
    Report(0, 90000000);
    DWORD clock = 0;
    GetDisplayPixelClock(&clock);
    EXPECT_EQ(clock, 27000000u);
    Report(0, 90600000);
    GetDisplayPixelClock(&clock);
    EXPECT_EQ(clock, 30000000u);
}
