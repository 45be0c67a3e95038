// Devices as the system announces them, the vehicle speed with its volume, the GPS speed and the
// projected phones' notices.
#include "base/ShellFlags.h"
#include "CarControllerFixture.h"
#include "home/PanelGuidanceVoice.h"
#include "home/SmartBarTopBanner.h"
#include "projection/CarplayAdapter.h"
#include "RecordingPanels.h"
#include "shell/PanelClasses.h"
#include "shell/UIWndProcMessages.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

using Strings = std::vector<std::string>;

// Counting removes the messages, so a second call starts from zero. Only the messages are dropped
// and whatever lParam points to is not freed, so this does not suit page requests, which own heap
// memory.
int Count(UINT message) {
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, g_hUIWnd, message, message, PM_REMOVE))
        ++n;
    return n;
}

} // namespace

class DevicesTest : public CarControllerTest {
protected:
    // Starts with one recording panel in existence and the unit powered on. The result of Pages is
    // ignored on purpose: requests left from the set-up must not show up in a test's own
    // comparison.
    void SetUp() override {
        CarControllerTest::SetUp();
        UseRecordingSubsystemPanels();
        ASSERT_TRUE(gui->CreatePanel(kVehicleWrapperId));
        PoweredOn();
        Pages();
        Calls().clear();
    }
};

TEST_F(DevicesTest, ADeviceOpensItsPageOnlyAfterTheStartUpDelays) {
    car->m_dwInitTick = GetTickCount() - 9000;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_TRUE(Pages().empty()) << "less than 10 s after start-up";
    car->m_dwInitTick = GetTickCount() - 20000;
    car->m_dwPowerStateTick = GetTickCount() - 4000;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_TRUE(Pages().empty()) << "less than 5 s after a power change";
    // 6 seconds is past the 5 second limit, and the start-up tick is already 20 seconds back, so
    // arrivals and removals may now both open the page.
    car->m_dwPowerStateTick = GetTickCount() - 6000;
    struct Case {
        const WCHAR* name;
        const char* arrival;
        const char* removal;
    } cases[] = {{u"DSK2:", "32 0 0 10001", "32 0 0 1"}, {u"DSK9:", "32 0 0 10002", "32 0 0 2"},
                 {u"DSK8:", "32 0 0 10003", "32 0 0 3"}, {u"DSK3:", "32 0 0 10007", "32 0 0 7"},
                 {u"PLA1:", "32 0 0 10005", "32 0 0 5"}, {u"ECD1:", "32 0 0 10009", "32 0 0 9"}};
    // Both requests are collected by one call, which also checks their order. The last field is
    // the enter parameter in hex: DSK8: gives 10003 on arrival and 3 on removal.
    for (const Case& c : cases) {
        gui->OnDeviceArrival(c.name);
        gui->OnDeviceRemoval(c.name);
        EXPECT_EQ(Pages(), (Strings{c.arrival, c.removal})) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(std::u16string(car->m_strCurDevice.GetBuffer()), c.name);
    }
    EXPECT_TRUE(Logged("########### SwitchPage DEV_EASYCONNECTED ################\r\n"));
    gui->OnDeviceArrival(u"XYZ1:");
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(std::u16string(car->m_strCurDevice.GetBuffer()), u"") << "no kind, no device";
    // Nothing is checked after these two calls; they only have to return when given no name.
    gui->OnDeviceArrival(nullptr);
    gui->OnDeviceRemoval(nullptr);
}

// 12 seconds is enough for an arrival but not for a removal, so no page is asked for. The panel is
// told all the same, which shows that the wait holds back only the page and not the notice.
TEST_F(DevicesTest, ARemovalWaitsFifteenSecondsAfterStartUpAndTellsEveryPanel) {
    car->m_dwInitTick = GetTickCount() - 12000;
    gui->OnDeviceRemoval(u"DSK2:");
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Calls(), (Strings{"9ffff removed"}));
}

// The effect is read from the controller's source table, where entry 6 follows the device, and not
// from a recorded call. The entry stays clear during the call, is set by the second arrival and is
// cleared by the removal.
TEST_F(DevicesTest, AnAppleDeviceInACallChangesNothing) {
    car->m_bPhoneCallActive = 1;
    gui->OnDeviceArrival(u"LNG1:");
    EXPECT_FALSE(car->m_dwAvailableSRC[6]);
    EXPECT_TRUE(Pages().empty());
    car->m_bPhoneCallActive = 0;
    gui->OnDeviceArrival(u"LNG1:");
    EXPECT_TRUE(car->m_dwAvailableSRC[6]);
    EXPECT_EQ(Pages(), (Strings{"32 0 0 10004"}));
    gui->OnDeviceRemoval(u"LNG1:");
    EXPECT_FALSE(car->m_dwAvailableSRC[6]);
}

