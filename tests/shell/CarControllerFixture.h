// The real controller with the real MCU link (a pty whose far end the test reads and writes) and the
// simulated backlight, for the car's topics: the MCU items, reverse gear, keys, devices and speed.
// Beeps and page switches are counted off the UI window's queue; panels of the test's choosing
// record what they are told.
#pragma once

#include <filesystem>
#include <fstream>

#include "AudioControllerFixture.h"
#include "ControllerFixture.h"
#include "shell/PanelClasses.h"
#include "shell/UITimers.h"
#include "vehicle/BacklightLevel.h"

class CarController : public AudioController {
public:
    using AudioController::AudioController;
    using CGUI_Quillon::m_bAndroidAutoConnected;
    using CGUI_Quillon::m_bBacklightOff;
    using CGUI_Quillon::m_bCarPlaySession;
    using CGUI_Quillon::m_bManualPowerOn;
    using CGUI_Quillon::m_bNightMode;
    using CGUI_Quillon::m_bPowerOperating;
    using CGUI_Quillon::m_bReverseMCUCmd;
    using CGUI_Quillon::m_bReverseSignaled;
    using CGUI_Quillon::m_bSpeechOn;
    using CGUI_Quillon::m_dwAvailableSRC;
    using CGUI_Quillon::m_dwCallStatus;
    using CGUI_Quillon::m_dwInitTick;
    using CGUI_Quillon::m_dwPowerStateTick;
    using CGUI_Quillon::m_hTrackAngleEvent;
    using CGUI_Quillon::m_iBaseBTVolume;
    using CGUI_Quillon::m_iBaseGPSVolume;
    using CGUI_Quillon::m_iBaseMediaVolume;
    using CGUI_Quillon::m_iBaseVolume;
    using CGUI_Quillon::m_iScrnBrightness;
    using CGUI_Quillon::m_iSpeedAtVolumeSet;
    using CGUI_Quillon::m_iVehicleSpeed;
    using CGUI_Quillon::m_listSmartBar;
    using CGUI_Quillon::m_pCurPanel;
    using CGUI_Quillon::m_pSmartBarTopBanner;
    using CGUI_Quillon::m_strCurDevice;
    using CGUI_Quillon::PostGpsSpeed;

    LRESULT OnPlaySoundEffect(WPARAM, LPARAM) override {
        ++beeps;
        return 0;
    }
    // The capture writes a file where the frame would go, or fails when told to.
    BOOL CaptureShot(const WCHAR* pszPath) override {
        shots.push_back(velmora::Utf16ToUtf8(pszPath));
        if (failCapture)
            return FALSE;
        HANDLE file = CreateFile(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return FALSE;
        CloseHandle(file);
        return TRUE;
    }

    int beeps = 0;
    bool failCapture = false;
    std::vector<std::string> shots;
};

class CarControllerTest : public AudioControllerTest {
protected:
    void SetUp() override {
        m_bStartCodec = false;
        AudioControllerTest::SetUp();
        g_bKeyBeep = TRUE;
        Calls().clear();
        SetBacklightLevel(50, TRUE, TRUE); // a known level in force
        m_levels = Backlight().Levels().size();
    }
    void TearDown() override {
        AudioControllerTest::TearDown();
        for (DWORD idClass = 0; idClass <= UI_CLASS_LAST; ++idClass)
            CPanelFactory::OverrideClass(idClass, {});
    }
    AudioController* MakeController(CCommanderEx* pLink) override { return car = new CarController(pLink); }

    AppConfigData& Data() { return car->Data(); }
    static velmora::sim::BacklightDriver& Backlight() {
        return *velmora::sim::RegisterDeviceDrivers().backlight;
    }
    // The levels "bkl1:" was given since the last call.
    std::vector<DWORD> Levels() {
        std::vector<DWORD> all = Backlight().Levels();
        std::vector<DWORD> since(all.begin() + static_cast<long>(std::min(m_levels, all.size())), all.end());
        m_levels = all.size();
        return since;
    }
    // The program clock moved on by ms (the fixture's clock thread moves it), the UI window's
    // messages and timers handled meanwhile.
    void Wait(DWORD ms) {
        CollectPages();
        DWORD until = GetTickCount() + ms;
        ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(GetTickCount() - until) >= 0; }));
    }
    // A key event as the key manager posts it; the gap keeps the beeps apart.
    int Key(DWORD idKey, DWORD event) {
        Wait(120);
        int before = car->beeps;
        gui->OnUIMessage(WM_MSG_KEY, idKey, event);
        CollectPages();
        Pump();
        return car->beeps - before;
    }
    // The page switches asked for since the last call, as "class index animation para".
    std::vector<std::string> Pages() {
        CollectPages();
        return std::exchange(m_pages, {});
    }
    // Takes the requests off the queue before a pump would handle them.
    void CollectPages() {
        std::vector<std::string>& pages = m_pages;
        MSG msg;
        while (PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE)) {
            auto* r = reinterpret_cast<SwitchPageRequest*>(msg.lParam);
            char text[64];
            std::snprintf(text, sizeof text, "%d %d %d %x", r->idClass, r->idPanel, r->animationType,
                          r->para);
            pages.push_back(text);
            delete r;
        }
    }
    void Package(std::initializer_list<std::pair<uint8_t, uint8_t>> items) {
        for (auto [id, value] : items)
            ASSERT_TRUE(SendItem(id, value));
        gui->OnMCUCmd(0, reinterpret_cast<LPARAM>(m_link.get()));
    }
    // Powered on by the user, past the start-up guards.
    void PoweredOn() {
        car->m_idPowerState = 1;
        car->m_bManualPowerOn = 1;
        car->m_dwPowerStateTick = GetTickCount() - 10000;
        car->m_dwInitTick = GetTickCount() - 20000;
    }

    CarController* car = nullptr;
    size_t m_levels = 0;
    std::vector<std::string> m_pages;
};
