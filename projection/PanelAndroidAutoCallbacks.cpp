// The Android Auto library's callbacks and the panel's one-shot timers: connection, audio, video and
// navigation focus, the phone's voice and playback. They run on the library's and the timer threads.
#include <cstdio>

#include "base/AppConfig.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "gui/TexManagerGL.h"
#include "PanelAndroidAuto.h"
#include "shell/GUI_Quillon.h"
#include "shell/NaviSpeech.h"
#include "shell/PageRequests.h"
#include "shell/PanelSources.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/KeyManager.h"

namespace {

// Answers the phone's focus requests through m_pAPI and carries them out in the shell by switching
// sources and pages and sending messages to g_hUIWnd. connectCallback opens the way: most other
// callbacks return while m_bConnected is false. The last audio request is kept in m_iAudioRequest
// and the source to go back to in m_iLastMediaClass; the source timers read both later and check
// the state again before they switch. Voice mode needs sound in m_bVoiceAudio to begin, and ends
// once that and the session flag m_bVoiceOn are both clear, or at once when media starts.
constexpr DWORD kAAClass = 23;
// The class sits in the upper 16 bits: 0x17ffff >> 16 is 0x17, which is 23, so this id passes the
// comparisons with kAAClass.
constexpr DWORD kAAPanel = 0x17ffff;
constexpr DWORD kMediaAudio = 1;
constexpr LPARAM kSpeechKind = static_cast<LPARAM>(0xC0000000u);

void PostAA(WPARAM kind, LPARAM value) {
    PostMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO, kind, value);
}

} // namespace

// Gives 0 without a texture manager or configuration, which callers take as "not on the Android
// Auto page".
DWORD CPanelAndroidAuto::CurrentPageClass() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idCurPanel >> 16 : 0;
}

DWORD CPanelAndroidAuto::CurrentSourceId() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idCurSRC : 0;
}

// Changes the stored id alone and requests no source or audio switch, unlike SwitchMediaClassSRC.
void CPanelAndroidAuto::SetCurrentSource(DWORD id) {
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->GetData().idCurSRC = id;
}

void CPanelAndroidAuto::ShowAndroidAutoPage() {
    if (CurrentPageClass() != kAAClass)
        SwitchPage(kAAClass, -1, 0, 0);
}

void CPanelAndroidAuto::GoHome() {
    SwitchPage(1, -1, 1, 0);
}

// With restart false a pending timer keeps its first deadline; with restart true the wait begins
// anew. A slot also counts as taken while its handler runs, so a start without restart is dropped
// then.
void CPanelAndroidAuto::StartTimer(TimerSlot slot, UINT ms, bool restart) {
    if (m_idTimers[slot] && !restart)
        return;
    KillTimer(slot);
    m_idTimers[slot] = timeSetEvent(ms, 10, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT);
}

void CPanelAndroidAuto::KillTimer(TimerSlot slot) {
    // The exchange takes the id and empties the slot in one step, so two threads can't both kill
    // the same timer.
    if (UINT id = m_idTimers[slot].exchange(0))
        timeKillEvent(id);
}

// The slot keeps the id while its handler runs, so that killing it (the destructor) waits for the
// handler; the handler then frees the slot unless it was started again meanwhile.
void CALLBACK CPanelAndroidAuto::TimerProc(UINT idTimer, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CPanelAndroidAuto*>(dwUser);
    for (int slot = 0; slot < kTimerCount; ++slot) {
        // A timer whose slot was emptied or given a new id in the meantime matches nothing here,
        // so its late call has no effect.
        if (self->m_idTimers[slot] != idTimer)
            continue;
        self->OnTimer(static_cast<TimerSlot>(slot));
        UINT expected = idTimer;
        self->m_idTimers[slot].compare_exchange_strong(expected, 0);
        return;
    }
}

