// The MCU items that follow the car, day and night, and reverse gear by both paths.
#include "CarControllerFixture.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/McuStateItems.h"
#include "velmora/Overlays.h"
#include "velmora/VideoInput.h"

namespace {

// Feeds MCU items and window messages to the controller and checks what comes out: posted
// messages, backlight levels, calls on a recording panel, the volume target and the camera
// picture. Items sent singly act at once, while a package also marks the first full report as
// received, which reverse reports by the MCU depend on. Reverse takes effect in stages driven by
// timers, so its tests pump messages until a state is reached. Reading the levels moves a mark
// forward, so each read gives what came since the last one.
std::vector<std::pair<WPARAM, LPARAM>> Posted(UINT message) {
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    MSG msg;
    while (PeekMessage(&msg, g_hUIWnd, message, message, PM_REMOVE))
        posted.emplace_back(msg.wParam, msg.lParam);
    return posted;
}

using LevelList = std::vector<DWORD>;

// The camera's picture covers the screen: its bars, red sixth from the left.
bool CameraShows() {
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    // At a width of 800 the column is 800 * 5 / 8 + 4 = 504, four pixels into the sixth of eight
    // bars of 100 pixels, on the middle row. The last factor is the four bytes of a pixel.
    size_t at = (static_cast<size_t>(screen.height / 2) * screen.width + screen.width * 5 / 8 + 4) * 4;
    // The size is tested before the bytes are read, so an empty or short capture gives false
    // instead of a read past the end.
    return velmora::CameraPictureShown() && screen.rgba.size() > at + 2 && screen.rgba[at] == 255 &&
           screen.rgba[at + 1] == 0 && screen.rgba[at + 2] == 0;
}

} // namespace

class CarStateTest : public CarControllerTest {
protected:
    void SetUp() override {
        CarControllerTest::SetUp();
        // The class is replaced before the panel is created, because the factory is asked at
        // creation. The recording panel then notes the calls that the reverse tests compare; the
        // base fixture's TearDown clears the replacement.
        CPanelFactory::OverrideClass(UI_CLASS_MHL, [](PanelId) { return new CRecordingPanel(); });
        ASSERT_TRUE(gui->CreatePanel(kMHLPanelId));
        Data().dwBacklight = 50;
        Data().dwVolMedia = 15;
        // Backdates the power and start ticks by 10 and 20 seconds, so that guards against early
        // events do not hold back what the tests send.
        PoweredOn();
        Levels();
        Calls().clear();
    }
    // A reverse report of the MCU after its first package.
    void AfterPackage() {
        // Reverse is reported as 0 here, so a later 1 counts as a change and a later 0 does not.
        Package({{MCU_POWER_STATE, 1}, {MCU_REVERSE_STATE, 0}, {MCU_SCREEN_BRIGHTNESS, 2}});
        // The package carries a power state of its own, so the powered-on state and its old ticks
        // are set again after it.
        PoweredOn();
        Pump();
        // Pages, levels and panel calls caused by the package are thrown away, so the tests
        // compare just what their own steps cause.
        Pages();
        Levels();
        Calls().clear();
    }
};

