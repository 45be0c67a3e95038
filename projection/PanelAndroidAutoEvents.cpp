// The Android Auto panel's shell side: the page, its picture and hint, keys, sources, calls, power,
// reverse gear, parking brake and night mode, passed on to the library.
#include "base/ShellFlags.h"
#include "gui/TexManagerGL.h"
#include "PanelAndroidAuto.h"
#include "PanelFace.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

// Passes page changes, keys, source changes, calls, power and vehicle state on to the library, and
// draws the panel until the phone's picture takes over. OnEnterPanel restarts the clock and the
// request flag; Render then asks for projection once the page has settled, and OnQuitPanel gives
// the focus back. m_bConnected, m_iAudioRequest and m_iLastMediaClass are shared with the
// library's callbacks, so a source chosen in the shell also changes what those callbacks and their
// timers do later. Most handlers record their state first and call the library only while
// connected.
constexpr DWORD kAAClass = 23;
constexpr DWORD kPictureMs = 5000;
const int kHintTexts[3] = {333, 334, 335};

} // namespace

void CPanelAndroidAuto::BuildHint(CTextGL* pText) {
    const float heights[3] = {100.0f, 54.0f, 8.0f};
    for (int i = 0; i < 3; ++i) {
        CPanelFace::InitCaptionField(m_txtHint[i], pText, 800, 40, heights[i]);
        m_txtHint[i].SetCaption(GetResString(kHintTexts[i], -1));
    }
}

void CPanelAndroidAuto::RequestProjection(const WCHAR* line) {
    // Marks the request as made for this stay on the page, so Render doesn't repeat it in each
    // frame; OnEnterPanel clears it. The caller must have checked m_pAPI.
    m_bProjectionRequested = TRUE;
    if (!m_bConnected)
        return;
    NKDbgPrintfW(line);
    m_pAPI->setVideoFocus(1, false);
    m_iVideoFocus = 1;
}

void CPanelAndroidAuto::Render() {
    if (!BeginRender())
        return;
    // Unsigned subtraction stays right when the tick counter wraps: entered at 0xFFFFFFF0 and
    // drawn at 0x10 gives 0x20, or 32 ms.
    DWORD since = GetTickCount() - m_dwEnterTick;
    if (since < kPictureMs)
        m_imgPicture.Render();
    if (m_pAPI && !m_bProjectionRequested) {
        // After the animation 100 ms and a connection are enough, and the test is repeated in each
        // frame until they are met. While the animation still runs, the request waits for 400 ms
        // and an active page.
        if (IsAnimationDone()) {
            if (since > 100 && m_bConnected)
                RequestProjection(u"setVideoFocus: VIDEO_FOCUS_PROJECTED 1\r\n");
        } else if (since > 400 && IsActive()) {
            RequestProjection(u"setVideoFocus: VIDEO_FOCUS_PROJECTED 2\r\n");
        }
    }
    // The hint follows the picture after five seconds, unless vedioPlaybackStartCallback has
    // cleared the flag because video came.
    if (m_bShowHint && since > kPictureMs)
        for (CButtonGL& line : m_txtHint)
            line.Render();
    EndRender();
}

void CPanelAndroidAuto::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeIn(*this, idAnimation);
    SetTouchRestoreFlag(TRUE);
    m_bProjectionRequested = FALSE;
    m_bShowHint = TRUE;
    // Render's delays and the two seconds in IsAvailable count from here.
    m_dwEnterTick = GetTickCount();
}

void CPanelAndroidAuto::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeOut(*this);
    if (m_pAPI && m_bConnected) {
        // Gives up the focus taken by RequestProjection; the field is kept in step because
        // IsAvailable reads it.
        m_pAPI->setVideoFocus(2, false);
        m_iVideoFocus = 2;
    }
}

void CPanelAndroidAuto::OnBack() {
    GoHome();
}

void CPanelAndroidAuto::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0);
}

void CPanelAndroidAuto::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == kHomeControl) {
        GoHome();
        PlaySoundEffect(0);
    }
}

BOOL CPanelAndroidAuto::IsAvailable() {
    // During a phone voice session the answer is no while connected. Otherwise it is no only in
    // the first two seconds after entering with video focus 1 on a live connection.
    if (m_bVoiceOn)
        return !m_bConnected;
    return !(m_bConnected && GetTickCount() - m_dwEnterTick < 2000 && m_iVideoFocus == 1);
}

