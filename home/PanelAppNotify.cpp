// The launcher's notifications: power, calls, traffic announcements, speech recognition, CarPlay and
// Android Auto, and the navigation speech rule they follow.
#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "PanelApp.h"
#include "projection/CarplayAdapter.h"
#include "shell/NaviSpeech.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "SmartBarDrop.h"

namespace {

// Index into the mode array of the CarPlay adapter; an entry of 1 there counts as CarPlay holding
// navigation.
constexpr int kModeNavigation = 5;
constexpr int kPowerOff = 0;
constexpr int kPowerOn = 1;
constexpr int kPowerIdle = 3;
constexpr int kAndroidAutoNavigation = 3;

} // namespace

// A missing configuration reads as 0. ResumeSpeech then leaves speech off, whereas OnSRMsg has a
// branch of its own for 0.
DWORD CPanelApp::SpeechConfig() const {
    return m_pTexManager && m_pTexManager->GetConfig()
               ? m_pTexManager->GetConfig()->GetData().idNaviSpeechConfig
               : 0;
}

BOOL CPanelApp::IsCurrentPanel() const {
    return m_pTexManager && m_pTexManager->GetConfig() &&
           m_pTexManager->GetConfig()->GetData().idCurPanel == kAppPanelId;
}

BOOL CPanelApp::CarPlayOwnsNavigation() const {
    return CCarplayAdapter::GetInstance()->GetCurrentModes()[kModeNavigation] == 1;
}

// Called when a call or an announcement ends, and lets speech return only if no other reason for
// silence is left. If a call ends during an announcement nothing happens, and the end of the
// announcement brings speech back. Setting 1 allows it on any screen, setting 2 only while this
// panel is current.
void CPanelApp::ResumeSpeech() {
    DWORD config = SpeechConfig();
    if (!IsNaviSpeechEnabled() && !m_bInCall && !m_bTAActive && !m_bSRActive &&
        (config == 1 || (config == 2 && IsCurrentPanel())))
        EnableNaviSpeech(1, 1);
}

void CPanelApp::SilenceSpeech() {
    // Asking first avoids a second switch-off when several reasons for silence overlap.
    if (IsNaviSpeechEnabled())
        EnableNaviSpeech(0, 1);
}

void CPanelApp::OnSystemPowerStatePrepare(int idState) {
    CPanelLauncher::OnSystemPowerStatePrepare(idState);
    if (idState == kPowerOff || idState == kPowerIdle) {
        SilenceSpeech();
    } else if (idState == kPowerOn) {
        DWORD config = SpeechConfig();
        if (!IsNaviSpeechEnabled() && !m_bInCall && (config == 1 || (config == 2 && IsCurrentPanel())))
            EnableNaviSpeech(1, 1);
    }
}

void CPanelApp::OnPhoneCallState(int bCallActive, int) {
    // The previous state is kept so that only a change switches speech. A repeated "active"
    // message merely hides the drop bar again.
    BOOL bWasInCall = m_bInCall;
    m_bInCall = bCallActive;
    NKDbgPrintfW(u"MSG:[CPanelApp::OnPhoneCallState]: %d,m_bCarPlayConnected:%d...\r\n", bCallActive,
                 static_cast<int>(m_bCarPlayConnected));
    const AppConfigData* pData =
        m_pTexManager && m_pTexManager->GetConfig() ? &m_pTexManager->GetConfig()->GetData() : nullptr;
    if (bCallActive && pData && GET_PANEL_CLASS_ID(pData->idCurPanel) == UI_CLASS_APP && m_pDropBar)
        m_pDropBar->Show(0, static_cast<DWORD>(-1));
    if (bCallActive && !bWasInCall)
        SilenceSpeech();
    else if (!bCallActive && bWasInCall)
        ResumeSpeech();
}

void CPanelApp::OnTrafficAnnouncement(BOOL bOn) {
    m_bTAActive = bOn;
    if (bOn)
        SilenceSpeech();
    else
        ResumeSpeech();
}

void CPanelApp::OnSRMsg(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[CPanelApp::OnSRMsg]: ++ wParam:%d,lParam:%d\r\n", static_cast<int>(wParam),
                 static_cast<int>(lParam));
    // Stored before anything else, since ResumeSpeech consults it when a call or announcement ends
    // during recognition.
    m_bSRActive = wParam != 0;
    BOOL bPhoneNavigates = CarPlayOwnsNavigation();
    if (wParam != 0) {
        // The second argument is 0 while CarPlay navigates and 1 otherwise.
        if (IsNaviSpeechEnabled())
            EnableNaviSpeech(0, !bPhoneNavigates);
    } else if (!IsNaviSpeechEnabled() && !m_bInCall && !m_bTAActive) {
        // Setting 1 passes on whether CarPlay leaves navigation to the unit, setting 2 whether
        // this panel is current, and setting 0 always 0. Other values leave speech off.
        DWORD config = SpeechConfig();
        if (config == 1)
            EnableNaviSpeech(1, !bPhoneNavigates);
        else if (config == 2)
            EnableNaviSpeech(1, IsCurrentPanel());
        else if (config == 0)
            EnableNaviSpeech(1, 0);
    }
    NKDbgPrintfW(u"MSG:[CPanelApp::OnSRMsg]: --\r\n");
}

void CPanelApp::OnCarPlayStatus(int type, int value) {
    if (type == 1) {
        m_bCarPlayConnected = value;
        return;
    }
    // Type 6 serves only as a signal: value is ignored and the holder of navigation is read from
    // the adapter.
    if (type != 6)
        return;
    if (CarPlayOwnsNavigation()) {
        SetNativeNaviSpeechVolume(0);
        // The screen is left only if this panel is showing; on other screens just the volume
        // changes.
        if (IsCurrentPanel())
            SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
    } else if (m_idPowerState == kPowerOn && !m_bInCall && !m_bSRActive && SpeechConfig() == 1) {
        // The cast gives 0xFFFFFFFF, the largest DWORD. It is set only when powered on, outside
        // calls and recognition, and with setting 1.
        SetNativeNaviSpeechVolume(static_cast<DWORD>(-1));
    }
}

void CPanelApp::OnAndroidAutoMsg(int msg, int value) {
    // One copy serves the check, the termination and the question whether it ended, so all three
    // concern the same process.
    HANDLE hProcess = m_hProcess;
    if (msg != kAndroidAutoNavigation || value == 0 || !hProcess)
        return;
    NKDbgPrintfW(u"MSG:[CPanelApp::OnAndroidAutoMsg] phone take map, terminate native map...\r\n");
    if (!System()->TerminateProcess(hProcess, 0)) {
        NKDbgPrintfW(u"MSG:[CPanelApp::OnAndroidAutoMsg] TerminateProcess failed err=0x%x...\r\n",
                     GetLastError());
        return;
    }
    // Termination may still be under way here. In that case the program stays known, and
    // LaunchApp's own HasEnded check forgets it before another start.
    if (System()->HasEnded(hProcess))
        ForgetNavigation();
    m_bAppShown = 0;
    const AppConfigData* pData =
        m_pTexManager && m_pTexManager->GetConfig() ? &m_pTexManager->GetConfig()->GetData() : nullptr;
    if (pData && GET_PANEL_CLASS_ID(pData->idCurPanel) == UI_CLASS_APP)
        SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
    NKDbgPrintfW(u"MSG:[CPanelApp::OnAndroidAutoMsg] TerminateProcess succeed...\r\n");
}