void CPanelAndroidAuto::OnTimer(TimerSlot slot) {
    switch (slot) {
    case kEnterVoice:
        EnterVoiceMode();
        break;
    case kQuitVoice:
        QuitVoiceMode();
        break;
    case kEnterSource:
        EnterAASourceMode();
        break;
    case kQuitSource:
        QuitAASourceMode();
        break;
    case kFirstConnection:
        FirstConnectionTimer();
        break;
    case kCall:
        NKDbgPrintfW(u"AAP:AutoShowAAPTelTimerProc....\r\n");
        break;
    default:
        break;
    }
}

void CPanelAndroidAuto::connectCallback(int connect) {
    if (!m_pAPI)
        return;
    NKDbgPrintfW(u"[%s]+++, connect = %d\r\n", u"CPanelAndroidAuto::connectCallback", connect);
    // Set before anything else, because the other callbacks and the page's Render test this flag.
    m_bConnected = connect != 0;
    // Read once, so that opening the page here and starting the timer below follow the same
    // answer.
    BOOL autoLaunch = AutoLaunch();
    if (connect && autoLaunch)
        ShowAndroidAutoPage();
    PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 21, connect);
    // The Bluetooth controller hears of it from the GUI controller, on its own thread, through the post
    // below: called from here it could start the module while its timer did the same.
    int flag = 0;
    if (connect) {
        m_pAPI->setMicGain(6.0f);
        m_pAPI->setDriverPosition(DriveTypeRight() ? 1 : 0);
        // OnParkingBrakeChange reports nothing while disconnected, so the present state has to be
        // sent at connection. The pair 0 and 31 must match the one used there.
        m_pAPI->reportParkingBrakeData(IsParked() != 0);
        m_pAPI->reportNightModeData(m_bNight != 0);
        m_pAPI->reportDrivingStatusData(IsParked() ? 0 : 31);
        flag = 1;
        if (autoLaunch) {
            // A second attempt at the page after 1.5 seconds; vedioPlaybackStartCallback cancels
            // it once the picture arrives.
            StartTimer(kFirstConnection, 1500, true);
            flag = 0;
        }
    } else {
        OnDisconnected();
    }
    // The low half carries connect and the high half flag: a connect of 1 gives 0x10001 without
    // auto launch and 1 with it, and a disconnect gives 0.
    PostAA(1, connect + 0x10000 * flag);
    NKDbgPrintfW(u"[%s]---\r\n", u"CPanelAndroidAuto::connectCallback");
}

void CPanelAndroidAuto::OnDisconnected() {
    if (CurrentPageClass() == kAAClass)
        GoHome();
    if (m_bVoiceMode) {
        // QuitVoiceMode returns while either flag is set, so both are cleared first to make it
        // leave voice mode.
        m_bVoiceAudio = FALSE;
        m_bVoiceOn = FALSE;
        QuitVoiceMode();
    }
    m_bVideoPlaying = FALSE;
    m_bSourceTaken = FALSE;
    // -1 means that no source is saved; the next connection can then save its own.
    m_iLastMediaClass = -1;
    // Only an Android Auto source is cleared, so another source that is current at the disconnect
    // stays selected.
    if ((CurrentSourceId() >> 16) == kAAClass)
        SetCurrentSource(0);
}

void CPanelAndroidAuto::FirstConnectionTimer() {
    NKDbgPrintfW(u"AAP:FirstConnectionTimerProc....\r\n");
    if (m_bConnected)
        ShowAndroidAutoPage();
}

void CPanelAndroidAuto::SaveSource() {
    // Saves once: while an id is held, further requests don't overwrite the way back. The whole id
    // is kept, not its class as the field's name suggests, so 0x20001 is stored as it is and not
    // as 2.
    if (m_iLastMediaClass == -1 && (CurrentSourceId() >> 16) != kAAClass) {
        m_bLastPlaying = GetCurrentSrcPlayingStatus() != 0;
        m_iLastMediaClass = static_cast<int>(CurrentSourceId());
    }
}

