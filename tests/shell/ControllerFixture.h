// A GUI controller on the test thread's own UI window, without Initialize: a settings store in a
// fresh root, panels of the test's choosing (through the factory's class overrides) that record what
// the controller does to them, and the controller's topic handlers recorded likewise.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "shell/GUI_Quillon.h"
#include "shell/PanelFactory.h"
#include "shell/StringTable.h"
#include "shell/UIWndProc.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"
#include "vehicle/AppConfigProxy.h"

// What the panels and the controller were asked to do, in order.
inline std::vector<std::string>& Calls() {
    // The list is a local static of an inline function, so every source file that includes this
    // header shares one list, built at its first use. Panels and controller append to the same
    // list, which lets a test compare the order of calls across both. It keeps growing until
    // someone clears it, so the fixtures clear it at the end of SetUp.
    static std::vector<std::string> calls;
    return calls;
}

// Formats one line and appends it; text beyond 199 characters is cut, because snprintf keeps the
// last byte for the terminator. The arguments pass through a parameter pack, so each one must
// already have the type its conversion expects. That is why callers cast WPARAM and LPARAM to int
// before using %d.
inline void Record(const char* format, auto... args) {
    char text[200];
    std::snprintf(text, sizeof text, format, args...);
    Calls().push_back(text);
}

// A panel that records the panel interface the page switch uses.
template <typename Base> class Recording : public Base {
public:
    // The line is added before Base runs, so whatever Base records in turn comes after it. The id
    // is printed in hex, and " zoom" is added only when a zoom object was passed.
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoom) override {
        Record("%x enter %d %d%s", this->GetID(), iParam, idAnimation, pZoom ? " zoom" : "");
        Base::OnEnterPanel(iParam, idAnimation, pZoom);
    }
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoom) override {
        Record("%x quit %d %d%s", this->GetID(), iParam, idAnimation, pZoom ? " zoom" : "");
        Base::OnQuitPanel(iParam, idAnimation, pZoom);
    }
    // Only the question is recorded; the answer is still Base's, so a panel that refuses to be
    // left keeps refusing under this wrapper.
    BOOL IsAvailable() override {
        Record("%x may leave", this->GetID());
        return Base::IsAvailable();
    }
    // This notice ends here and is not handed to Base, unlike entering and quitting. The same
    // holds for the device, resume and factory notices below, so what Base would do on them does
    // not happen in a test.
    void OnCurPanelChanged(PanelId id) override { Record("%x told %x", this->GetID(), id); }
    void OnDeviceArrivedReady(const WCHAR*) override { Record("%x device", this->GetID()); }
    void OnResumeMainUI(WPARAM w, LPARAM l) override {
        Record("%x resume %d %d", this->GetID(), int(w), int(l));
    }
    void OnFactoryCmd(WPARAM w, LPARAM l) override {
        Record("%x factory %d %d", this->GetID(), int(w), int(l));
    }
    // Recorded first and then passed on, so Base still follows the brake.
    void OnParkingBrakeChange(BOOL b) override {
        Record("%x parking %d", this->GetID(), b);
        Base::OnParkingBrakeChange(b);
    }
    // Reports each key as handled without asking Base, so a caller that looks at the result sees
    // the key as consumed.
    BOOL OnKey(int idKey, int event) override {
        Record("%x key %d %d", this->GetID(), idKey, event);
        return TRUE;
    }
    void OnReverseModeChange(BOOL b) override {
        Record("%x reverse %d", this->GetID(), b);
        Base::OnReverseModeChange(b);
    }
    void OnDeviceRemovedReady(const WCHAR*) override { Record("%x removed", this->GetID()); }
};

// The plain recording panel: a CPanelGL that draws nothing, so a test can switch to it without any
// page content.
class CRecordingPanel : public Recording<CPanelGL> {
public:
    void Render() override {}
};

