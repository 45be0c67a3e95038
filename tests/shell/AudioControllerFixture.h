// The real controller with the real codec: the AK7738 on the simulated DSP port, the MCU link on a
// pty whose far end the test reads, the manual clock moved on in the background (the codec's pauses
// and the fade thread wait on it) while the test handles the UI window's timers.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "fixtures/McuCommandLog.h"
#include "fixtures/ShellTestRoot.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"
#include "sim/drivers/DeviceDrivers.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/McuTestFrames.h"
#include "velmora/Clock.h"

class AudioController : public CGUI_Quillon {
public:
    explicit AudioController(CCommanderEx* pLink) {
        m_pAppConfig = new CAppConfigProxy();
        m_hWnd = g_hUIWnd;
        m_pCommander = pLink;
        m_pAudioCodec = new CAudioCodecAK7738(pLink, g_hUIWnd, 2);
        m_bOpenSRC = 1;
    }
    ~AudioController() override {
        m_bInitDone = 0;
        m_bShutdownPrepared = 1;
        m_pCommander = nullptr; // the test's
    }
    AppConfigData& Data() { return m_pAppConfig->GetData(); }
    CAudioCodecAK7738* Codec() { return m_pAudioCodec; }
    void SetMcuConnectedForTest() {
        m_bMCUConnected = 1;
        m_bInitDone = 1;
    }
    using CGUI_Quillon::m_bManualMute;
    using CGUI_Quillon::m_bOnHWMute;
    using CGUI_Quillon::m_bOnReverseMode;
    using CGUI_Quillon::m_bOpenSRC;
    using CGUI_Quillon::m_bPhoneCallActive;
    using CGUI_Quillon::m_bTAActive;
    using CGUI_Quillon::m_dwOpenSRCTick;
    using CGUI_Quillon::m_idCurAudioSRC;
    using CGUI_Quillon::m_idPowerState;
    using CGUI_Quillon::m_listPanel;
    using CGUI_Quillon::m_pMediaWrapper;
};

class AudioControllerTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
        velmora::Clock::UseManual(100000);
        m_port = velmora::sim::RegisterDeviceDrivers().aspPort.get();
        m_port->Ak7738().Reset();
        m_port->Ak7738().SetDeviceId(velmora::sim::Ak7738Chip::kDefaultId);
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM5", &error)) << error;
        m_link = std::make_unique<CCommanderEx>();
        ASSERT_TRUE(m_link->Open(nullptr, nullptr, u"COM5:", CBR_115200, nullptr, 248));
        gui = MakeController(m_link.get());
        g_pGUI = gui;
        StartClock();
        if (m_bStartCodec) {
            ASSERT_TRUE(gui->Codec()->IniCodec()) << Log();
            McuCommands();
        }
    }
    void TearDown() override {
        DropPageSwitches();
        g_pGUI = nullptr;
        delete gui;
        StopClock();
        velmora::Clock::UseReal();
        m_link.reset();
        m_peer.Close();
        EndShellInstance();
        ShellTestRoot::TearDown();
    }

    // The controller under test; fixtures of later topics give one with more of its state reachable.
    virtual AudioController* MakeController(CCommanderEx* pLink) { return new AudioController(pLink); }

    void StartClock() {
        m_clockRun = true;
        m_clock = std::thread([this] {
            while (m_clockRun) {
                velmora::Clock::Advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    }
    void StopClock() {
        m_clockRun = false;
        if (m_clock.joinable())
            m_clock.join();
    }
    // The page switches asked for and not handled here; their requests are ours to free.
    static std::vector<int> DropPageSwitches() {
        std::vector<int> classes;
        MSG msg;
        while (PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE)) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(msg.lParam);
            classes.push_back(request->idClass);
            delete request;
        }
        return classes;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Handles the UI window's messages and timers until done() holds (a minute as a guard).
    static bool PumpUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool RampEnds() {
        return PumpUntil([&] { return gui->GetVolumeCurrent() == gui->GetVolumeTarget(); });
    }
    McuCommandList McuCommands() { return ReadMcuCommands(m_peer); }
    velmora::sim::Ak7738Chip& Chip() { return m_port->Ak7738(); }

    // An MCU item as the MCU sends it, once the link holds it.
    bool SendItem(uint8_t id, uint8_t value) {
        if (!m_peer.Write(mcu_test::OneItem(id, value)))
            return false;
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_link->GetItem(id) != value && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_link->GetItem(id) == value;
    }
    void McuItem(uint8_t id, uint8_t value) {
        ASSERT_TRUE(SendItem(id, value));
        gui->OnMCUCmd(0x10000 + id, reinterpret_cast<LPARAM>(m_link.get()));
    }

    bool m_bStartCodec = true;
    velmora::sim::AspPortDriver* m_port = nullptr;
    velmora::sim::PtyPeer m_peer;
    std::unique_ptr<CCommanderEx> m_link;
    AudioController* gui = nullptr;
    std::atomic<bool> m_clockRun{false};
    std::thread m_clock;
};
