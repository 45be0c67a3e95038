// The CarPlay adapter against a recording library: the start, the callbacks and the messages they
// send, the initial modes, the Bluetooth hand-back, the MAC texts, the vehicle data on the manual
// clock, the coprocessor and the test hooks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "projection/CarplayAdapter.h"
#include "projection/CarplayCoprocessor.h"
#include "RecordingCarplayLibrary.h"
#include "shell/UIWndProcMessages.h"
#include "sim/drivers/DeviceDrivers.h"
#include "velmora/Clock.h"

namespace {

using Messages = std::vector<std::tuple<UINT, WPARAM, LPARAM>>;

// The UI window: every message sent to it, and the posted ones on taking.
Messages g_sent;

// A sent message arrives here at once, within SendMessage, while a posted one waits in the queue
// until Messages_ takes it. Only messages from 0x8000 (WM_APP) up are kept, so those of window
// creation and destruction stay out of the record.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg >= 0x8000)
        g_sent.emplace_back(msg, w, l);
    return DefWindowProc(hWnd, msg, w, l);
}

void NoteMacState(void* pContext, int state) {
    static_cast<std::vector<int>*>(pContext)->push_back(state);
}

constexpr const WCHAR* kMacKey = u"Drivers\\USB\\FunctionDrivers\\ncmfn\\";

// The adapter exists before SetUp runs and is started only by Start or by a test that calls Init
// itself, so a test can set the version, the registry or the flags first.
class CarplayAdapterTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::sim::RegisterDeviceDrivers().cpd->Reset();
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"CarplayAdapterTestWindow";
        // Registering one class name twice in a process fails, so the static keeps the atom of the
        // first test's call for the later ones.
        static const ATOM atom = RegisterClass(&wc);
        ASSERT_NE(atom, 0);
        hWnd = CreateWindow(u"CarplayAdapterTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
        g_sent.clear();
    }
    void TearDown() override {
        // The adapter got the window handle at Init, so it goes while the window still exists.
        adapter.reset();
        DestroyWindow(hWnd);
        ShellTestRoot::TearDown();
    }
    // Started with the MAC-state callback, which the shell gives; the worker has run when it returns.
    void Start() {
        adapter->Init(&textures, hWnd, NoteMacState, &macStates);
        // Join makes sure that the worker's library calls are in the record before a test compares
        // it. It needs a MAC at hand: without one the worker stays in MAC-entry mode and Join
        // would not return.
        adapter->Join();
    }
    // Posted messages are taken off the queue into the record too.
    Messages Messages_() {
        MSG msg;
        // Posted messages land behind those already sent, so the result is not always the order in
        // which the adapter issued them. The filter leaves other windows' messages in the queue.
        while (PeekMessage(&msg, hWnd, 0x8000, 0xFFFF, PM_REMOVE))
            g_sent.emplace_back(msg.message, msg.wParam, msg.lParam);
        return std::exchange(g_sent, {});
    }
    std::u16string StoredMac() {
        CRegistryKey key;
        const WCHAR* v =
            key.Open(HKEY_LOCAL_MACHINE, kMacKey, KEY_READ) ? key.QueryValue(u"MacAddress") : nullptr;
        return v ? v : u"";
    }
    void StoreMac(const WCHAR* text) {
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kMacKey));
        ASSERT_TRUE(key.SetString(u"MacAddress", text));
    }

    // Members are built in this order and destroyed in reverse: the library is there before the
    // adapter, and config before the texture manager that takes its address.
    RecordingCarplayLibrary library;
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    HWND hWnd = nullptr;
    std::vector<int> macStates;
    std::unique_ptr<CCarplayAdapter> adapter = std::make_unique<CCarplayAdapter>();
};

Messages Carplay(std::initializer_list<std::pair<int, LPARAM>> codes) {
    Messages out;
    for (auto [code, value] : codes)
        out.emplace_back(WM_MSG_CARPLAY, code, value);
    return out;
}

} // namespace

