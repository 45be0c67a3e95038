// The controller's start-up and power, the set-up steps, CarPlay and Android Auto taking Bluetooth
// over, and the system power states, on the manual clock with the adapter functions recorded.
#include "base/RegistryKey.h"
#include "BtControllerFixture.h"
#include "projection/CarplayAdapter.h"
#include "winreg.h"

using Calls = std::vector<std::string>;

// The wait is what is left of 8000 ms: an uptime of 3000 leaves 5000, 7990 leaves 10, and from
// 8000 on nothing is left and Init comes within Create.
TEST_F(BtControllerTest, TheModuleStartsEightSecondsAfterBoot) {
    struct Case {
        DWORD uptime;
        DWORD startsAfter;
    } cases[] = {{3000, 5000}, {7990, 10}, {8000, 0}, {9000, 0}};
    for (const Case& c : cases) {
        Create(1, c.uptime);
        if (c.startsAfter) {
            EXPECT_TRUE(api.Take().empty()) << c.uptime;
            EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::Initialize]: delay load bt after " +
                               std::to_string(c.startsAfter) + " ms \r\n"));
            // Stops one clock step short, so that the next 10 ms pin the start to its exact time.
            // For the 7990 case this runs for 0 ms.
            Run(c.startsAfter - 10);
            EXPECT_TRUE(api.Take().empty()) << c.uptime;
            Run(10);
        }
        EXPECT_EQ(api.Take(), Calls{"Init"}) << c.uptime;
        EXPECT_TRUE(wrapper->IsInitializing());
        // Create overwrites the pointer without deleting, so each round has to remove its own
        // controller.
        delete wrapper;
        wrapper = nullptr;
    }
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::IniBTModule]: "));
}

// One notice of 0 comes during creation and a second 1000 ms later. With the setting off, a direct
// IniBTModule is refused as well.
TEST_F(BtControllerTest, PowerOffAtCreationStartsNothingAndSaysSo) {
    Create(0);
    EXPECT_EQ(PowerNotices(), std::vector<LPARAM>{0});
    EXPECT_FALSE(wrapper->IniBTModule());
    Run(990);
    EXPECT_EQ(PowerNotices().size(), 1u);
    Run(10);
    EXPECT_EQ(PowerNotices(), (std::vector<LPARAM>{0, 0}));
    // Well beyond the boot delay, to show that no start is merely postponed.
    Run(20000);
    EXPECT_TRUE(api.Take().empty());
}

TEST_F(BtControllerTest, InitStatusRunsTheFourSetUpStepsAndReportsPower) {
    CRegistryKey ident;
    ASSERT_TRUE(ident.Create(HKEY_LOCAL_MACHINE, u"Ident\\"));
    // The name step takes its text from this registry value, so it is written before the
    // controller starts.
    ident.SetString(u"Name", u"Velmora Car");
    Create(1);
    EXPECT_EQ(api.Take(), Calls{"Init"});
    Event(ZEL_BT_EVENT_INIT_STATUS, 1);
    EXPECT_TRUE(wrapper->IsBTInitialized());
    EXPECT_TRUE(main.IsModuleReady());
    // The four steps are spread over time after the init event; 1200 ms is enough for them all,
    // and their order is part of the check.
    Run(1200);
    EXPECT_EQ(api.Take(),
              (Calls{"SetModuleName Velmora Car", "GetLocalAdress", "GetModuleInfo", "GetIniSettingValue"}));
    for (const char* line : {"++++BT_SetModuleName Velmora Car++++\r\n", "++++BT_GetLocalAdress ++++\r\n",
                             "++++BT_GetModuleInfo ++++\r\n", "++++BT_GetIniSettingValue ++++\r\n",
                             "MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:1, "})
        EXPECT_TRUE(Logged(line)) << line;
    // The steps run once: five more seconds bring no further adapter call.
    Run(5000);
    EXPECT_TRUE(api.Take().empty());
    // The start's fixed power notice, whatever the init status.
    EXPECT_EQ(PowerNotices(), std::vector<LPARAM>{1});
}