void CPanelAndroidAuto::SetNightMode(BOOL bNight) {
    // Kept even without a library object, since connectCallback reports the stored value to the
    // phone.
    m_bNight = bNight;
    if (m_pAPI)
        m_pAPI->reportNightModeData(bNight != 0);
}

void CPanelAndroidAuto::SetAutoStart(BOOL bAutoStart) {
    if (m_pAPI)
        m_pAPI->setAutoStart(bAutoStart ? 1 : 0);
}

void CPanelAndroidAuto::OnNativeNaviMsg(WPARAM type, LPARAM value) {
    if (!m_pAPI || !m_bConnected)
        return;
    NKDbgPrintfW(u"CPanelAndroidAuto::OnNativeNaviMsg 0x%x, 0x%x\r\n", static_cast<unsigned>(type),
                 static_cast<unsigned>(value));
    if (type == 1) {
        m_pAPI->setNaviFocus(1);
    } else if (type == 2) {
        // The low half tells start from end and the high half picks the state: 0x1 gives 5,
        // 0x10001 gives 6, and 0 returns to 1. States 5 and 6 leave m_iAudioRequest as it was.
        if (value & 0xFFFF) {
            m_pAPI->setAudioFocus(value < 0x10000 ? 5 : 6, false);
        } else {
            m_pAPI->setAudioFocus(1, false);
            m_iAudioRequest = 1;
        }
    }
}

void CPanelAndroidAuto::OnSRCChanged(int idSrc) {
    NKDbgPrintfW(u"CPanelAndroidAuto::OnSRCChanged 0x%x\r\n", idSrc);
    bool ours = (static_cast<DWORD>(idSrc) >> 16) == kAAClass;
    // Both flags are updated before the connection test, as EnterAASourceMode and the ducking in
    // EnterVoiceMode rely on them.
    m_bAASource = ours;
    if (!ours)
        m_bMediaAudio = FALSE;
    if (!m_pAPI || !m_bConnected)
        return;
    if (ours) {
        m_pAPI->setAudioFocus(1, true);
        m_iAudioRequest = 1;
    } else if (m_bTA) {
        // The request and the saved source are left alone here, so the interruption doesn't count
        // as a release.
        m_pAPI->setAudioFocus(5, true);
    } else {
        m_iAudioRequest = kAudioRequestReleased;
        // A source chosen meanwhile replaces the saved one: with 0x20000 saved and a change to
        // 0x50000, QuitAASourceMode returns to 0x50000. A value of -1 must stay, as nothing was
        // taken over.
        if (m_iLastMediaClass != -1)
            m_iLastMediaClass = idSrc;
        m_pAPI->setAudioFocus(3, true);
    }
}

void CPanelAndroidAuto::OnPhoneCallState(int wParam, int lParam) {
    NKDbgPrintfW(u"[%s], wParam=%d,  lParam=%d, audioRequest=%d\r\n", u"CPanelAndroidAuto::OnPhoneCallState",
                 wParam, lParam, m_iAudioRequest.load());
    // Set even without a connection, because EnterAASourceMode must not take the source during a
    // call.
    m_bPhoneCallActive = wParam != 0;
    if (!m_pAPI || !m_bConnected)
        return;
    if (wParam) {
        m_iSavedAudioRequestCall = m_iAudioRequest.load();
        // Remembered at the call's start, since the media flag may be cleared before the call
        // ends.
        m_bSavedMediaPlayingCall = m_bMediaAudio.load();
        if (!m_bVideoPlaying)
            StartTimer(kCall, 2000, true);
        m_pAPI->setVolume(3, 0);
        return;
    }
    // Playback resumes only if media was playing when the call was recorded. The key is held for
    // 50 ms, and the volume returns 1.5 seconds later, so the calling thread is held for about
    // 1550 ms.
    if (m_bSavedMediaPlayingCall && GetPowerState() == 1) {
        NKDbgPrintfW(u"[%s], resume play \r\n", u"CPanelAndroidAuto::OnPhoneCallState");
        KeyEvent(126, true);
        Pause(50);
        KeyEvent(126, false);
        Pause(1500);
    }
    m_pAPI->setVolume(3, 0xFFFFFFFFu);
    // The exchange makes sure that a pairing put off is reported only once.
    if (m_bDelayedPairing.exchange(FALSE))
        ReportPairingReady(u"CPanelAndroidAuto::OnPhoneCallState");
}