void CPanelAndroidAuto::audioFocusRequestCallback(int request) {
    if (!m_pAPI || !m_bConnected)
        return;
    NKDbgPrintfW(u"[%s]+++, request = %d\r\n", u"CPanelAndroidAuto::audioFocusRequestCallback", request);
    // A request of 0 or 5 is dropped here, before it can change m_iAudioRequest.
    if (request < 1 || request > 4) {
        std::printf("Unknown audio focus request type. Ignoring.\n");
        std::fflush(stdout);
        return;
    }
    // Stored before any answer, since the timer handlers judge by the latest request and not by
    // the one that started them.
    m_iAudioRequest = request;
    // Requests 1, 2, 3 and 4 are answered with the states 1, 2, 7 and 3. Only 2 and 3 set
    // m_bSourceTaken, without which QuitAASourceMode does nothing.
    switch (request) {
    case 1:
        // The old source and its playing state must be read before the switch below is requested.
        SaveSource();
        m_pAPI->setAudioFocus(1, false);
        SwitchMediaClassSRC(kAAPanel, 0);
        SwitchAudioSRC(kMediaAudio, 1, GetCurrentAudioSRC() == kMediaAudio ? 400 : 20, 0);
        ShowAndroidAutoPage();
        break;
    case 2:
        m_bSourceTaken = TRUE;
        m_pAPI->setAudioFocus(2, false);
        SaveSource();
        NKDbgPrintfW(u"##EnterAASourceMode: lastMediaClass=0x%x\r\n", m_iLastMediaClass.load());
        SwitchMediaClassSRC(kAAPanel, 0);
        SwitchAudioSRC(kMediaAudio, 1, 20, 0);
        break;
    case 3:
        m_bSourceTaken = TRUE;
        m_pAPI->setAudioFocus(7, false);
        // Short requests cause no switch: if a release comes within this second, EnterAASourceMode
        // finds request 4 and returns.
        StartTimer(kEnterSource, 1000, true);
        break;
    default:
        m_pAPI->setAudioFocus(3, false);
        // A new request within the second likewise makes QuitAASourceMode return. Repeated
        // releases don't postpone the deadline.
        StartTimer(kQuitSource, 1000, false);
        break;
    }
}

// Reached from the timer of request 3 and when media playback starts without request 1. Voice, a
// call, a source that is already ours or a released focus each prevent the switch.
void CPanelAndroidAuto::EnterAASourceMode() {
    if (m_bVoiceOn || m_bPhoneCallActive || m_bVoiceMode || m_bAASource ||
        m_iAudioRequest == kAudioRequestReleased)
        return;
    SaveSource();
    NKDbgPrintfW(u"##EnterAASourceMode: lastMediaClass=0x%x\r\n", m_iLastMediaClass.load());
    SwitchMediaClassSRC(kAAPanel, 0);
    SwitchAudioSRC(kMediaAudio, 1, 20, 0);
}

void CPanelAndroidAuto::QuitAASourceMode() {
    if (m_iAudioRequest != kAudioRequestReleased || !m_bSourceTaken)
        return;
    // Copied once because OnSRCChanged can replace the id from another thread while this runs.
    int saved = m_iLastMediaClass;
    // With nothing saved the current source stays, and the audio is switched only if it differs
    // from the one that belongs to that source.
    if (saved == -1) {
        DWORD current = CurrentSourceId();
        DWORD a = GetCurrentAudioSRC(), b = GetAudioSRCOfPanel(current);
        if (a != b) {
            NKDbgPrintfW(u"##QuitAASourceMode: recover mediaClass=0x%x, audioSrc=0x%x lastAudioSrc=0x%x\r\n",
                         current, b, a);
            SwitchMediaClassSRC(current, 0);
            SwitchAudioSRC(b, 0, 400, 1);
        }
    } else {
        DWORD b = GetAudioSRCOfPanel(static_cast<DWORD>(saved));
        NKDbgPrintfW(u"##QuitAASourceMode: lastMediaClass=0x%x, lastAudioSrc=0x%x\r\n", saved, b);
        SwitchMediaClassSRC(static_cast<DWORD>(saved), 0);
        SwitchAudioSRC(b, 1, 1000, 1);
        // The key press is sent only if the source was playing when SaveSource recorded it, so a
        // paused source isn't started.
        if (m_bLastPlaying) {
            CKeyManager::GetInstance()->OnKeyDown(93);
            CKeyManager::GetInstance()->OnKeyUp(93, FALSE);
        }
        m_iLastMediaClass = -1;
    }
    m_bSourceTaken = FALSE;
}