// Without a readable name the step hands the adapter nothing and says why.
TEST_F(BtControllerTest, TheNameStepIsSkippedWithoutIdentName) {
    // A new store holds the factory name: this unit lost it.
    HKEY ident;
    // Opens the existing key and removes only the value, so the step meets a key without a name.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Ident", 0, 0, &ident), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(ident, u"Name"), ERROR_SUCCESS);
    RegCloseKey(ident);
    Create(1);
    Event(ZEL_BT_EVENT_INIT_STATUS, 1);
    Run(1500);
    // Only the name call is missing; the steps after it still run. "Init" leads the list because
    // nothing was taken before.
    EXPECT_EQ(api.Take(), (Calls{"Init", "GetLocalAdress", "GetModuleInfo", "GetIniSettingValue"}));
    EXPECT_TRUE(Logged("++++BT_SetModuleName skipped: no Ident Name++++\r\n"));
}

// A status of 0 ends the starting state without marking the module as up. That is what lets
// SetBTPower(1) call Init again, since it does nothing while a start is under way.
TEST_F(BtControllerTest, AFailedStartCanBeRetried) {
    Create(1);
    Event(ZEL_BT_EVENT_INIT_STATUS, 0);
    EXPECT_FALSE(wrapper->IsInitializing());
    EXPECT_FALSE(wrapper->IsBTInitialized());
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:0, "));
    api.Take();
    wrapper->SetBTPower(1);
    EXPECT_EQ(api.Take(), Calls{"Init"});
}

TEST_F(BtControllerTest, PowerCommandOffDeinitialisesAndTellsLater) {
    CreateUp();
    // Puts a Bluetooth screen in front, so that switching off has a page to leave. The request for
    // 0x1ffff below is that departure.
    SetCurPanel(0x40000);
    wrapper->OnBluetoothCommand(BT_CMD_POWER, 0);
    EXPECT_EQ(api.Take(), Calls{"DeInit"});
    EXPECT_EQ(config.GetData().bBluetoothPowerOn, 0);
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x1ffff});
    Run(4990);
    std::vector<LPARAM> notices = PowerNotices();
    // Only zeros are counted, so a power notice of 1 left over from the start does not disturb the
    // check. The notice of 0 is due 5000 ms after the command.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), 0), 0);
    Run(10);
    EXPECT_EQ(PowerNotices().back(), 0);
    // DeInit was only the request; the module counts as down once the adapter reports it.
    Event(ZEL_BT_EVENT_DEINIT_STATUS, 1);
    EXPECT_FALSE(wrapper->IsBTInitialized());
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnDeiniStatus]: bSucc:1\r\n"));
    // On again: a new start.
    wrapper->OnBluetoothCommand(BT_CMD_POWER, 1);
    EXPECT_EQ(api.Take(), Calls{"Init"});
}

TEST_F(BtControllerTest, PowerOnWhileStartingOrUp) {
    Create(1);
    api.Take();
    wrapper->SetBTPower(1); // starting: nothing
    EXPECT_TRUE(api.Take().empty());
    EXPECT_TRUE(PowerNotices().empty());
    Event(ZEL_BT_EVENT_INIT_STATUS, 1);
    // Clears what the start has sent, so the one notice expected below can only come from the
    // second SetBTPower.
    s_messages.clear();
    wrapper->SetBTPower(1); // up: the notice only
    EXPECT_EQ(PowerNotices(), std::vector<LPARAM>{1});
}

// Bluetooth is not switched off until six seconds after the init event. A connect at 6000 ms acts
// at once; one at 2000 ms waits another 4000, which gives the same 6000.
TEST_F(BtControllerTest, CarPlayDropsBluetoothOnceTheStartHasSettled) {
    struct Case {
        const char* name;
        DWORD connectAfterInit;
        DWORD deinitAfter; // after the connect; 0: at once
    } cases[] = {{"settled", 6000, 0}, {"just up", 2000, 4000}};
    for (const Case& c : cases) {
        CreateUp(); // 2 s past the init already
        // CreateUp has used 2000 ms already, so the settled case runs 4000 more.
        if (c.connectAfterInit > 2000)
            Run(c.connectAfterInit - 2000);
        SetCurPanel(0x40002);
        wrapper->OnCarPlayMsg(15, 0);
        // The Bluetooth page is left (by the power-off too when it comes at once).
        EXPECT_EQ(TakePages(), std::vector<DWORD>(c.deinitAfter ? 1 : 2, 0x1ffff)) << c.name;
        if (c.deinitAfter) {
            EXPECT_TRUE(Logged("++++carplay connect, will disable bluetooth after 1000ms ++++\r\n"));
            EXPECT_TRUE(api.Take().empty()) << c.name;
            // Nothing may happen in the first 3000 ms of the wait; DeInit then has to fall within
            // the last 1000.
            Run(c.deinitAfter - 1000);
            EXPECT_TRUE(api.Take().empty()) << c.name;
            Run(1000);
        } else {
            EXPECT_TRUE(Logged("++++carplay connect, disable bluetooth++++\r\n"));
        }
        EXPECT_EQ(api.Take(), Calls{"DeInit"}) << c.name;
        // The power-off must not be repeated while CarPlay stays connected.
        Run(3000);
        EXPECT_TRUE(api.Take().empty()) << c.name;
        delete wrapper;
        wrapper = nullptr;
    }
}

