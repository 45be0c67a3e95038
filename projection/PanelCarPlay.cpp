// The CarPlay panel's hand-over: the adapter's codes, the modes record and the panel's three timers.
#include "PanelCarPlay.h"

#include "base/AppConfig.h"
#include "CarplayAdapter.h"
#include "gui/TexManagerGL.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "ICarplayLibrary.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/PanelSources.h"
#include "shell/ShellCommands.h"
#include "shell/UITimers.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/KeyManager.h"

namespace {

// Follows the CarPlay adapter's messages and moves the shell's page, source and speech state
// accordingly. OnCarPlayMsg sorts the messages; OnModesChanged splits the modes record into call,
// speech, main audio and screen, and compares each with the flags kept from before, so that the
// shell hears of changes only. Page and source switches that need a settled state are left to
// timers, whose handlers read the modes again before acting. m_bPhoneOwnsMainAudio and
// m_idSavedSource link the audio step to its timer and to the later return to the old source.
constexpr DWORD kMediaBarCarPlay = 6;
constexpr DWORD kRawKeyAfterAudio = 93;
// Measured from the last modes report, not from the end of speech.
constexpr DWORD kSiriQuitMs = 200;
constexpr DWORD kNativeUIQuietMs = 800;

DWORD ClassOf(DWORD id) {
    return GET_PANEL_CLASS_ID(id);
}

} // namespace

CPanelCarPlay::~CPanelCarPlay() {
    if (m_hEvent)
        CloseHandle(m_hEvent);
}

// Gives 0 when the manager or configuration is absent, the same value as for no current source.
DWORD CPanelCarPlay::CurrentSource() const {
    CTexManagerGL* pTex = GetTexManager();
    return pTex && pTex->GetConfig() ? pTex->GetConfig()->GetData().idCurSRC : 0;
}

DWORD CPanelCarPlay::CurrentPanel() const {
    CTexManagerGL* pTex = GetTexManager();
    return pTex && pTex->GetConfig() ? pTex->GetConfig()->GetData().idCurPanel : 0;
}

BOOL CPanelCarPlay::IsCarPlayPageCurrent() const {
    return ClassOf(CurrentPanel()) == UI_CLASS_CARPLAY;
}

void CPanelCarPlay::EnableSwap(BOOL bEnable) {
    CTexManagerGL* pTex = GetTexManager();
    if (CGUI_Quillon* pGUI = pTex ? pTex->GetOwner() : nullptr)
        pGUI->EnableSwap(bEnable);
}

void CPanelCarPlay::SwitchHome(int animation) {
    SwitchPage(UI_CLASS_HOME, -1, animation, 0);
}

void CPanelCarPlay::SwitchToPanel(DWORD idPanel, int para) {
    SwitchPage(static_cast<int>(ClassOf(idPanel)), static_cast<int>(GET_PANEL_INDEX(idPanel)), 0, para);
}

// The previous page, the current source's page or home: P is the page before CarPlay, S the source.
// The native-UI timer applies its own first rules and goes home without animation. Without a current
// source the previous page stays the way back.
void CPanelCarPlay::LeaveCarPlayPage(BOOL bFromNativeUITimer) {
    DWORD idPrev = GetPrevPanel(), idSrc = CurrentSource();
    DWORD prevClass = ClassOf(idPrev), srcClass = ClassOf(idSrc);
    int homeAnimation = bFromNativeUITimer ? 0 : 1;
    // Classes below 2, above 26 or equal to 16 can't be returned to, so home is shown. A CarPlay
    // source also leads home at once, except for the timer. With previous class 5, source class 3
    // and a media page before, the source's page 3 opens; if that page isn't a media page, it is
    // reopened itself.
    if ((!bFromNativeUITimer && srcClass == UI_CLASS_CARPLAY) || prevClass < 2 || prevClass > 26 ||
        prevClass == 16) {
        SwitchHome(homeAnimation);
    } else if (idSrc && IsMediaClassSRC(idPrev) && prevClass != srcClass) {
        // True only for the timer's call, since the first test has already sent other callers with
        // a CarPlay source home.
        if (srcClass == UI_CLASS_CARPLAY)
            SwitchHome(homeAnimation);
        else
            SwitchToPanel(idSrc, 0);
    } else {
        SwitchToPanel(idPrev, 0);
    }
}