TEST_F(CarStateTest, ItemsPassedOnAsMessages) {
    McuItem(MCU_PARKING_BRAKE, 1);
    McuItem(MCU_KEY, 0x21);
    EXPECT_EQ(Posted(WM_MSG_PARKING_BRAKE), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
    EXPECT_EQ(Posted(WM_MSG_MCU_KEY), (std::vector<std::pair<WPARAM, LPARAM>>{{0x21, 0}}));
    McuItem(MCU_AUX_IN_DETECT, 1);
    // The text reads class 12, no particular panel (-1), animation 7, parameter 0.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"12 -1 7 0"}));
    EXPECT_TRUE(Logged("CGUI_Quillon::MCU_AUX_IN_DETECT:1\r\n"));
}

TEST_F(CarStateTest, TheSteeringAngleReachesItsEventOnlyInReverse) {
    // An auto-reset event that starts unset: a wait that succeeds also clears it, so each signal
    // is seen once.
    HANDLE angle = CreateEvent(nullptr, FALSE, FALSE, u"DYNAMIC_TRACK_ANGLE_DATA_EVENT");
    car->m_hTrackAngleEvent = angle;
    McuItem(MCU_STEER_ANGLE_LOW, 0x34);
    McuItem(MCU_STEER_ANGLE_HIGH, 0x12);
    EXPECT_EQ(WaitForSingleObject(angle, 0), WAIT_TIMEOUT);
    car->m_bOnReverseMode = 1;
    McuItem(MCU_STEER_ANGLE_LOW, 0x78);
    EXPECT_EQ(WaitForSingleObject(angle, 0), WAIT_TIMEOUT) << "the low byte alone sets nothing";
    // The high byte completes the pair and sets the event: 0x56 above the earlier 0x78 makes
    // 0x5678.
    McuItem(MCU_STEER_ANGLE_HIGH, 0x56);
    EXPECT_EQ(WaitForSingleObject(angle, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(angle), 0x5678u);
    // The controller must let go of the handle before it is closed, or it could later signal a
    // closed one.
    car->m_hTrackAngleEvent = INVALID_HANDLE_VALUE;
    CloseHandle(angle);
}

TEST_F(CarStateTest, ThePackageAppliesDayOrNight) {
    Data().iLCDNightModeBrightness = 30;
    Data().iLCDDayModeBrightness = 45;
    Data().iLEDNightModeBrightness = 20;
    Data().iLEDDayModeBrightness = 80;
    // Brightness 1 means night and 2 means day. Night copies the night settings into the current
    // ones: 30 for the screen and 20 for the LEDs.
    Package({{MCU_POWER_STATE, 1}, {MCU_SCREEN_BRIGHTNESS, 1}});
    EXPECT_TRUE(car->m_bNightMode);
    EXPECT_EQ(Data().dwBacklight, 30u);
    EXPECT_EQ(Data().iLEDBrightnessCurrent, 20);
    EXPECT_EQ(Levels().back(), 30u);
    // Brightness changes at once but the theme does not: it waits for a delayed check.
    EXPECT_FALSE(gui->IsNightTheme());
    DWORD start = GetTickCount();
    EXPECT_TRUE(PumpUntil([&] { return gui->IsNightTheme(); })) << "the theme follows after the 5 s check";
    EXPECT_GE(GetTickCount() - start, 4900u);
    Package({{MCU_POWER_STATE, 1}, {MCU_SCREEN_BRIGHTNESS, 2}});
    EXPECT_FALSE(car->m_bNightMode);
    EXPECT_EQ(Data().dwBacklight, 45u);
    EXPECT_EQ(Data().iLEDBrightnessCurrent, 80);
    // Longer than the 5 s check, so a theme change started by the day package would have shown by
    // now.
    Wait(6000);
    EXPECT_TRUE(gui->IsNightTheme()) << "a day package starts no theme check";
}

TEST_F(CarStateTest, ScreenOffByTheMcuKeepsItOffThroughNight) {
    Data().iLCDNightModeBrightness = 30;
    Data().iLEDBrightnessCurrent = 60;
    McuItem(MCU_SCREEN_BRIGHTNESS, 0);
    EXPECT_EQ(Levels(), (LevelList{0}));
    EXPECT_TRUE(car->m_bBacklightOff);
    // The LEDs are dimmed from 60 to 10 along with the screen, not switched off.
    EXPECT_EQ(Data().iLEDBrightnessCurrent, 10);
    McuItem(MCU_SCREEN_BRIGHTNESS, 1);
    EXPECT_TRUE(Levels().empty()) << "the backlight stays off";
    EXPECT_TRUE(car->m_bNightMode);
    EXPECT_TRUE(PumpUntil([&] { return gui->IsNightTheme(); }));
}

// Declared outside the unnamed namespace so that it names the program's global. A global outlives
// the controller of one test, so its value has to be set before use.
extern BOOL g_bOnMCUPackageDone;

TEST_F(CarStateTest, ReverseReportsCountOnlyAfterThePackageAndWhenTheyChange) {
    g_bOnMCUPackageDone = FALSE; // as at start: no package yet
    McuItem(MCU_REVERSE_STATE, 1);
    EXPECT_TRUE(Logged(">>MCU_REVERSE_STATE:1 Skip!!! m_bReverseMCUCmd:1 bOnMCUPackageDone:0"));
    EXPECT_FALSE(gui->IsReverseMode());
    AfterPackage();
    McuItem(MCU_REVERSE_STATE, 0);
    EXPECT_TRUE(Logged(">>MCU_REVERSE_STATE:0 Skip!!!"));
    EXPECT_TRUE(Levels().empty());
}

TEST_F(CarStateTest, ReverseByTheDriverLightsTheCameraAtOnce) {
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x2222, 0);
    // Dark first, then the level of 50: the screen is never lit between the old picture and the
    // camera's.
    EXPECT_EQ(Levels(), (LevelList{0, 50}));
    EXPECT_TRUE(gui->IsReverseMode());
    EXPECT_FALSE(car->m_bReverseMCUCmd) << "the MCU's reports wait meanwhile";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"80000 reverse 1"}));
    // The volume drops from 15 to 7 while reversing, and the saved 15 must come back below.
    EXPECT_EQ(gui->GetVolumeTarget(), 7);
    EXPECT_TRUE(CameraShows());
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x3333, 0);
    EXPECT_EQ(Levels(), (LevelList{0, 50}));
    // The mode ends on the next tick of timer 136.
    EXPECT_TRUE(PumpUntil([&] { return !gui->IsReverseMode(); }));
    EXPECT_FALSE(velmora::CameraPictureShown());
    EXPECT_EQ(gui->GetVolumeTarget(), 15);
    EXPECT_TRUE(car->m_bReverseMCUCmd);
}