TEST_F(CarplayAdapterTest, AnotherVersionTextLeavesTheServiceStoppedAndCallsNoInit) {
    library.version = "CarPlayAPI 0.2.17";
    Start();
    EXPECT_FALSE(adapter->IsServiceStarted());
    EXPECT_EQ(library.Calls(), (std::vector<std::string>{"GetVersion"}));
    EXPECT_TRUE(Logged("Version is incorrect, Please upgrade the new version of the library!\n"));
}

TEST_F(CarplayAdapterTest, StartFillsTheRecordTakesTheUnitsAddressAndTheDriversMacOnce) {
    config.GetData().idLanguage = 17;
    {
        CRegistryKey hci;
        ASSERT_TRUE(hci.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\"));
        ASSERT_TRUE(hci.SetString(u"mac", u"00:1A:7D:DA:71:13"));
    }
    // Before the start the flag is only kept; the start then passes it on as SetNightMode 1, after
    // Init.
    adapter->SetNightModeFlag(TRUE);
    Start();
    ASSERT_TRUE(adapter->IsServiceStarted());
    ASSERT_NE(library.record, nullptr);
    const CarPlayInitRecord& r = *library.record;
    EXPECT_EQ(std::u16string(r.pszServiceProgram), u"\\Windows\\CarPlayService.exe");
    EXPECT_EQ(r.screenWidthPx, 800);
    EXPECT_EQ(r.screenHeightPx, 480);
    EXPECT_EQ(r.screenWidthMm, 154);
    EXPECT_EQ(std::string(r.pszIconLabel), "Ara\xC3\xA7 Men\xC3\xBCs\xC3\xBC");
    EXPECT_EQ(r.featureFlags, 0x1F);
    EXPECT_EQ(r.pControlStatusContext, adapter.get());
    EXPECT_EQ(r.pfnIdentity(adapter.get()), adapter.get());
    EXPECT_EQ(adapter->GetBluetoothIDCount(), 1);
    // No MAC stored: the driver's test address, as twelve digits.
    EXPECT_EQ(StoredMac(), u"02564D000001");
    EXPECT_TRUE(adapter->IsMACPresent());
    // The worker waits for the service and, with a MAC, ends at once.
    EXPECT_EQ(library.Calls(), (std::vector<std::string>{"GetVersion", "Init", "LimitedUI 0",
                                                         "SetNightMode 1", "WaitServerInit -1"}));
    EXPECT_TRUE(macStates.empty());
    adapter->Init(&textures, hWnd, NoteMacState, &macStates);
    EXPECT_EQ(library.Calls().size(), 5u) << "started once";
}

TEST_F(CarplayAdapterTest, CallbacksStoreThenSendAndIgnoreRepeatsBadInputAndTestMode) {
    Start();
    Messages_();
    void* me = adapter.get();
    CCarplayAdapter::OnControlStatus(me, 1);
    CCarplayAdapter::OnControlStatus(me, 1);
    // Only states that differ are sent: (1, 0, 1) gives codes 3 and 5, and (1, 1, 1) after it
    // gives code 4 alone. The repeated control status above likewise sends nothing.
    CCarplayAdapter::OnStreamStates(me, 1, 0, 1);
    CCarplayAdapter::OnStreamStates(me, 1, 1, 1);
    const int32_t modes[6] = {1, 1, 0, 1, 0, 1};
    CCarplayAdapter::OnModesChanged(me, modes);
    // A mode of 3 is out of range and the set is refused: no message, one log line, and mode 0
    // still reads 1 from the accepted set.
    const int32_t bad[6] = {3, 1, 0, 0, 0, 0};
    CCarplayAdapter::OnModesChanged(me, bad);
    // The volume 0.2 goes out as 20, in hundredths, with code 8; 7.0 is dropped without a message.
    CCarplayAdapter::OnDuckStatus(me, 0.0, 0.2);
    CCarplayAdapter::OnDuckStatus(me, 0.0, 7.0);
    CCarplayAdapter::OnUnduck(me);
    CCarplayAdapter::OnSiriAudioFormat(me, 3);
    CCarplayAdapter::OnPhoneAudioFormat(me, 16);
    CCarplayAdapter::OnNativeUIRequest(me);
    CCarplayAdapter::IAP2ConnectState(me, 1);
    CCarplayAdapter::OnControlStatus(nullptr, 0);
    // Code 11 stands last although its callback ran before those of codes 7 and 10: it is posted,
    // and Messages_ adds posted messages after the sent ones.
    EXPECT_EQ(
        Messages_(),
        Carplay(
            {{2, 1}, {3, 1}, {5, 1}, {4, 1}, {6, 0}, {8, 20}, {9, 0}, {14, 3}, {7, 0}, {10, 1}, {11, 16}}));
    EXPECT_EQ(adapter->GetCurrentModes()[0], 1u);
    EXPECT_EQ(adapter->GetCurrentModes()[5], 1u);
    EXPECT_TRUE(Logged("mode 0 out of range: 3"));
    ASSERT_EQ(adapter->EnterTestMode(1), 0);
    CCarplayAdapter::OnStreamStates(me, 0, 0, 0);
    CCarplayAdapter::OnModesChanged(me, modes);
    CCarplayAdapter::ConnectState(me, 1);
    CCarplayAdapter::OnNativeUIRequest(me);
    CCarplayAdapter::OnControlStatus(me, 0);
    EXPECT_EQ(Messages_(), Carplay({{2, 0}})) << "test mode passes only the control state";
}

// A disconnect while the control connection is up keeps the page and source the session ended on and
// clears the user's choices; while it is down it leaves them. Either way: removal, the unit's modes,
// unduck.
TEST_F(CarplayAdapterTest, DisconnectKeepsTheLastPageAndSourceOnlyWhileControlWasUp) {
    Start();
    Messages_();
    AppConfigData& data = config.GetData();
    data.idCurSRC = 0x20000;
    data.idCurPanel = 0xeffff;
    adapter->SetUserSelectAudioSRC(TRUE);
    // Control was never reported up, so this first disconnect leaves the last source at 0 and the
    // user's choice as it was set.
    CCarplayAdapter::ConnectState(adapter.get(), 0);
    EXPECT_EQ(data.idCarPlayLastSRC, 0u);
    EXPECT_TRUE(adapter->GetUserSelectAudioSRC());
    Messages expected = {{WM_MSG_CARPLAY_REMOVED, 0, 0}, {WM_MSG_CARPLAY, 6, 0}, {WM_MSG_CARPLAY, 9, 0}};
    EXPECT_EQ(Messages_(), expected);
    EXPECT_EQ(adapter->GetCurrentModes()[0], 2u);
    CCarplayAdapter::OnControlStatus(adapter.get(), 1);
    Messages_();
    CCarplayAdapter::ConnectState(adapter.get(), 0);
    EXPECT_EQ(data.idCarPlayLastSRC, 0x20000u);
    EXPECT_EQ(data.idCarPlayLastUI, 0xeffffu);
    EXPECT_FALSE(adapter->GetUserSelectAudioSRC());
    EXPECT_EQ(Messages_(), expected);
    CCarplayAdapter::ConnectState(adapter.get(), 1);
    EXPECT_EQ(Messages_(), (Messages{{WM_MSG_CARPLAY_ARRIVED, 0, 0}}));
}

TEST_F(CarplayAdapterTest, InitialModesFollowTheFirstRuleThatHolds) {
    // In the record the first four numbers concern the screen, the next four the audio and the
    // last three the app states, -1 where no state is claimed. toPhone is TRUE in just the rows
    // whose screen part is 1, 500, 500, 100.
    struct Row {
        int power;
        BOOL reverse, busy, nativeUI, unitAudio, nativeNavi;
        DWORD lastUI, curSRC, lastSRC;
        std::array<int32_t, 11> record;
        BOOL toPhone;
    };
    // In the second row reverse gives the screen 3, 500, 1000, 1000, the audio gets 1, 500, 500,
    // 100, and native navigation turns the last number to 1. In the third a busy Bluetooth phone
    // gives both parts the 3 and turns the middle app state to 1.
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, {3, 500, 1000, 1000, 3, 500, 1000, 1000, -1, -1, -1}, 0},
        {1, 1, 0, 0, 0, 1, 0, 0, 0, {3, 500, 1000, 1000, 1, 500, 500, 100, -1, -1, 1}, 0},
        {1, 0, 1, 0, 0, 0, 0, 0, 0, {3, 500, 1000, 1000, 3, 500, 1000, 1000, -1, 1, -1}, 0},
        {1, 0, 0, 1, 0, 0, 0xeffff, 0x40000, 0, {1, 500, 500, 100, 1, 100, 100, 100, -1, -1, -1}, 1},
        {1, 0, 0, 0, 1, 0, 0xeffff, 0, 0xeffff, {1, 100, 100, 100, 1, 500, 500, 100, -1, -1, -1}, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 0xeffff, {1, 500, 500, 100, 1, 100, 100, 100, -1, -1, -1}, 1},
        {1, 0, 0, 0, 0, 0, 0x20000, 0x20000, 0x20000, {1, 500, 500, 100, 1, 500, 500, 100, -1, -1, -1}, 1},
    };
    Start();
    for (const Row& row : rows) {
        adapter->SetPowerState(row.power);
        adapter->SetReverseMode(row.reverse);
        adapter->SetBluetoothPhoneStatus(row.busy);
        adapter->SetUserSelectNativeUI(row.nativeUI);
        adapter->SetUserSelectAudioSRC(row.unitAudio);
        adapter->SetUserSelectNativeNavi(row.nativeNavi);
        config.GetData().idCarPlayLastUI = row.lastUI;
        config.GetData().idCurSRC = row.curSRC;
        config.GetData().idCarPlayLastSRC = row.lastSRC;
        std::array<int32_t, 11> record = {};
        CCarplayAdapter::GetInitialModes(adapter.get(), record.data());
        EXPECT_EQ(record, row.record) << "row " << &row - rows;
        EXPECT_EQ(adapter->IsInitialScreenToPhone(), row.toPhone) << "row " << &row - rows;
        // Asking for the modes while the Bluetooth phone is busy arms the hand-back: the third row
        // leaves it pending and the fourth finds it gone.
        EXPECT_EQ(adapter->IsBluetoothHandBackPending(), row.busy);
    }
    EXPECT_TRUE(Logged("[CCarplayAdapter::GetInitialModes] screen 7 \n"));
    EXPECT_TRUE(Logged("[CCarplayAdapter::GetInitialModes] audio 4 \n"));
}