void CPanelCarPlay::ShowBars(BOOL bEnable) {
    if (m_pSmartBarVolume)
        m_pSmartBarVolume->SetEnable(bEnable);
    if (m_pSmartBarMedia)
        m_pSmartBarMedia->SetEnable(bEnable);
}

void CPanelCarPlay::OnCarPlayMsg(WPARAM wParam, LPARAM lParam) {
    // Reduces the value to TRUE or FALSE for the status messages; the modes message doesn't use it
    // and reads the record from the adapter.
    BOOL value = lParam ? TRUE : FALSE;
    switch (static_cast<int>(wParam)) {
    case CCarplayAdapter::CARPLAY_DEVICE_STATUS:
        OnDeviceStatus(value);
        break;
    case CCarplayAdapter::CARPLAY_CONTROL_STATUS:
        OnControlStatus(value);
        break;
    case CCarplayAdapter::CARPLAY_STREAM1_STATUS:
        m_bStream1 = value;
        break;
    case CCarplayAdapter::CARPLAY_STREAM2_STATUS:
        m_bStream2 = value;
        break;
    case CCarplayAdapter::CARPLAY_VIDEO_STATUS:
        OnVideoStatus(value);
        break;
    case CCarplayAdapter::CARPLAY_MODES_CHANGED:
        OnModesChanged();
        break;
    case CCarplayAdapter::CARPLAY_NATIVE_UI_REQUEST:
        // The request needs no answer when another page is already shown.
        if (IsCarPlayPageCurrent())
            SwitchHome(1);
        break;
    default:
        break;
    }
}

void CPanelCarPlay::OnDeviceStatus(BOOL bPresent) {
    m_bDevicePresent = bPresent;
    if (m_hEvent) {
        // The event holds the presence as its data; the reset leaves it unsignalled.
        ResetEvent(m_hEvent);
        SetEventData(m_hEvent, static_cast<DWORD>(bPresent));
    }
    // What follows undoes the state of a device that is gone, so it must not run for one that has
    // just arrived.
    if (bPresent)
        return;
    SetAvailable(TRUE);
    m_bControlConnected = m_bVideoConnected = m_bScreenCaptured = FALSE;
    StopCarPlay();
    if (m_bPhoneCallActive) {
        // Cleared together with the post, so that a later modes record without a call doesn't
        // report the end a second time.
        m_bPhoneCallActive = FALSE;
        PostMessage(g_hUIWnd, WM_MSG_PHONE_CALL_STATE, 0, 0x10000);
    }
    if (m_bSpeechActive) {
        m_bSpeechActive = FALSE;
        PostMessage(g_hUIWnd, WM_MSG_SR, 0, 0);
    }
    m_bStream1 = m_bStream2 = m_bPhoneNavigation = m_bPhoneOwnsMainAudio = FALSE;
    // Comes last, when the flags already describe a device that is gone.
    if (IsCarPlayPageCurrent())
        LeaveCarPlayPage(FALSE);
}

void CPanelCarPlay::OnControlStatus(BOOL bConnected) {
    NKDbgPrintfW(u"MSG:[%s]: CARPLAY_CONTROL_STATUS: %d\r\n", u"CPanelCarPlay::OnCarPlayMsg", bConnected);
    m_bControlConnected = bConnected;
    if (bConnected)
        return;
    // Resets the bar only if it shows CarPlay, leaving another source's mode in place.
    if (m_pSmartBarMedia && m_pSmartBarMedia->GetMode() == kMediaBarCarPlay)
        m_pSmartBarMedia->SetMode(0);
    CTexManagerGL* pTex = GetTexManager();
    // The stored source is cleared only if it is CarPlay's, so that a different current source
    // survives the loss of control.
    if (pTex && pTex->GetConfig() && ClassOf(CurrentSource()) == UI_CLASS_CARPLAY)
        pTex->GetConfig()->GetData().idCurSRC = 0;
    m_bSpeechActive = m_bPhoneCallActive = m_bStream1 = m_bStream2 = FALSE;
    m_bPhoneNavigation = m_bPhoneOwnsMainAudio = FALSE;
    if (IsCarPlayPageCurrent()) {
        NKDbgPrintfW(u"##CarPlay Control disconnect, quit carplay page.\r\n");
        // Takes back the EnableSwap(0) of OnVideoStatus before the shell's home page is shown.
        EnableSwap(1);
        SwitchHome(1);
    }
}