void CPanelAndroidAuto::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    NKDbgPrintfW(u"CPanelAndroidAuto::OnSystemPowerStatePrepare :%d\r\n", iState);
    if (iState != 3)
        return;
    // Saved for OnSystemPowerStateDone, which takes the focus back at state 1 only if the request
    // was 1 here.
    m_iSavedAudioRequestPower = m_iAudioRequest.load();
    if (m_pAPI && m_bConnected && m_iAudioRequest == 1)
        m_pAPI->setAudioFocus(5, false);
}

void CPanelAndroidAuto::OnSystemPowerStateDone(int iState) {
    if (iState != 1 || !m_pAPI || !m_bConnected || m_iSavedAudioRequestPower != 1)
        return;
    NKDbgPrintfW(u"CPanelAndroidAuto::OnSystemPowerStatePrepare :%d,AUDIO_FOCUS_STATE_GAIN\r\n", iState);
    m_pAPI->setAudioFocus(1, true);
    m_iAudioRequest = 1;
}

void CPanelAndroidAuto::OnParkingBrakeChange(BOOL bParked) {
    CPanelGL::OnParkingBrakeChange(bParked);
    if (!m_pAPI || !m_bConnected)
        return;
    m_pAPI->reportParkingBrakeData(bParked != 0);
    m_pAPI->reportDrivingStatusData(bParked ? 0 : 31);
}

void CPanelAndroidAuto::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    NKDbgPrintfW(u"MSG:[CPanelAndroidAuto::OnReverseModeChange]:bReverse : %d\r\n", bReverse);
    // Takes effect at the next videoFocusCallback, which uses the flag up.
    m_bReverseFocus = bReverse;
}

void CPanelAndroidAuto::OnSpeechStart() {
    NKDbgPrintfW(u"...CPanelAndroidAuto OnSpeechStart...\r\n");
    m_bShellSpeech = TRUE;
}

void CPanelAndroidAuto::OnSpeechTerminate() {
    NKDbgPrintfW(u"...CPanelAndroidAuto OnSpeechTerminate...\r\n");
    m_bShellSpeech = FALSE;
}

void CPanelAndroidAuto::KeyTap(int code) {
    KeyEvent(code, true);
    KeyEvent(code, false);
}

BOOL CPanelAndroidAuto::OnVoiceKey(int idStatus) {
    // While the shell's own speech runs, the key is swallowed and doesn't reach the phone, unless
    // the phone's voice session is on.
    if (m_bShellSpeech && !m_bVoiceOn)
        return 1;
    if (idStatus == 2) {
        if (CurrentPageClass() != kAAClass)
            SwitchPage(kAAClass, -1, 0, 0);
        // The key stays pressed for the phone until status 1 or 16 arrives.
        KeyEvent(84, true);
    } else if (idStatus == 1 || idStatus == 16) {
        KeyEvent(84, false);
    }
    return 1;
}

BOOL CPanelAndroidAuto::OnKey(int idKey, int idStatus) {
    // Returning 0 leaves the key to the caller. Once connected, unknown keys also return 1.
    if (!m_pAPI || !m_bConnected)
        return 0;
    NKDbgPrintfW(u"==CPanelAndroidAuto OnKey idKey=%d, idStatus=%d\r\n", idKey, idStatus);
    // Pairs a shell key with a library code: key 407 with status 2 sends 87 down and with status 1
    // sends 87 up; other statuses are swallowed.
    static const struct {
        int key, code;
    } kPressRelease[] = {{119, 127}, {207, 126}, {407, 87}, {412, 88}, {624, 5}};
    for (const auto& k : kPressRelease)
        if (k.key == idKey) {
            if (idStatus == 2 || idStatus == 1)
                KeyEvent(k.code, idStatus == 2);
            return 1;
        }
    switch (idKey) {
    case 250:
        return OnVoiceKey(idStatus);
    case 625:
        if (idStatus == 8) {
            // The same key has two uses: 84 during a voice session, otherwise 65540 with a sound.
            if (m_bVoiceOn) {
                KeyTap(84);
            } else {
                KeyTap(65540);
                PlaySoundEffect(0);
            }
        }
        break;
    case 626:
        if (idStatus == 8)
            KeyTap(65540);
        break;
    default:
        break;
    }
    return 1;
}