// The connection began during a Bluetooth call: when the phone asks for the link, the unit gives back
// what it borrowed (not the screen in reverse) and asks for the phone's UI.
TEST_F(CarplayAdapterTest, BluetoothHandBackUnborrowsOnceAndSparesTheScreenInReverse) {
    Start();
    adapter->SetBluetoothPhoneStatus(1);
    int32_t record[11];
    CCarplayAdapter::GetInitialModes(adapter.get(), record);
    library.Take();
    Messages_();
    const BYTE address[6] = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13};
    CCarplayAdapter::DisableBluetooth(adapter.get(), address);
    EXPECT_EQ(library.Take(),
              (std::vector<std::string>{"ChangeResourceMode 1 4 0 0 0 0", "ChangeResourceMode 2 4 0 0 0 0",
                                        "ChangeAppState 0 -1 0 DisableBluetooth", "RequestUI \"\""}));
    EXPECT_TRUE(Logged("[CCarplayAdapter::DisableBluetooth]: 00:1A:7D:DA:71:13\n"));
    // The pending hand-back was used up, so the library hears nothing more, yet code 15 goes out
    // again: two requests, two messages.
    CCarplayAdapter::DisableBluetooth(adapter.get(), address);
    EXPECT_TRUE(library.Take().empty()) << "once";
    EXPECT_EQ(Messages_(), Carplay({{15, 0}, {15, 0}}));
    // The call ends while the session runs, in reverse.
    CCarplayAdapter::GetInitialModes(adapter.get(), record);
    // The call above armed the hand-back again, as the Bluetooth phone is still busy. With control
    // up, the end of the call hands back without a DisableBluetooth request.
    CCarplayAdapter::OnControlStatus(adapter.get(), 1);
    adapter->SetReverseMode(TRUE);
    Messages_();
    // Resource 1, the screen, is missing from the calls because of the reverse gear, and no
    // RequestUI follows on this path.
    adapter->SetBluetoothPhoneStatus(0);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"ChangeResourceMode 2 4 0 0 0 0",
                                                        "ChangeAppState 0 -1 0 DisableBluetooth"}));
    EXPECT_EQ(Messages_(), Carplay({{15, 0}}));
}