void CPanelCarPlay::OnVideoStatus(BOOL bConnected) {
    NKDbgPrintfW(u"##CarPlay Video connect: %d\r\n", bConnected);
    m_dwVideoTick = GetTickCount();
    m_bVideoConnected = bConnected;
    if (!bConnected)
        return;
    // With the page already current, neither the switch nor the swap setting is repeated; the bars
    // are enabled in both cases.
    if (!IsCarPlayPageCurrent()) {
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0x10000);
        EnableSwap(0);
    }
    ShowBars(TRUE);
}

void CPanelCarPlay::OnModesChanged() {
    const DWORD* pModes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    // A local copy lets the steps below work on the same six values. The comparison only limits
    // logging: an unchanged record still runs each step and so renews their ticks.
    DWORD modes[6];
    std::copy(pModes, pModes + 6, modes);
    if (!std::equal(modes, modes + 6, m_modes))
        NKDbgPrintfW(u"##v=%d, a=%d, p=%d, s=%d, s.m=%d, n=%d\r\n", modes[0], modes[1], modes[2], modes[3],
                     modes[4], modes[5]);
    std::copy(modes, modes + 6, m_modes);
    // The order matters: speech tests the call flag, and main audio tests both. If a call and main
    // audio 1 arrive in one record, the call is marked first and the audio isn't taken for a
    // source change.
    ModesPhoneCall(modes);
    ModesSpeech(modes);
    ModesMainAudio(modes);
    ModesScreen(modes);
    m_bPhoneNavigation = modes[CCarplayAdapter::MODE_NAVI] == 1;
}

void CPanelCarPlay::ModesPhoneCall(const DWORD* pModes) {
    BOOL bCall = pModes[CCarplayAdapter::MODE_PHONE] == 1;
    if (bCall && !m_bPhoneCallActive) {
        m_bPhoneCallActive = TRUE;
        PostMessage(g_hUIWnd, WM_MSG_PHONE_CALL_STATE, 1, 0x10001);
    } else if (!bCall && m_bPhoneCallActive) {
        m_bPhoneCallActive = FALSE;
        m_dwCallEndTick = GetTickCount();
        PostMessage(g_hUIWnd, WM_MSG_PHONE_CALL_STATE, 0, 0x10000);
        if (m_idReturnPanel) {
            SetAvailable(TRUE);
            // The return page is used only for classes below 27 other than 16 and outside speech,
            // but the id is cleared in any case, so it serves one call.
            DWORD returnClass = ClassOf(m_idReturnPanel);
            if (!m_bSpeechActive && returnClass < 27 && returnClass != 16)
                SwitchToPanel(m_idReturnPanel, 0);
            m_idReturnPanel = 0;
        }
    }
}

void CPanelCarPlay::ModesSpeech(const DWORD* pModes) {
    // Renewed by each modes report, whether speech changed or not, so AutoQuitSiri waits for the
    // reports to go quiet.
    m_dwSpeechTick = GetTickCount();
    BOOL bSpeech = pModes[CCarplayAdapter::MODE_SPEECH_ENTITY] == 1;
    if (bSpeech && !m_bSpeechActive && !m_bPhoneCallActive) {
        m_bSpeechActive = TRUE;
        SendMessage(g_hUIWnd, WM_MSG_SR, 1, 0);
    } else if (!bSpeech && m_bSpeechActive) {
        // Ends speech in two steps: this message carries 1 and leaves m_bSpeechActive set;
        // AutoQuitSiri clears the flag and sends 0 if speech hasn't come back. Setting the timer
        // again under the same id restarts its 400 ms.
        SendMessage(g_hUIWnd, WM_MSG_SR, 0, 1);
        SetTimer(g_hUIWnd, TIMER_CARPLAY_QUIT_SIRI, 400, nullptr);
    }
}