// The connect comes 2000 ms after the init event, so the power-off is still pending when the
// session ends. Ten seconds go well past the 4000 ms after which it would have come.
TEST_F(BtControllerTest, CarPlayEndingBeforeThePendingPowerOffCancelsIt) {
    CreateUp();
    wrapper->OnCarPlayMsg(1, 1);
    wrapper->OnCarPlayMsg(15, 0);
    wrapper->OnCarPlayMsg(1, 0);
    Run(10000);
    EXPECT_TRUE(api.Take().empty());
}

TEST_F(BtControllerTest, CarPlayEndSwitchesBluetoothBackOnOnlyWhenPoweredOn) {
    for (int powerState : {1, 3}) {
        CreateUp();
        // Brings the time since the init event to 6000 ms, so the connect below causes DeInit at
        // once.
        Run(4000);
        api.Take();
        wrapper->OnCarPlayMsg(1, 1);
        wrapper->OnCarPlayMsg(15, 0);
        EXPECT_EQ(api.Take(), Calls{"DeInit"});
        Event(ZEL_BT_EVENT_DEINIT_STATUS, 1);
        // The qualified call runs only the base class's version. It sets the power state without
        // the music and connection calls that the wrapper's own override makes.
        wrapper->CPanelGL::OnSystemPowerStatePrepare(powerState);
        wrapper->OnCarPlayMsg(1, 0);
        // The restart is due 5000 ms after the session ends. In state 3 the same moment passes
        // without a call.
        Run(4990);
        EXPECT_TRUE(api.Take().empty());
        Run(10);
        EXPECT_EQ(api.Take(), powerState == 1 ? Calls{"Init"} : Calls{}) << powerState;
        delete wrapper;
        wrapper = nullptr;
    }
}

// States 0, 2 and 3 send the music command, 0 and 2 also disconnect the phone, and 0 and 3 set the
// stored power setting back to 1. States 1 and 4 do none of this.
TEST_F(BtControllerTest, PowerStatesPauseDisconnectAndRestoreTheSetting) {
    struct Case {
        int state;
        bool disconnects;
        bool restores;
    } cases[] = {{0, true, true}, {2, true, false}, {3, false, true}, {1, false, false}, {4, false, false}};
    for (const Case& c : cases) {
        CreateUp();
        BtDeviceRecord phone{u"P1", u"Phone", u"AA:BB:CC:DD:EE:FF", 1, 1, 0, 0, {}, 0};
        BtRecordList<BtDeviceRecord> paired;
        paired.Add(phone);
        // Gives the controller a connected phone, without which there would be no ID for the
        // disconnect call.
        Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1);
        Event(ZEL_BT_EVENT_PLAY_STATUS, 2);
        // Starting from 0 makes the restoring visible, as CreateUp has left the setting at 1.
        config.GetData().bBluetoothPowerOn = 0; // as a CarPlay session left it
        api.Take();
        wrapper->OnSystemPowerStatePrepare(c.state);
        Calls expected;
        // The order counts: the music command goes out before the phone is disconnected.
        if (c.state == 0 || c.state == 2 || c.state == 3)
            expected.push_back("MusicControl 1");
        if (c.disconnects)
            expected.push_back("ConnectPairedDevice P1 0 0");
        EXPECT_EQ(api.Take(), expected) << c.state;
        EXPECT_EQ(config.GetData().bBluetoothPowerOn, c.restores ? 1 : 0) << c.state;
        delete wrapper;
        wrapper = nullptr;
    }
}