// The handler's name is turned into a string and joined with the format, so
// OnAvailableSourceChanged with 6 and 1 gives "OnAvailableSourceChanged 6 1". The override keyword
// makes the build fail if the controller has no virtual method of that name and signature.
#define RECORD_TOPIC(name)                                                                                   \
    void name(WPARAM w, LPARAM l) override {                                                                 \
        Record(#name " %d %d", int(w), int(l));                                                              \
    }
// Records the bare name and returns a fixed answer. The answers in the class below run from 11 to
// 19 without a repeat, so the result of a message alone tells which handler produced it.
#define RECORD_QUERY(name, answer)                                                                           \
    LRESULT name() override {                                                                                \
        Record(#name);                                                                                       \
        return answer;                                                                                       \
    }
// For handlers without arguments or result; the recorded line is just the name.
#define RECORD_TIMER(name)                                                                                   \
    void name() override {                                                                                   \
        Record(#name);                                                                                       \
    }

// The controller with its later topics recorded and its state reachable.
class TestController : public CGUI_Quillon {
public:
    // Copies the UI window handle once, so g_hUIWnd must be set before the controller is built.
    // The fixtures therefore call InitInstance first.
    TestController() {
        m_pAppConfig = new CAppConfigProxy();
        m_hWnd = g_hUIWnd;
    }
    // A derived destructor's body runs before the base destructor, so both flags are in place by
    // the time CGUI_Quillon's own teardown starts.
    ~TestController() override {
        // No save and no sleep at the end of a test.
        m_bInitDone = 0;
        m_bShutdownPrepared = 1;
    }

    // Gives a reference, so a test changes the live configuration in place. The using declarations
    // that follow make the controller's own members public here, so tests read and set the real
    // state and not a copy.
    AppConfigData& Data() { return m_pAppConfig->GetData(); }
    using CGUI_Quillon::m_bCarPlaySession;
    using CGUI_Quillon::m_bManualMute;
    using CGUI_Quillon::m_bManualPowerOn;
    using CGUI_Quillon::m_bOnReverseMode;
    using CGUI_Quillon::m_bOpenSRC;
    using CGUI_Quillon::m_bParkingBrake;
    using CGUI_Quillon::m_bPhoneCallActive;
    using CGUI_Quillon::m_bReverseMCUCmd;
    using CGUI_Quillon::m_dwAvailableSRC;
    using CGUI_Quillon::m_dwMcuUpdateState;
    using CGUI_Quillon::m_idCurAvailableSRC;
    using CGUI_Quillon::m_listSmartBar;
    using CGUI_Quillon::m_lNativeNaviState;
    using CGUI_Quillon::m_pCommander;
    using CGUI_Quillon::m_pSmartBarMedia;
    using CGUI_Quillon::m_pSmartBarPhone;
    using CGUI_Quillon::m_pSmartBarTopBanner;
    using CGUI_Quillon::m_pSmartBarVolume;
    using CGUI_Quillon::m_pStatusBar;
    using CGUI_Quillon::m_strCurDevice;

    // A topic recorded here no longer reaches CGUI_Quillon's handler. A test that needs the real
    // one derives again and calls the CGUI_Quillon method by its qualified name.
    RECORD_TOPIC(OnSpeechNotify)
    RECORD_TOPIC(OnSRMsg)
    RECORD_TOPIC(OnMCUCmd)
    RECORD_TOPIC(OnVolumeChanged)
    RECORD_TOPIC(OnPhoneCallStateMsg)
    RECORD_TOPIC(OnMuteMsg)
    RECORD_TOPIC(OnAvailableSourceChanged)
    RECORD_TOPIC(OnSpeechEnableMsg)
    RECORD_TOPIC(OnVehicleSpeed)
    RECORD_TOPIC(OnSystemPrePowerState)
    RECORD_TOPIC(OnRingTone)
    RECORD_TOPIC(OnCarPlayMsg)
    RECORD_TOPIC(OnTAStatus)
    RECORD_TOPIC(OnVolumeNotify)
    RECORD_TOPIC(OnKey)
    RECORD_TOPIC(QuickEnterEQSetting)
    RECORD_TOPIC(OnAndroidAutoMsg)
    LRESULT OnPlaySoundEffect(WPARAM w, LPARAM) override {
        Record("OnPlaySoundEffect %d", int(w));
        return 11;
    }
    LRESULT OnSwitchAudioSRC(WPARAM w, LPARAM l) override {
        Record("OnSwitchAudioSRC %d %d", int(w), int(l));
        return 12;
    }
    LRESULT OnVolumeControl(WPARAM w, LPARAM l) override {
        Record("OnVolumeControl %d %d", int(w), int(l));
        return 13;
    }
    // The first value is written in hex here, unlike in the other handlers: a wParam of 16 is
    // recorded as 10.
    LRESULT OnSwitchMediaClassSRC(WPARAM w, LPARAM l) override {
        Record("OnSwitchMediaClassSRC %x %d", unsigned(w), int(l));
        return 14;
    }
    RECORD_QUERY(OnGetAudioSRC, 15)
    RECORD_QUERY(GetSrcPlayingStatus, 16)
    RECORD_QUERY(IsMuted, 17)
    RECORD_QUERY(IsManualMute, 18)
    RECORD_QUERY(IsReverseMode, 19)
    void OnRearViewPrepare(BOOL b) override { Record("OnRearViewPrepare %d", b); }
    // The second value is cast to a signed int, so 0xFFFFFFFF would be recorded as -1.
    void OnRearViewDone(BOOL a, DWORD b) override { Record("OnRearViewDone %d %d", a, int(b)); }
    // Record returns nothing, so the comma operator supplies TRUE as the result after the line has
    // been added. The two handlers below do the same.
    BOOL OnTouchDown(const TouchPoint& pt) override { return Record("down %d %d", pt.x, pt.y), TRUE; }
    BOOL OnTouchUp(const TouchPoint& pt) override { return Record("up %d %d", pt.x, pt.y), TRUE; }
    BOOL OnTouchMove(const TouchPoint& pt) override { return Record("move %d %d", pt.x, pt.y), TRUE; }
    void OnSystemPowerState(WPARAM w) override { Record("OnSystemPowerState %d", int(w)); }
    // The name is converted to UTF-8 because Record formats narrow text. The temporary string
    // lives until the whole call ends, so its c_str stays valid while Record copies from it.
    void OnDeviceArrival(const WCHAR* name) override {
        Record("OnDeviceArrival %s", velmora::Utf16ToUtf8(name).c_str());
    }
    void OnDeviceRemoval(const WCHAR* name) override {
        Record("OnDeviceRemoval %s", velmora::Utf16ToUtf8(name).c_str());
    }
    void OnTouchKeyVolume(LPARAM l) override { Record("OnTouchKeyVolume %d", int(l)); }
    // These overrides do no work of their own, so a timer that fires during a test leaves a line
    // in the list and starts nothing further.
    RECORD_TIMER(OnCarPlayArrived)
    RECORD_TIMER(OnCarPlayRemove)
    RECORD_TIMER(OnUSBHubAttached)
    RECORD_TIMER(OnUpdateDayNightTheme)
    RECORD_TIMER(AutoRequestCarPlayScreen)
    RECORD_TIMER(OnCarPlayServiceStart)
    RECORD_TIMER(AutoSwitchCarPlayScreen)
    RECORD_TIMER(OnSpeechTerminate)
    RECORD_TIMER(OnLoadModules)
    RECORD_TIMER(OnVolumeFadeTimer)
    RECORD_TIMER(OnTimerDeviceRefresh)
    RECORD_TIMER(OnReverseSignalTimer)
    RECORD_TIMER(OnRearViewPreDoneTimerProc)
    RECORD_TIMER(OnRearViewDoneTimerProc)
    RECORD_TIMER(OnDuckTimer)
    RECORD_TIMER(OnSystemPowerOperationReady)
    RECORD_TIMER(OnTimerReleaseSpeech)
    RECORD_TIMER(OnTimerMuteStatusAutoCheck)
    RECORD_TIMER(OnTimerMuteIndicator)
};

class ControllerTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
        // A failed ASSERT only returns from this function, which leaves gui null. TearDown still
        // runs after that, and deleting a null pointer does nothing.
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
        gui = new TestController();
        g_pGUI = gui;
        Calls().clear();
    }
    // Undoes SetUp in reverse: the global pointer is cleared before the controller goes, so
    // nothing can reach a half-destroyed object through it, and the controller goes before the
    // shell instance it was built on.
    void TearDown() override {
        g_pGUI = nullptr;
        delete gui;
        EndShellInstance();
        ShellTestRoot::TearDown();
    }

    // Every class id builds one recording panel with the id asked for.
    static void UseRecordingPanels(std::initializer_list<DWORD> classes) {
        for (DWORD idClass : classes)
            CPanelFactory::OverrideClass(idClass, [](PanelId) { return new CRecordingPanel(); });
    }
    // Like UseRecordingPanels, but for one class and a panel type of the test's own. T needs a
    // default constructor, and the id asked for is not passed to it.
    template <typename T> static void UsePanels(DWORD idClass) {
        CPanelFactory::OverrideClass(idClass, [](PanelId) { return new T(); });
    }

    // Handles what is waiting for the test thread's windows.
    static void Pump() {
        // The null window takes messages for every window of this thread. The loop also handles
        // messages posted by the handlers it runs, so it returns only once the queue is empty.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Calls the window procedure directly and skips the queue, so the handler's answer comes back
    // as the result. Messages posted earlier stay waiting until Pump.
    static LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return UIWndProc(g_hUIWnd, message, wParam, lParam);
    }
    // Starts the test on that panel, with nothing recorded.
    void StartOn(PanelId id) {
        // On failure ASSERT_TRUE leaves only this helper, and the calling test carries on. On
        // success the lines from entering the panel are thrown away, so a test compares just what
        // follows.
        ASSERT_TRUE(gui->OnPanelChange(id, 0, 0, nullptr, 0));
        Calls().clear();
    }

    TestController* gui = nullptr;
};