void CPanelCarPlay::ModesMainAudio(const DWORD* pModes) {
    DWORD audio = pModes[CCarplayAdapter::MODE_MAIN_AUDIO];
    // Sound during speech or a call is a loan and not a new source, so neither starts the
    // hand-over.
    if (audio == 1 && !m_bPhoneOwnsMainAudio && !m_bSpeechActive && !m_bPhoneCallActive) {
        // 0 means there is nothing to go back to; it stays so if CarPlay is already the source.
        m_idSavedSource = 0;
        // OnAutoSourceTimer chooses its step by this count, so it must begin at 0 before the timer
        // is set.
        m_nAutoSourceTicks = 0;
        SetTimer(g_hUIWnd, TIMER_CARPLAY_AUTO_SOURCE, 100, nullptr);
        m_bPhoneOwnsMainAudio = TRUE;
        if (ClassOf(CurrentSource()) != UI_CLASS_CARPLAY)
            m_idSavedSource = CurrentSource();
    } else if (audio == 2 && m_bPhoneOwnsMainAudio) {
        m_bPhoneOwnsMainAudio = FALSE;
        // During speech the saved id is kept and nothing is switched.
        if (!m_idSavedSource || m_bSpeechActive)
            return;
        // The old source returns only while the device is present and the power state is 1;
        // otherwise the id is just dropped.
        if (m_bDevicePresent && GetPowerState() == 1) {
            SwitchMediaClassSRC(m_idSavedSource, 0);
            CKeyManager::GetInstance()->OnKeyDown(kRawKeyAfterAudio);
            CKeyManager::GetInstance()->OnKeyUp(kRawKeyAfterAudio, FALSE);
        }
        m_idSavedSource = 0;
    }
}

void CPanelCarPlay::ModesScreen(const DWORD* pModes) {
    // AutoSwitchNativeUI measures its quiet time from here, so each modes report puts the switch
    // off.
    m_dwScreenTick = GetTickCount();
    if (pModes[CCarplayAdapter::MODE_SCREEN] == 1) {
        if (!IsCarPlayPageCurrent())
            SetTimer(g_hUIWnd, TIMER_CARPLAY_SWITCH_SCREEN, 200, nullptr);
    } else if (IsCarPlayPageCurrent()) {
        // 1200 ms lies beyond the 800 ms of quiet asked for later, so a single report passes the
        // test at the first tick.
        SetTimer(g_hUIWnd, TIMER_CARPLAY_NATIVE_UI, 1200, nullptr);
    }
}

void CPanelCarPlay::AutoQuitSiri() {
    // Returns with the timer still running, so it tries again 400 ms later. If speech comes back
    // 300 ms after the timer was set, the tick at 400 ms is too early with 100 ms; the one at 800
    // ms passes with 500 ms, stops the timer and leaves speech on.
    if (GetTickCount() - m_dwSpeechTick < kSiriQuitMs) {
        NKDbgPrintfW(u"#### AutoQuitSiri failed, time not arrive\r\n");
        return;
    }
    const DWORD* pModes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    NKDbgPrintfW(u"#### AutoQuitSiri speech=%d, mode=%d####\r\n", pModes[CCarplayAdapter::MODE_SPEECH_ENTITY],
                 pModes[CCarplayAdapter::MODE_SPEECH]);
    KillTimer(g_hUIWnd, TIMER_CARPLAY_QUIT_SIRI);
    // Reads the adapter's present record, because speech may have begun again since the timer was
    // set.
    if (pModes[CCarplayAdapter::MODE_SPEECH_ENTITY] != 1 && m_bSpeechActive) {
        m_bSpeechActive = FALSE;
        SendMessage(g_hUIWnd, WM_MSG_SR, 0, 0);
    }
}