// The rise follows from the speed gained since the volume was set: 120 - 20 = 100, which gives 8
// steps at rate 3. Media goes from 20 to 28 and Bluetooth from 10 to 18, while GPS would reach 38
// and stops at 32.
TEST_F(DevicesTest, SpeedRaisesTheVolumeByTheRate) {
    car->m_iBaseVolume = car->m_iBaseMediaVolume = 20;
    car->m_iBaseBTVolume = 10;
    car->m_iBaseGPSVolume = 30;
    car->m_iSpeedAtVolumeSet = 20;
    Data().dwVolumeAdjustRate = 3;
    gui->OnVehicleSpeed(120, 0);
    EXPECT_EQ(Data().dwVolMedia, 28u) << "(int)(100 × 3 × 32 / 1200) = 8";
    EXPECT_EQ(Data().dwVolBluetooth, 18u);
    EXPECT_EQ(Data().dwVolGPS, 32u) << "capped at 32";
    EXPECT_EQ(gui->GetVolumeTarget(), 28);
    // 10 is below the speed of 20 at which the volume was set, so no rise is left and the volume
    // falls back to its base of 20.
    gui->OnVehicleSpeed(10, 0);
    EXPECT_EQ(Data().dwVolMedia, 20u) << "never below the user's choice";
    Calls().clear();
    gui->OnVehicleSpeed(10, 0);
    EXPECT_TRUE(Calls().empty()) << "the same speed is ignored";
    // Rate 0 turns the adjustment off, yet the new speed is still stored.
    Data().dwVolumeAdjustRate = 0;
    gui->OnVehicleSpeed(200, 0);
    EXPECT_EQ(Data().dwVolMedia, 20u);
    EXPECT_EQ(car->m_iVehicleSpeed, 200);
}

// A failed speed query gives -1.0: that, a negative and a non-finite speed are not posted.
TEST_F(DevicesTest, OnlyARealGpsSpeedIsPosted) {
    // The -0.5 shows that any negative speed is refused and not just the -1.0 of a failed query.
    // NaN needs its own test because every ordered comparison with it is false.
    for (double speed : {-1.0, -0.5, std::nan(""), HUGE_VAL})
        car->PostGpsSpeed(speed);
    EXPECT_EQ(Count(WM_MSG_VEHICLE_SPEED), 0);
    car->PostGpsSpeed(10.0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, g_hUIWnd, WM_MSG_VEHICLE_SPEED, WM_MSG_VEHICLE_SPEED, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 37u);
}

class ProjectionTest : public DevicesTest {
protected:
    // The base set-up comes first because it provides the window the banner is created on. The
    // banner is then entered both in the list of bars and in its own pointer, and both refer to
    // the same object.
    void SetUp() override {
        DevicesTest::SetUp();
        banner = new CSmartBarTopBanner();
        banner->Create(nullptr, 5, g_hUIWnd, nullptr);
        car->m_listSmartBar.push_back(banner);
        car->m_pSmartBarTopBanner = banner;
        SetProjectionAutoSwitch(TRUE);
        CCarplayAdapter::GetInstance()->SetInitialScreenToPhone(TRUE);
    }
    // The adapter is a single shared object that outlives the test, so its setting is put back
    // before the controller is torn down.
    void TearDown() override {
        CCarplayAdapter::GetInstance()->SetInitialScreenToPhone(FALSE);
        DevicesTest::TearDown();
    }
    CSmartBarTopBanner* banner = nullptr;
};