TEST_F(BtControllerTest, AndroidAutoPowersBluetoothAndMovesTheMusicLink) {
    // Created with power off, so the Init that follows can only come from the Android Auto
    // connection.
    Create(0);
    wrapper->OnAndriodAutoConnectStatus(1);
    EXPECT_EQ(api.Take(), Calls{"Init"});
    EXPECT_TRUE(Logged("MSG:[OnAndriodAutoConnectStatus]: 1,  Auto power on Bluetooth\r\n"));
    Event(ZEL_BT_EVENT_INIT_STATUS, 1);
    Run(2000);
    BtDeviceRecord phone{u"P1", u"Phone", u"AA:BB:CC:DD:EE:FF", 1, 1, 0, 0, {}, 0};
    BtRecordList<BtDeviceRecord> paired;
    paired.Add(phone);
    Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, u"P1", 2);
    Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1);
    Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 1);
    api.Take();
    // With the module up and the music link connected, the same notice now acts on the link. It
    // passes 0 as the last argument, where the reconnection attempts below pass 1.
    wrapper->OnAndriodAutoConnectStatus(1);
    EXPECT_EQ(api.Take(), Calls{"A2DPConnect P1 0"});
    Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 0);
    api.Take();
    // The end: three reconnection attempts, 3000 ms apart.
    wrapper->OnAndriodAutoConnectStatus(0);
    EXPECT_EQ(wrapper->GetA2dpReconnectRetries(), 3);
    // Three attempts 3000 ms apart are over after 9000 ms; the remaining 3000 would show a fourth.
    Run(12000);
    EXPECT_EQ(api.Take(), (Calls{"A2DPConnect P1 1", "A2DPConnect P1 1", "A2DPConnect P1 1"}));
}

TEST_F(BtControllerTest, HandsFreeConnectionRetriesTheMusicLinkUntilItComes) {
    CreateUp();
    Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, u"P2", 2);
    // Two attempts fit into these ten seconds. The phone's ID comes from the hands-free event
    // alone, as no paired list was sent.
    Run(10000);
    EXPECT_EQ(api.Take(), (Calls{"A2DPConnect P2 1", "A2DPConnect P2 1"}));
    // The link's arrival ends the retries, which the twenty quiet seconds below confirm.
    Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 1);
    api.Take();
    Run(20000);
    EXPECT_TRUE(api.Take().empty());
}

TEST_F(BtControllerTest, LocalAddressIsStoredOnceAndGivenToCarPlay) {
    CreateUp();
    // The adapter object is shared by the whole process and may hold an ID from an earlier test.
    // The stored bytes are therefore compared only if it was empty before.
    int ids = CCarplayAdapter::GetInstance()->GetBluetoothIDCount();
    // The length is in characters: six pairs and five colons make 17.
    Event(ZEL_BT_EVENT_LOCAL_ADDRESS, 0, u"00:1A:7D:DA:71:13", 17);
    CRegistryKey hci;
    ASSERT_TRUE(hci.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\", KEY_READ));
    WCHAR mac[32] = {};
    ASSERT_TRUE(hci.GetString(u"mac", mac, 32));
    EXPECT_EQ(std::u16string(mac), u"00:1A:7D:DA:71:13");
    EXPECT_TRUE(Logged("==save bt mac: 00:1A:7D:DA:71:13 \r\n"));
    if (ids == 0) {
        BYTE id[1][6];
        ASSERT_EQ(CCarplayAdapter::GetInstance()->GetBluetoothIDs(id, 1), 1);
        EXPECT_EQ(std::vector<BYTE>(id[0], id[0] + 6),
                  (std::vector<BYTE>{0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13}));
    }
    // Empties the log, so the check below covers only the second report of the same address.
    TakeLog();
    Event(ZEL_BT_EVENT_LOCAL_ADDRESS, 0, u"00:1A:7D:DA:71:13", 17);
    EXPECT_FALSE(Logged("==save bt mac"));
    // The repeated address must not be added again: the count stays at its earlier value, or at 1
    // if it was 0.
    EXPECT_LE(CCarplayAdapter::GetInstance()->GetBluetoothIDCount(), std::max(ids, 1));
}