void CPanelAndroidAuto::videoFocusCallback(int focus, int reason) {
    if (!m_pAPI || !m_bConnected)
        return;
    const WCHAR* name = u"CPanelAndroidAuto::videoFocusCallback";
    NKDbgPrintfW(u"[%s],focus=%d,reason=%d\r\n", name, focus, reason);
    // The reverse flag is used up by one request: with it set, a focus of 1 is answered with 2,
    // and the next 1 is granted as 1.
    int given = m_bReverseFocus.exchange(FALSE) ? 2 : focus;
    m_pAPI->setVideoFocus(given, false);
    m_iVideoFocus = given;
    if (given == 1) {
        ShowAndroidAutoPage();
    } else if (CurrentPageClass() == kAAClass) {
        PanelId prev = GetPrevPanel();
        DWORD cls = prev >> 16;
        // The previous page is taken only at power state 1 and for classes 2 to 26 without 16 and
        // 23: 0x50002 has class 5 and is reopened, 0x100000 has class 16 and leads home.
        if (GetPowerState() != 1 || cls < 2 || cls > 26 || cls == 16 || cls == kAAClass) {
            GoHome();
        } else {
            NKDbgPrintfW(u"[%s],focus=%d,reason=%d, switch pre page:0x%x\r\n", name, focus, reason, prev);
            SwitchPage(static_cast<int>(cls), static_cast<int>(prev), 1, 0);
        }
    }
    NKDbgPrintfW(u"[%s]---\r\n", name);
}

void CPanelAndroidAuto::naviFocusCallback(int type) {
    if (!m_pAPI || !m_bConnected)
        return;
    NKDbgPrintfW(u"[%s], type=%d\r\n", u"CPanelAndroidAuto::naviFocusCallback", type);
    m_pAPI->setNaviFocus(type);
    // The library gets the type back unchanged, while the shell is told 1 for type 2 and 0 for
    // other types.
    PostAA(3, type == 2);
}

void CPanelAndroidAuto::voiceSessionNotificationCallback(int status) {
    if (!m_pAPI || !m_bConnected)
        return;
    NKDbgPrintfW(u"[%s], status=%d\r\n", u"CPanelAndroidAuto::voiceSessionNotificationCallback", status);
    m_bVoiceOn = status == 1;
    if (m_bVoiceOn) {
        // SendMessage returns only after the window procedure has handled the message, so the GUI
        // thread must not be waiting for this callback.
        SendMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO, 2, 1);
    } else {
        PrepareQuitVoiceMode();
        // If voice mode was never entered, LeaveVoiceModeNow won't run to post the end, so it is
        // posted here.
        if (!m_bVoiceMode)
            PostAA(2, 0);
    }
    SendMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO, 4, m_bVoiceOn.load());
}

// Types 1 and 2 count as voice and type 3 as media; others change nothing.
void CPanelAndroidAuto::audioPlaybackStartCallback(int type) {
    if (!m_pAPI || !m_bConnected)
        return;
    NKDbgPrintfW(u"[%s], type=%d, audioRequest=%d\r\n", u"CPanelAndroidAuto::audioPlaybackStartCallback",
                 type, m_iAudioRequest.load());
    if (type == 1 || type == 2) {
        m_bVoiceAudio = TRUE;
        PrepareEnterVoiceMode();
    } else if (type == 3) {
        m_bMediaAudio = TRUE;
        if (m_iAudioRequest != 1) {
            std::printf("==android auto borrow audio\n");
            std::fflush(stdout);
            EnterAASourceMode();
        }
        // Media ends voice mode without the tests in QuitVoiceMode, even if voice sound or the
        // session is still marked as on.
        if (m_bVoiceMode)
            LeaveVoiceModeNow();
        if (GetCurrentAudioSRC() == kMediaAudio)
            RequestAudioFade(0, 0, 43, 0, 100);
        else
            SwitchAudioSRC(kMediaAudio, 1, 400, 1);
    }
}