// Mended: a MAC file's separators and line end were stored as they stood and came back as a wrong
// dashed address; the failed delete of a missing value counted as success.
TEST_F(CarplayAdapterTest, MacTextsAreStoredAsTwelveDigitsAndOnlyARealDeleteSucceeds) {
    Start();
    Messages_();
    struct Row {
        const char* text;
        BOOL ok;
        const char16_t* stored;
    };
    // The rows build on each other: a refused text must leave the last accepted value, so both
    // failures still expect 001A7DDA7114. In the second row the text after the sixth byte is
    // ignored.
    const Row rows[] = {
        {"00:11:22:aa:bb:cc\r\n", TRUE, u"001122AABBCC"}, {"00-1a-7d-da-71-13 junk", TRUE, u"001A7DDA7113"},
        {"001A7DDA7114", TRUE, u"001A7DDA7114"},          {"00:11:22", FALSE, u"001A7DDA7114"},
        {"00:11:zz:aa:bb:cc", FALSE, u"001A7DDA7114"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(adapter->SetMACFromString(row.text), row.ok) << row.text;
        EXPECT_EQ(StoredMac(), row.stored) << row.text;
    }
    EXPECT_EQ(std::u16string(adapter->GetMAC()), u"00-1A-7D-DA-71-14");
    EXPECT_EQ(Messages_().size(), 3u) << "a MAC change is posted for each stored text";
    const BYTE five[5] = {};
    EXPECT_FALSE(adapter->SetMAC(five, 5));
    EXPECT_TRUE(Messages_().empty());
    // Only the first 256 bytes of a file count, read within their length.
    std::filesystem::create_directories(m_root / "USB Disk");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // adapter opens it.
    std::ofstream(m_root / "USB Disk" / "MAC") << "02:00:00:00:00:09\r\n";
    EXPECT_EQ(adapter->SetMACFromFile(u"\\USB Disk\\MAC"), 0);
    EXPECT_EQ(StoredMac(), u"020000000009");
    EXPECT_EQ(adapter->SetMACFromFile(u"\\USB Disk\\none"), CCarplayAdapter::kMacFileMissing);
    EXPECT_EQ(adapter->SetMACFromFile(nullptr), CCarplayAdapter::kMacNoPath);
    EXPECT_TRUE(adapter->DeleteMAC());
    EXPECT_EQ(std::u16string(adapter->GetMAC()), u"00-00-00-00-00-00");
    // Registry functions return their error and do not set the last error, so with 0 there a
    // result drawn from GetLastError would pass as success.
    SetLastError(0);
    EXPECT_FALSE(adapter->DeleteMAC()) << "nothing left to delete";
}

// Mended: a huge value overflowed the conversion into some other time.
TEST_F(CarplayAdapterTest, ThePhonesClockSetsTheUnitsAndHugeValuesChangeNothing) {
    SYSTEMTIME before, after;
    GetSystemTime(&before);
    // The seconds since 1970 come as a low and a high half, here 0x7FFFFFFFFFFFFFFF together.
    // Windows file time counts units of 100 ns, and this value times 10,000,000 does not fit 64
    // bits, so it must be refused before it is converted.
    CCarplayAdapter::SetTimeFromPhone(adapter.get(), 0xFFFFFFFF, 0x7FFFFFFF);
    GetSystemTime(&after);
    EXPECT_EQ(after.wYear, before.wYear);
    // 1893456000 is 21915 days of 86400 seconds: 60 years of 365 days and 15 leap days after 1970.
    CCarplayAdapter::SetTimeFromPhone(adapter.get(), 1893456000u, 0); // 2030-01-01
    GetSystemTime(&after);
    EXPECT_EQ(after.wYear, 2030);
    SetSystemTime(&before);
}

namespace {

// Moves the clock on a millisecond at a time until the sender has sent n reports: its thread takes
// the period once the clock passed it, whenever it reached its wait.
bool StepUntilReports(RecordingCarplayLibrary& library, size_t n) {
    // Gives up after 10000 steps, ten seconds on the manual clock. The short real sleep lets the
    // sender's thread run between steps; with n reports already there the clock does not move.
    for (int ms = 0; ms < 10000 && library.ReportCount() < n; ++ms) {
        velmora::Clock::Advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return library.ReportCount() >= n;
}

} // namespace

TEST_F(CarplayAdapterTest, VehicleDataGoesOutEverySecondWithAtMostFiftySamples) {
    velmora::Clock::UseManual(100000);
    // The bit 0x08 decides: 0x07 has the three bits below it and starts nothing, while 0x08 alone
    // is enough.
    const BYTE without[1] = {0x07}, with[1] = {0x08};
    CCarplayAdapter::StartVehicleData(adapter.get(), without);
    EXPECT_FALSE(adapter->IsSendingVehicleData());
    CCarplayAdapter::StartVehicleData(adapter.get(), with);
    ASSERT_TRUE(adapter->IsSendingVehicleData());
    adapter->SetPASCDGear('X');
    EXPECT_EQ(adapter->GetPASCDGear(), 'D');
    adapter->SetPASCDGear('R');
    ASSERT_TRUE(StepUntilReports(library, 1));
    CarPlayPASCD first = library.Report(0);
    EXPECT_EQ(first.gear, 'R');
    ASSERT_EQ(+first.count, 1u);
    EXPECT_EQ(+first.samples[0].seconds, 0.0);
    EXPECT_EQ(+first.samples[0].speed, 0.0);
    for (int i = 0; i < 51; ++i) {
        // The first sample goes in without a step and each later one 10 ms after the last, so
        // sample 49 carries 490 ms, or 0.49 s, and speed 49.
        if (i > 0)
            velmora::Clock::Advance(10);
        adapter->AddPASCDSpeed(i);
    }
    // The 51st at 500 ms is dropped; the period ends 1000 ms after the last report.
    ASSERT_TRUE(StepUntilReports(library, 2));
    CarPlayPASCD second = library.Report(1);
    ASSERT_EQ(+second.count, 50u);
    EXPECT_EQ(+second.samples[0].seconds, 0.0);
    EXPECT_NEAR(+second.samples[49].seconds, 0.49, 1e-9);
    EXPECT_EQ(+second.samples[49].speed, 49.0);
    CCarplayAdapter::StopVehicleData(adapter.get());
    EXPECT_FALSE(adapter->IsSendingVehicleData());
    adapter->AddPASCDSpeed(3.0);
    EXPECT_EQ(adapter->GetLastPASCDSpeed(), 3.0);
    // The clock is shared by the process; left manual, it would stand still for later tests.
    velmora::Clock::UseReal();
}

TEST_F(CarplayAdapterTest, TheCoprocessorIsOpenWhileAnyUserHoldsItAndReportsItsFailures) {
    // A chip of the test's own takes the shared one's name, so failures can be set without
    // touching the shared driver. The name must be freed before it is registered anew, and the
    // shared chip returns at the end.
    auto chip = std::make_shared<velmora::sim::CoprocessorDriver>(VELMORA_IAP_CREDENTIALS);
    velmora::DeviceManager::Unregister(u"I2C1:");
    ASSERT_TRUE(velmora::DeviceManager::Register(u"I2C1:", chip));
    BYTE versions[1] = {};
    EXPECT_EQ(IAP_I2C_Read(0x02, versions, 1), kI2CNotOpen);
    ASSERT_EQ(IAP_I2C_Open(), 0);
    // Opens are counted: after two of them the first close leaves the device open and the second
    // closes it.
    ASSERT_EQ(IAP_I2C_Open(), 0);
    EXPECT_EQ(IAP_I2C_Read(0x02, versions, 1), 0);
    EXPECT_NE(versions[0], 0);
    IAP_I2C_Close();
    EXPECT_TRUE(IsCarplayI2COpen());
    velmora::sim::CoprocessorFaults faults;
    // Ten failing transactions are more than one read outlasts, so it ends with kI2CReadFailed
    // although the device is open.
    faults.failTransactions = 10;
    chip->SetFaults(faults);
    EXPECT_EQ(IAP_I2C_Read(0x02, versions, 1), kI2CReadFailed);
    EXPECT_TRUE(Logged("IAP_I2C_Read: I2C read [0x2] failed\r\n"));
    chip->SetFaults({});
    IAP_I2C_Close();
    EXPECT_FALSE(IsCarplayI2COpen());
    velmora::DeviceManager::Unregister(u"I2C1:");
    velmora::DeviceManager::Register(u"I2C1:", velmora::sim::RegisterDeviceDrivers().coprocessor);
}

TEST_F(CarplayAdapterTest, IperfRunsTakeTheirArgumentArraysAndTheParsedAddressFamily) {
    adapter->StartIperfServers();
    adapter->StartIperfServers();
    ASSERT_EQ(library.iperfRuns.size(), 2u) << "each server once";
    auto tail = [](const std::vector<std::u16string>& run) {
        return std::vector<std::u16string>(run.begin() + 1, run.end());
    };
    EXPECT_EQ(tail(library.iperfRuns[0]),
              (std::vector<std::u16string>{u"-V", u"-s", u"-l", u"128k", u"-w", u"128k", u"-i", u"1"}));
    EXPECT_EQ(library.iperfRuns[1].size(), 10u);
    EXPECT_FALSE(library.iperfRuns[0][0].empty()) << "the program's own path first";
    adapter->StartIperfTCPClient();
    EXPECT_EQ(library.iperfRuns.size(), 2u) << "no address, no run";
    // The address is entered a character at a time, and the parse then sets the family: 23 is
    // AF_INET6 on Windows and 2 is AF_INET.
    for (WCHAR c : std::u16string(u"fe80::1"))
        adapter->AppendTestAddressChar(c);
    ASSERT_TRUE(adapter->ParseTestAddress());
    EXPECT_EQ(adapter->GetTestAddressFamily(), 23);
    adapter->StartIperfTCPClient();
    adapter->StartIperfUDPClient(u"10M");
    EXPECT_EQ(tail(library.iperfRuns[2]),
              (std::vector<std::u16string>{u"-p", u"5001", u"-l", u"128k", u"-w", u"128k", u"-i", u"1.0",
                                           u"-V", u"-c", u"fe80::1", u"-t", u"10.0"}));
    EXPECT_EQ(tail(library.iperfRuns[3]),
              (std::vector<std::u16string>{u"-p", u"5001", u"-l", u"1448", u"-w", u"128k", u"-i", u"1.0",
                                           u"-u", u"-V", u"-c", u"fe80::1", u"-t", u"10.0", u"-b", u"10M"}));
    library.sessionAddress = "192.168.7.2";
    adapter->UpdateSessionAddress();
    ASSERT_TRUE(adapter->ParseTestAddress());
    EXPECT_EQ(adapter->GetTestAddressFamily(), 2);
    adapter->StartIperfTCPClient();
    // The IPv6 run had 14 arguments with the path; an IPv4 address drops the -V, which leaves 13.
    EXPECT_EQ(library.iperfRuns[4].size(), 13u);
    adapter->EraseTestAddress(0);
    EXPECT_FALSE(adapter->ParseTestAddress());
    EXPECT_EQ(adapter->GetTestAddressFamily(), 0);
    adapter->StartIperfUDPClient(u"1M");
    EXPECT_EQ(library.iperfRuns.size(), 5u);
    // Output lines gather, the result replaces.
    Start();
    Messages_();
    CCarplayAdapter::OnIperfOutput(adapter.get(), u"a ");
    // A null output line is skipped without a message, but a null result counts as empty text and
    // is announced, hence two messages with code 12 and two with code 13.
    CCarplayAdapter::OnIperfOutput(adapter.get(), nullptr);
    CCarplayAdapter::OnIperfOutput(adapter.get(), u"b");
    CCarplayAdapter::OnIperfResult(adapter.get(), u"done");
    CCarplayAdapter::OnIperfResult(adapter.get(), nullptr);
    EXPECT_EQ(adapter->GetIperfOutput(), u"a b");
    EXPECT_EQ(adapter->GetIperfResult(), u"");
    EXPECT_EQ(Messages_(), Carplay({{12, 0}, {12, 0}, {13, 0}, {13, 0}}));
}

TEST_F(CarplayAdapterTest, TestModeChangesOnlyWhenTheLibraryTakesIt) {
    library.testModeResult = -1;
    // A refusal goes back to the caller and the target stays 0, so the next attempt asks the
    // library again. Once mode 1 is taken, asking for it again returns 0 without a call, which is
    // why TestMode 1 is recorded twice and not three times.
    EXPECT_EQ(adapter->EnterTestMode(1), -1);
    EXPECT_EQ(adapter->GetTestModeTarget(), 0);
    library.testModeResult = 0;
    EXPECT_EQ(adapter->EnterTestMode(1), 0);
    EXPECT_EQ(adapter->EnterTestMode(1), 0);
    adapter->SetTestMode(5);
    adapter->SwitchUSBRole(TRUE);
    adapter->SwitchUSBRole(FALSE);
    EXPECT_EQ(library.Calls(), (std::vector<std::string>{"TestMode 1", "TestMode 1", "SetTestMode 1 5",
                                                         "SwitchHost 1", "SwitchDevice 1"}));
}

// With no MAC anywhere the unit waits in MAC-entry mode, its port in device role, until the factory
// menu's text arrives; then it leaves the mode and gives the port back to the host role.
TEST_F(CarplayAdapterTest, MacEntryModeLastsUntilAMacIsStored) {
    velmora::sim::RegisterDeviceDrivers().cpd->Reset();
    // The driver offers a test address when the registry holds none, so that address has to be
    // deleted too for the worker to find no MAC.
    HANDLE cpd = CreateFile(u"CPD1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(cpd, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(
        DeviceIoControl(cpd, CCarplayAdapter::kDeleteMacControl, nullptr, 0, nullptr, 0, nullptr, nullptr));
    CloseHandle(cpd);
    std::atomic<int> entered{0};
    // The callback is a plain function pointer, so the lambda cannot capture and reaches the
    // test's variable through this static. It is atomic because the worker's thread writes it: 1
    // for state 0, 2 for another state.
    static std::atomic<int>* s_entered;
    s_entered = &entered;
    // Init is called directly because Start would join a worker that is still waiting for the MAC.
    adapter->Init(
        &textures, hWnd, [](void*, int state) { s_entered->store(state == 0 ? 1 : 2); }, nullptr);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (entered == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(entered, 1);
    EXPECT_TRUE(adapter->SetMACFromString("02:11:22:33:44:55"));
    // Returns once the worker has left the mode, so the state, the stored text and the role calls
    // below are final.
    adapter->Join();
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(StoredMac(), u"021122334455");
    auto calls = library.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SwitchDevice 1"), calls.end());
    EXPECT_EQ(calls.back(), "SwitchHost 1");
}
