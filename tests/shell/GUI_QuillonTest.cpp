// The controller's Initialize, PostInitialize and teardown on a headless UI window.
#include <future>
#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "gui/TextGL.h"
#include "home/SmartBar.h"
#include "home/StatusBarEx.h"
#include "RunAdvancing.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"
#include "sim/drivers/OemSectorDriver.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/KeyManager.h"
#include "vehicle/LED.h"
#include "vehicle/TouchManager.h"
#include "velmora/Clock.h"

namespace {

// InitInstance makes the main and UI windows, and each test then makes its own controller on them.
// The tests delete that controller themselves, because TearDown ends only the shell instance and
// the windows have to outlive it.
class GUIQuillon : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
    }
    void TearDown() override {
        EndShellInstance();
        ShellTestRoot::TearDown();
    }

    // The caller owns the controller. A failed Initialize is reported but the object is still
    // returned, so the test can go on and delete it.
    CGUI_Quillon* Start() {
        auto* gui = new CGUI_Quillon();
        EXPECT_EQ(gui->Initialize(g_hUIWnd, g_hInstance, nullptr, nullptr, SW_SHOW, 250), 1) << Log();
        return gui;
    }
};

} // namespace

TEST_F(GUIQuillon, InitializeBuildsTheShellAndShowsBothWindows) {
    CGUI_Quillon* gui = Start();
    EXPECT_EQ(CKeyManager::GetInstance()->GetNotifyWindow(), g_hUIWnd);
    EXPECT_EQ(CKeyManager::GetInstance()->GetNotifyMessage(), static_cast<UINT>(WM_MSG_KEY));
    ASSERT_NE(gui->GetAppConfig(), nullptr);
    // The settings name a skin that does not exist, and Initialize writes the default name into
    // the loaded settings, so later readers get that one.
    EXPECT_EQ(std::u16string(gui->GetAppConfig()->GetData().strSkinFileName.GetBuffer()),
              u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn")
        << "a missing skin is replaced by the default";
    EXPECT_TRUE(Logged("Skin file not found \\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn.")) << Log();
    ASSERT_NE(gui->GetStatusBar(), nullptr);
    EXPECT_TRUE(gui->GetStatusBar()->IsInitialized());
    EXPECT_EQ(gui->GetStatusBar()->GetText(), gui->GetText());
    std::vector<DWORD> bars;
    for (CSmartBar* bar : gui->GetSmartBars()) {
        bars.push_back(bar->GetIndex());
        EXPECT_EQ(bar->GetNotifyWindow(), g_hUIWnd);
    }
    // The indexes are not continuous: there is no bar 4, so an index cannot be used as a position
    // in this list.
    EXPECT_EQ(bars, (std::vector<DWORD>{0, 1, 2, 3, 5}));
    ASSERT_NE(gui->GetLED(), nullptr);
    EXPECT_TRUE(Logged("MSG:[CLED::CLED]:++ [")) << "made with the settings colour";
    ASSERT_NE(gui->GetAudioCodec(), nullptr);
    EXPECT_EQ(gui->GetAudioCodec()->GetAspType(), 2);
    EXPECT_EQ(gui->GetAudioCodec()->GetNotifyWindow(), g_hUIWnd);
    EXPECT_TRUE(Logged("APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n"));
    // The port was tried, as the log line shows, and its failure does not fail Initialize: the
    // windows are shown and the GPS thread runs all the same.
    EXPECT_FALSE(gui->IsCommOpened()) << "no MCU here";
    EXPECT_FALSE(Logged("CCommanderEx::IniMCU")) << "no handshake without the port";
    EXPECT_TRUE(gui->IsGpsThreadRunning());
    EXPECT_TRUE(IsWindowVisible(g_hMainWnd));
    EXPECT_TRUE(IsWindowVisible(g_hUIWnd));
    EXPECT_NE(g_hTouchEnableGfxEvent, nullptr);
    // Initialize alone does not finish the start-up; the flag is set by PostInitialize.
    EXPECT_FALSE(gui->IsInitDone());
    delete gui;
}

TEST_F(GUIQuillon, InitializeStopsWhereEglFails) {
    // No window surface fits a window without width.
    HWND hNarrow = CreateWindowEx(0, u"MAIN_UI_WINDOW", u"Main UI Window", WS_CHILD, 0, 0, 0, 480, g_hMainWnd,
                                  nullptr, g_hInstance, nullptr);
    ASSERT_NE(hNarrow, nullptr);
    auto* gui = new CGUI_Quillon();
    EXPECT_EQ(gui->Initialize(hNarrow, g_hInstance, nullptr, nullptr, SW_SHOW, 250), 0);
    // Checking the end of the log, not just its content, shows that no later step ran far enough
    // to log anything.
    EXPECT_TRUE(Log().ends_with("\nERROR: failed in eglCreateSurface\n")) << "the last line: " << Log();
    EXPECT_EQ(gui->GetAppConfig(), nullptr) << "no settings loaded";
    EXPECT_EQ(gui->GetCommander(), nullptr) << "no MCU link";
    EXPECT_FALSE(gui->IsGpsThreadRunning());
    EXPECT_FALSE(IsWindowVisible(g_hMainWnd));
    // A controller whose Initialize stopped halfway still has to be deletable, with no settings,
    // commander or GPS thread. The window goes after it, because the controller was set up on that
    // window.
    delete gui;
    DestroyWindow(hNarrow);
}

// The font follows the language and not the stored number: 11 gets font 2, the others here get 6.
// Language 12 alone runs right to left. The string base is the language times 1000, so 11 gives
// 11000.
TEST_F(GUIQuillon, LanguagePicksFontAndDirection) {
    struct Case {
        DWORD idLanguage;
        DWORD idFont;
        BOOL bLeftToRight;
        DWORD stringBase;
    } cases[] = {{0, 6, TRUE, 0}, {11, 2, TRUE, 11000}, {12, 6, FALSE, 12000}, {3, 6, TRUE, 3000}};
    for (const Case& c : cases) {
        // The settings are read when a controller starts, so they are stored first and each
        // language gets a new controller.
        StoreDword(u"idLanguage", c.idLanguage);
        StoreDword(u"idFont", 99); // whatever was stored
        CGUI_Quillon* gui = Start();
        EXPECT_EQ(gui->GetAppConfig()->GetData().idFont, c.idFont) << c.idLanguage;
        ASSERT_NE(gui->GetText(), nullptr);
        EXPECT_EQ(gui->GetText()->GetFontId(), c.idFont) << c.idLanguage;
        EXPECT_EQ(gui->GetText()->IsLeftToRight(), c.bLeftToRight) << c.idLanguage;
        // The product is worked out from left to right in floating point and gives about 1.0744.
        // Brackets around 480 / 800 would make it an integer division and the result 0.
        EXPECT_FLOAT_EQ(gui->GetText()->GetWidthFactor(), 1.7906977f * 480 / 800);
        EXPECT_EQ(g_dwStringBase, c.stringBase);
        delete gui;
    }
}

TEST_F(GUIQuillon, PostInitializeRegistersTheControllerForRawTouches) {
    CGUI_Quillon* gui = Start();
    gui->PostInitialize();
    EXPECT_TRUE(gui->IsInitDone());
    const TouchSinkRecord* record = gui->GetTouchRecord();
    // The controller's own id is 0, which is why Find(0) returns it below.
    EXPECT_EQ(record->id, 0u);
    EXPECT_EQ(record->channel, 1);
    EXPECT_EQ(record->flags, kTouchSinkAllRecords);
    // The rectangle reaches the screen's far edges, so a touch anywhere on the screen can fall
    // within it.
    EXPECT_EQ(record->rc.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(record->rc.bottom, GetSystemMetrics(SM_CYSCREEN));
    CTouchManager* touch = CTouchManager::GetInstance();
    EXPECT_EQ(touch->GetSinkCount(), 8) << "the default layout's seven touch keys and the controller";
    EXPECT_EQ(touch->Find(0), gui);
    EXPECT_EQ(touch->GetNotifyWindow(), g_hUIWnd);
    EXPECT_EQ(touch->GetNotifyMessage(), static_cast<UINT>(WM_MSG_TOUCH_KEY));
    EXPECT_EQ(touch->GetTouchType(), 5);
    delete gui;
    // The manager outlives the controller and holds a plain pointer to it, so the entry has to be
    // gone once the controller is deleted.
    EXPECT_EQ(touch->Find(0), nullptr) << "a deleted controller receives no more touches";
}

TEST_F(GUIQuillon, TeardownSavesTheSettingsOnce) {
    // The stored 30 lies above the allowed range, so the 20 found after PrepareForPowerDown shows
    // that the value was cut on the way to being saved.
    StoreDword(u"dwVolMedia", 30);
    CGUI_Quillon* gui = Start();
    gui->PostInitialize();
    gui->PrepareForPowerDown();
    EXPECT_TRUE(gui->IsShutdownPrepared());
    EXPECT_FALSE(gui->IsInitDone());
    EXPECT_EQ(gui->GetAppConfig()->GetData().dwVolMedia, 20u) << "kept within 5..20";
    // With the simulated OEM sector an earlier test of the process registered, its new unit's level.
    DWORD backlight = velmora::DeviceManager::IsRegistered(u"OPD1:")
                          ? velmora::sim::OemSectorDriver::kNewUnitBacklight
                          : 22u;
    EXPECT_EQ(gui->GetAppConfig()->GetData().dwBacklight, backlight) << "at least 22";
    // Taken after the first save. The search below starts at this length, so it looks only at what
    // the deletion logs.
    std::string before = Log();
    delete gui;
    EXPECT_EQ(Log().find(">>>>>Save", before.size()), std::string::npos)
        << "already prepared: no second save";
}

TEST_F(GUIQuillon, StoppingTheGpsThreadEndsItsStartUpWait) {
    // The manual clock never reaches the receiver's start-up delay by itself.
    velmora::Clock::UseManual();
    CGUI_Quillon* gui = Start();
    ASSERT_TRUE(gui->IsGpsThreadRunning());
    // The stop runs on a thread of its own, so if it never returned the wait below would give up
    // after 60 real seconds and report it. Nothing moves the clock meanwhile, so the GPS thread
    // has to be woken by the stop itself.
    auto stopped = std::async(std::launch::async, [gui] { gui->EnableGpsThread(FALSE); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the stop was not heard";
    EXPECT_FALSE(gui->IsGpsThreadRunning());
    gui->EnableGpsThread(FALSE);         // stopping again changes nothing
    RunAdvancing([gui] { delete gui; }); // the teardown sleeps on the manual clock
    // The clock is shared by the whole process, so it is set back for the tests that follow.
    velmora::Clock::UseReal();
}