// At home the session is recorded but no banner appears. On the media page the same kind of notice
// shows one, and a CarPlay session's end hides even the Android Auto text.
TEST_F(ProjectionTest, ConnectedBannersAwayFromHome) {
    Data().idCurPanel = kHomePanelId;
    gui->OnCarPlayMsg(2, 1);
    EXPECT_FALSE(banner->IsShown()) << "the home widget shows it";
    EXPECT_TRUE(car->m_bCarPlaySession);
    Data().idCurPanel = MAKE_PANEL_ID(UI_CLASS_MEDIA, 0);
    gui->OnAndroidAutoMsg(1, 0x10001);
    EXPECT_TRUE(banner->IsShown());
    EXPECT_EQ(std::u16string(banner->GetText().GetBuffer()), u"Android Auto Connected");
    gui->OnCarPlayMsg(2, 0);
    EXPECT_FALSE(banner->IsShown()) << "a session's end hides any notice";
    gui->OnCarPlayMsg(2, 1);
    EXPECT_EQ(std::u16string(banner->GetText().GetBuffer()), u"Apple CarPlay Connected");
    EXPECT_EQ(banner->GetTargetPanel(), kCarPlayPanelId);
    // With the upper half of the value 0 no notice is shown, and the CarPlay one on screen goes
    // away. The connection itself is still recorded.
    gui->OnAndroidAutoMsg(1, 0x00000001);
    EXPECT_FALSE(banner->IsShown());
    EXPECT_TRUE(car->m_bAndroidAutoConnected);
}

// The library's connection reaches the Bluetooth controller through the UI window, on the GUI thread.
TEST_F(ProjectionTest, AnAndroidAutoConnectionPowersTheBluetoothModuleOn) {
    ASSERT_TRUE(gui->CreatePanel(kBluetoothWrapperId));
    gui->OnAndroidAutoMsg(1, 0x00000001);
    EXPECT_TRUE(Logged("MSG:[OnAndriodAutoConnectStatus]: 1,  Auto power on Bluetooth\r\n"));
}

// The factory builds the guidance-voice test screen, and every Android Auto notice reaches it: the
// phone taking over navigation stops its voice.
TEST_F(ProjectionTest, AndroidAutoNavigationStopsTheGuidanceVoice) {
    ASSERT_TRUE(gui->CreatePanel(kGuidanceVoicePanelId));
    auto* voice = dynamic_cast<CPanelGuidanceVoice*>(gui->FindPanel(kGuidanceVoicePanelId));
    ASSERT_NE(voice, nullptr);
    // Starts the simulated voice, so there is something to stop. Notice 2 must leave it running
    // and only notice 3 ends it, which shows that the kind of notice decides.
    voice->HandleControlMSG(CPanelGuidanceVoice::IDC_SIMULATE, 1, 0, 0);
    gui->OnAndroidAutoMsg(2, 1);
    EXPECT_TRUE(voice->IsSimulating());
    gui->OnAndroidAutoMsg(3, 1);
    EXPECT_FALSE(voice->IsSimulating());
}

// Entry 16 of the source table follows the arrival. While a power operation runs it stays clear,
// the next arrival sets it, and the removal clears it again.
TEST_F(ProjectionTest, AnArrivalDuringAPowerOperationOnlyRecordsItsTime) {
    car->m_bPowerOperating = 1;
    gui->OnCarPlayArrived();
    EXPECT_FALSE(car->m_dwAvailableSRC[16]);
    car->m_bPowerOperating = 0;
    gui->OnCarPlayArrived();
    EXPECT_TRUE(car->m_dwAvailableSRC[16]);
    gui->OnCarPlayRemove();
    EXPECT_FALSE(car->m_dwAvailableSRC[16]);
}

// The service starts on the projection driver "CPD1:" the unit has.
TEST_F(ProjectionTest, TheServiceTimerFiresOnce) {
    // The drivers are registered before the timer is set, so the projection driver is already
    // there when the service starts.
    velmora::sim::RegisterDeviceDrivers();
    SetTimer(g_hUIWnd, TIMER_CARPLAY_SERVICE, 3000, nullptr);
    // Ten seconds covers three periods of the 3 second timer, so a timer left running would write
    // its line more than once.
    Wait(10000);
    std::string log = Log();
    size_t first = log.find(".....start CarPlay service....");
    // This has to stop the test: npos + 1 wraps to 0, so the search below would begin again at the
    // start of the log and say nothing about a second line.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(".....start CarPlay service....", first + 1), std::string::npos);
    EXPECT_TRUE(CCarplayAdapter::GetInstance()->IsServiceStarted());
    // KillTimer fails when no timer with that id exists, so FALSE here means the timer had already
    // been removed.
    EXPECT_FALSE(KillTimer(g_hUIWnd, TIMER_CARPLAY_SERVICE)) << "killed at its first tick";
}