void CPanelAndroidAuto::audioPlaybackStopCallback(int type) {
    if (!m_pAPI || !m_bConnected)
        return;
    if (type == 1 || type == 2) {
        // Cleared before the timer starts, because QuitVoiceMode tests it. Voice sound that
        // returns before the timer fires keeps voice mode on.
        m_bVoiceAudio = FALSE;
        PrepareQuitVoiceMode();
    } else if (type == 3) {
        m_bMediaAudio = FALSE;
    }
}

void CPanelAndroidAuto::PrepareEnterVoiceMode() {
    // Not restarted, so repeated starts can't delay the entry beyond 100 ms after the first.
    StartTimer(kEnterVoice, 100, false);
}

void CPanelAndroidAuto::PrepareQuitVoiceMode() {
    // Restarted at each stop, so the 100 ms count from the last one.
    StartTimer(kQuitVoice, 100, true);
}

void CPanelAndroidAuto::EnterVoiceMode() {
    if (!m_bVoiceAudio)
        return;
    // An open session gives 0; otherwise media or a call gives 2, and a last request of 3 gives 1.
    // The value goes into the high half of the message below: 2 is sent as 0x20001.
    int duck = m_bVoiceOn ? 0 : (m_bMediaAudio || m_bPhoneCallActive) ? 2 : m_iAudioRequest == 3 ? 1 : 0;
    NKDbgPrintfW(u"....EnterVoiceMode, AndroidAutoVoiceOn=%d, duck=%d\r\n", m_bVoiceOn.load(), duck);
    m_bVoiceMode = TRUE;
    SetNaviSpeechVolumeLevel(m_bVoiceOn ? 0 : 1);
    PostAA(2, 1);
    PostMessage(g_hUIWnd, WM_MSG_SPEECH_NOTIFY, kSpeechKind, duck * 0x10000 + 1);
}

void CPanelAndroidAuto::LeaveVoiceModeNow() {
    NKDbgPrintfW(u"....QuitVoiceMode...\r\n");
    m_bVoiceMode = FALSE;
    PostMessage(g_hUIWnd, WM_MSG_SPEECH_NOTIFY, kSpeechKind, 0);
    SetNaviSpeechVolumeLevel(2);
    PostAA(2, 0);
}

void CPanelAndroidAuto::QuitVoiceMode() {
    if (m_bVoiceOn || m_bVoiceAudio || !m_bVoiceMode)
        return;
    LeaveVoiceModeNow();
}

void CPanelAndroidAuto::vedioPlaybackStartCallback() {
    if (!m_pAPI || !m_bConnected)
        return;
    const WCHAR* name = u"CPanelAndroidAuto::vedioPlaybackStartCallback";
    NKDbgPrintfW(u"[%s]\r\n", name);
    m_bVideoPlaying = TRUE;
    m_bShowHint = FALSE;
    if (CGUI_Quillon* gui = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        gui->EnableSwap(FALSE);
    // Otherwise the timer could still bring the page back after the user had left it.
    KillTimer(kFirstConnection);
    NKDbgPrintfW(u"[%s]---\r\n", name);
}

// Has no connection test, so the flag is also cleared when the stop arrives after a disconnect.
void CPanelAndroidAuto::vedioPlaybackStopCallback() {
    m_bVideoPlaying = FALSE;
}

void CPanelAndroidAuto::microphoneRequestCallback(bool open, bool ancEnabled, bool ecEnabled,
                                                  int maxUnacked) {
    NKDbgPrintfW(u"[%s],open=%d,ancEnabled=%d,ecEnabled=%d,maxUnacked=%d\r\n",
                 u"CPanelAndroidAuto::microphoneRequestCallback", open, ancEnabled, ecEnabled, maxUnacked);
}

void CPanelAndroidAuto::unrecoverableErrorCallback(int err) {
    NKDbgPrintfW(u"[%s] err = %d\r\n", u"CPanelAndroidAuto::unrecoverableErrorCallback", err);
}