void CPanelCarPlay::OnAutoSourceTimer() {
    // At 100 ms a tick, the first tick switches the source, the tenth checks the page after about
    // a second, and the eleventh stops the timer. Leaving power state 1 stops it at once.
    if (++m_nAutoSourceTicks > 10 || GetPowerState() != 1) {
        KillTimer(g_hUIWnd, TIMER_CARPLAY_AUTO_SOURCE);
        return;
    }
    const DWORD* pModes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    if (m_nAutoSourceTicks == 1) {
        // Checked again because a call or speech may have begun in the 100 ms since the modes
        // report.
        if (!m_bPhoneCallActive && !m_bSpeechActive && pModes[CCarplayAdapter::MODE_MAIN_AUDIO] == 1) {
            if (!(ClassOf(CurrentSource()) == UI_CLASS_CARPLAY && GetCurrentAudioSRC() == 1)) {
                SwitchMediaClassSRC(kCarPlayPanelId, 1);
                SwitchAudioSRC(1, 1, 400, 1);
                RequestAudioFade(0, 0, 43, 0, 100);
            }
        } else {
            // Gives up the claim, so a later report with main audio 1 can start the hand-over
            // anew.
            m_bPhoneOwnsMainAudio = FALSE;
        }
    } else if (m_nAutoSourceTicks == 10) {
        DWORD pageClass = ClassOf(CurrentPanel());
        static const DWORD kSourcePages[] = {2, 3, 4, 5, 6, 12, 13, 21};
        bool onSourcePage =
            std::find(std::begin(kSourcePages), std::end(kSourcePages), pageClass) != std::end(kSourcePages);
        // Leaves the page of another source while CarPlay holds the audio or the screen; pages not
        // in the list stay open.
        if ((pModes[CCarplayAdapter::MODE_MAIN_AUDIO] == 1 || pModes[CCarplayAdapter::MODE_SCREEN] == 1) &&
            onSourcePage)
            SwitchHome(1);
    }
}

void CPanelCarPlay::AutoSwitchNativeUI() {
    // More than 800 ms must have passed since the last modes report; exactly 800 is still too
    // early.
    if (GetTickCount() - m_dwScreenTick <= kNativeUIQuietMs) {
        NKDbgPrintfW(u"#### AutoSwitchNativeUI failed, time not arrive\r\n");
        return;
    }
    const DWORD* pModes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    NKDbgPrintfW(u"#### AutoSwitchNativeUI screen=%d, audio=%d ####\r\n",
                 pModes[CCarplayAdapter::MODE_SCREEN], pModes[CCarplayAdapter::MODE_MAIN_AUDIO]);
    // The phone may have taken the screen back since the timer was set, so the value has to be 2
    // now.
    if (pModes[CCarplayAdapter::MODE_SCREEN] != 2)
        return;
    // This case comes before the page test, so it also switches when the CarPlay page is no longer
    // current.
    if (m_bTA && !m_bShellPhoneCall) {
        SwitchAudioSRC(0, 1, 400, 1);
        SwitchPage(3, 0, 0, 0x10000);
        return;
    }
    if (!IsCarPlayPageCurrent())
        return;
    DWORD idPrev = GetPrevPanel();
    // While CarPlay keeps the audio, going back to another source's page would not fit what is
    // heard, so only a previous page of class 7 is reopened and otherwise home is shown.
    if ((ClassOf(CurrentSource()) == UI_CLASS_CARPLAY && m_bPhoneOwnsMainAudio && IsMediaClassSRC(idPrev)) ||
        pModes[CCarplayAdapter::MODE_MAIN_AUDIO] == 1) {
        if (ClassOf(idPrev) == 7)
            SwitchToPanel(idPrev, 0);
        else
            SwitchHome(0);
        return;
    }
    LeaveCarPlayPage(TRUE);
}

void CPanelCarPlay::OnNotifyRdsTAStatus(BOOL bOn, int) {
    NKDbgPrintfW(u"CPanelCarPlay::OnNotifyRdsTAStatus: %d\r\n", bOn);
    // Stored even without a control connection, since AutoSwitchNativeUI reads it; the library is
    // told only while control is connected.
    m_bTA = bOn;
    if (!m_bControlConnected)
        return;
    if (bOn)
        ICarplayLibrary::Get().ChangeResourceMode(2, 3, 100, 0, 100, 0);
    else
        ICarplayLibrary::Get().ChangeResourceMode(2, 4, 0, 0, 0, 0);
}

void CPanelCarPlay::SetNightMode(BOOL bNight) {
    m_bNight = bNight;
    // Passed on whether or not a device is connected; m_bNight keeps the panel's own copy.
    ICarplayLibrary::Get().SetNightMode(bNight);
}