TEST_F(CarStateTest, ReverseByTheMcuLightsTheCameraAfter800Ms) {
    AfterPackage();
    // Chosen below the camera's minimum, so that the lift to 30 and the return to 20 can be told
    // apart.
    Data().dwBacklight = 20;
    // Taken before the report, so the 800 ms measured below start no later than the controller's
    // own delay.
    uint64_t start = velmora::Clock::NowMs();
    McuItem(MCU_REVERSE_STATE, 1);
    EXPECT_EQ(Levels(), (LevelList{0}));
    EXPECT_TRUE(gui->IsReverseMode());
    EXPECT_TRUE(CameraShows());
    LevelList next;
    // Collects levels over several pumps, since a read takes them off the list; the wait ends with
    // the first new one.
    auto more = [&] {
        LevelList l = Levels();
        next.insert(next.end(), l.begin(), l.end());
        return !next.empty();
    };
    ASSERT_TRUE(PumpUntil(more));
    EXPECT_GE(Backlight().LevelTimes().back() - start, 800u);
    EXPECT_EQ(next, (LevelList{30})) << "at least 30 for the camera";
    McuItem(MCU_REVERSE_STATE, 0);
    EXPECT_EQ(Levels(), (LevelList{0}));
    // Emptied for reuse, or the level from entering reverse would end the next wait at once.
    next.clear();
    ASSERT_TRUE(PumpUntil(more));
    EXPECT_FALSE(gui->IsReverseMode());
    EXPECT_FALSE(velmora::CameraPictureShown());
    EXPECT_EQ(next, (LevelList{20}));
}

// The level to return to is the screen's as reverse began, however short the reverse.
TEST_F(CarStateTest, AShortReverseReturnsToTheScreenAsItWas) {
    AfterPackage();
    gui->ScreenOff();
    Levels();
    McuItem(MCU_REVERSE_STATE, 1);
    // 100 ms is well under the 800 ms delay, so reverse ends before the camera is lit.
    Wait(100);
    McuItem(MCU_REVERSE_STATE, 0);
    // Runs past the 800 ms, so a lighting still pending from the short reverse would show up as
    // the last level.
    Wait(1000);
    EXPECT_EQ(Levels().back(), 0u) << "the screen the driver switched off stays off";
    EXPECT_TRUE(car->m_bBacklightOff);
    EXPECT_EQ(gui->GetRearViewReturnLevel(), 0);

    gui->ScreenOn();
    // Night is in force here while the level is set to 50 by hand; leaving reverse must return to
    // that 50.
    car->m_iScrnBrightness = 1;
    Data().dwBacklight = 50;
    Levels();
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x2222, 0);
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x3333, 0);
    EXPECT_EQ(Levels(), (LevelList{0, 50, 0, 50})) << "at night too the screen comes back at its level";
}

TEST_F(CarStateTest, TheSameReverseTwiceOnlyLogs) {
    gui->OnRearViewPrepare(1);
    Levels();
    gui->OnRearViewPrepare(1);
    EXPECT_TRUE(Levels().empty());
    EXPECT_TRUE(Logged("######OnRearViewPrepare bOn[1] Skip!!!  Do nothing...\r\n"));
}

// The backlight must not wait for the power operation, but the panels do: they are told once the
// flag is cleared.
TEST_F(CarStateTest, ReverseDuringAPowerOperationTellsThePanelsAfterIt) {
    car->m_bPowerOperating = 1;
    gui->OnRearViewPrepare(1);
    EXPECT_EQ(Levels(), (LevelList{0})) << "dark at once";
    Wait(50);
    EXPECT_TRUE(Calls().empty());
    car->m_bPowerOperating = 0;
    EXPECT_TRUE(PumpUntil([&] { return !Calls().empty(); }));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"80000 reverse 1"}));
}

// With no power-on by the user and state 3 beforehand, the unit was on just for the camera, so the
// end of reverse takes it back to idle.
TEST_F(CarStateTest, ReleaseReturnsAUnitWokenForTheCameraToIdle) {
    car->m_bManualPowerOn = 0;
    car->m_idPowerState = 3;
    gui->OnRearViewPrepare(1);
    gui->OnRearViewPrepare(0);
    EXPECT_TRUE(
        PumpUntil([&] { return Logged("MSG:[CGUI_Quillon::OnReverseModeChange]: =>PowerIdle\r\n"); }));
    EXPECT_EQ(gui->GetPowerState(), 3u);
}

TEST_F(CarStateTest, AMutedUnitLeavingReverseStaysSilent) {
    car->m_bManualMute = 1;
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x2222, 0);
    // The code 0x4444 ends reverse as 0x3333 does. The volume target is then 0 because the manual
    // mute is still set, where an unmuted unit would return to its 15.
    gui->OnUIMessage(WM_MSG_REARVIEW, 0x4444, 0);
    EXPECT_TRUE(PumpUntil([&] { return !gui->IsReverseMode(); }));
    EXPECT_EQ(gui->GetVolumeTarget(), 0);
}
