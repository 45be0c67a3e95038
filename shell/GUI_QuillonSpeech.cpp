// Navigation speech prompts, speech recognition and traffic announcements: the bus claims, the
// mixer, the duck and restore of the main audio, and the panels told of each.
#include <algorithm>

#include "GUI_Quillon.h"
#include "home/PanelApp.h"
#include "NaviSpeech.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "PanelSources.h"
#include "projection/CarplayAdapter.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PanelCarPlay.h"
#include "ShellCommands.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"

namespace {

// Prompts reach OnSpeechNotify, which starts speech through OnSpeechStart and ends it through
// OnSpeechTerminate, directly or by the release timer. Starting claims the bus and turns the mixer
// on; ending undoes both and RestoreAfterSpeech picks the volume for what is going on then.
// Recognition has its own pair, OnSRStart and OnSRTerminate, but shares m_bSpeechOn with the
// prompts, so m_bSRActive is what tells them apart. Under manual mute the bus release is left to
// OnTimerReleaseSpeech.
constexpr DWORD kPowerOn = 1;
constexpr DWORD kSpeechSrc = 3;
constexpr DWORD kSRSrc = 12;
constexpr DWORD kKeySRPause = 82;
constexpr DWORD kKeySRResume = 93;

// The idCurSRC under which the current speech started.
DWORD idUnderSpeechSRC = 0;

// pNext is read after f returns, so f must not remove the node it is called for.
template <typename F> void EachPanel(const CNodeList& list, F f) {
    for (const CNodeList::Node* node = list.GetHead(); node; node = node->pNext)
        f(static_cast<CPanelGL*>(node->pData));
}

} // namespace

// SetTimer with an id already in use restarts that timer, so arming again moves the release to ms
// from now. The flag lets OnSpeechTerminate know there is a timer to cancel.
void CGUI_Quillon::ArmSpeechRelease(DWORD ms) {
    m_bSpeechReleasePending = 1;
    SetTimer(m_hWnd, TIMER_SPEECH_TERMINATE, ms, nullptr);
}

void CGUI_Quillon::CancelSpeechRelease() {
    KillTimer(m_hWnd, TIMER_SPEECH_TERMINATE);
    m_bSpeechReleasePending = 0;
}

// A prompt of value ms is coming; a further one while speech is on extends the release.
void CGUI_Quillon::OnSpeechPrompt(DWORD value) {
    if (!value || m_bAndroidAutoVoice)
        return;
    // Noted before the audibility test: when speech is inaudible now, OnSpeechEnableMsg can still
    // start it from these two.
    m_dwSpeechSignal = 1;
    m_bSpeechData = 1;
    if (!IsNaviSpeechAudible() || !IsNaviSpeechVolumeNonZero())
        return;
    if (m_bSpeechOn) {
        m_dwSpeechDuration += value;
        DWORD now = GetTickCount();
        DWORD d = now - m_dwSpeechStartTick;
        m_dwSpeechStartTick = now;
        // The values are unsigned, so a larger d would wrap to a release weeks away; it is left
        // out then.
        if (d < m_dwSpeechDuration)
            m_dwSpeechDuration -= d;
    } else {
        // A first prompt of 3000 gives 3000 + 1000 = 4000, and the release is armed at 4000 + 500
        // = 4500 ms.
        m_dwSpeechDuration = value + 1000;
    }
    ArmSpeechRelease(m_dwSpeechDuration + 500);
    // Called for each audible prompt; while speech is on under the same source it claims nothing
    // again.
    OnSpeechStart(0, 1);
}

void CGUI_Quillon::OnSpeechNotify(WPARAM wParam, LPARAM lParam) {
    if (m_idPowerState != kPowerOn)
        return;
    // The top two bits say what the message is and the low 30 carry its value: 0x00000BB8 is kind
    // 0 with 3000, 0x40000000 is kind 1 with 0, 0x80000001 is kind 2 with 1.
    DWORD kind = static_cast<DWORD>(wParam) >> 30;
    DWORD value = static_cast<DWORD>(wParam) & 0x3FFFFFFF;
    switch (kind) {
    case 3:
        // A low word of 0 ends speech at once. Otherwise the high word is the mix mode, so
        // 0x00020001 starts with mode 2, and with the timer cancelled speech stays on until a
        // message ends it.
        if ((lParam & 0xFFFF) == 0) {
            OnSpeechTerminate();
        } else {
            CancelSpeechRelease();
            OnSpeechStart(0, static_cast<int>(static_cast<DWORD>(lParam) >> 16));
        }
        return;
    case 2:
        if (m_bAndroidAutoConnected && m_bAndroidAutoVoice) {
            if (value)
                OnSpeechStart(0, 0);
            return;
        }
        // A nonzero value is only recorded; 0 goes on to the delayed release at the end.
        m_dwSpeechLevel = m_dwSpeechSignal = value;
        if (value)
            return;
        m_bSpeechData = 0;
        break;
    case 0:
        OnSpeechPrompt(value);
        return;
    default:
        if (m_bAndroidAutoVoice) {
            if (value)
                OnSpeechStart(0, 0);
            return;
        }
        if (value) {
            if (IsNaviSpeechAudible()) {
                // Speech started here is held open: no release is pending until a value of 0
                // arrives.
                CancelSpeechRelease();
                OnSpeechStart(0, m_bPhoneCallActive ? 2 : 1);
            }
            return;
        }
        break;
    }
    // Kinds 1 and 2 come here with a value of 0. The 500 ms let a prompt that follows closely
    // carry on without a release between them. Recognition also sets m_bSpeechOn, and it must not
    // be ended by this timer.
    if (m_bSpeechOn && !m_bSRActive)
        ArmSpeechRelease(500);
}

void CGUI_Quillon::OnSpeechStart(DWORD dwTimeOut, int mixMode) {
    const AppConfigData& data = m_pAppConfig->GetData();
    // A second start under the same source changes no bus or volume. When the source has changed
    // meanwhile the whole start runs again, so the claim and the levels fit the new source.
    if (m_bSpeechOn && data.idCurSRC == idUnderSpeechSRC) {
        if (mixMode == 0 && m_pCommander)
            m_pCommander->SendCmd(47, 0, FALSE);
        return;
    }
    m_bSpeechOn = 1;
    idUnderSpeechSRC = data.idCurSRC;
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnSpeechStart]: m_bSpeechOn[%d]: dwTimeOut[%d] ,idUnderSpeechSRC[0x%x] "
                 u"m_dwCallStatus:%d\r\n",
                 m_bSpeechOn, dwTimeOut, idUnderSpeechSRC, m_dwCallStatus);
    EachPanel(m_listPanel, [](CPanelGL* p) { p->OnSpeechStart(); });
    // Under manual mute the speech state is set and the panels are told, but no bus is claimed and
    // the mixer stays as it is.
    if (!m_pAudioCodec || m_bManualMute)
        return;
    m_pAudioCodec->InitMainVolume(MainVolumeTarget(u"CGUI_Quillon::OnSpeechStart"), 0);
    m_pAudioCodec->RequestAudioBus(kSpeechSrc, 0);
    m_pAudioCodec->SetAltVolume(static_cast<int>(data.dwVolGPS), TRUE);
    m_iVolumeTarget = m_pAudioCodec->GetAltVolume();
    m_pAudioCodec->SetSpeechFlag(0);
    // With the media volume at 0 and the navigation volume at 10, a requested mode 1 becomes 0.
    if (data.dwVolMedia == 0 && data.dwVolGPS != 0)
        mixMode = 0;
    m_pAudioCodec->SetMixerOn(1, mixMode);
}

// A call comes before reverse, and reverse before media. Recognition changes nothing, since
// OnSRTerminate sets the volume when it ends. In reverse dwVolMedia is not used directly, as it
// could exceed the limit OnReverseModeChange applied. The caller has to make sure m_pAudioCodec
// exists.
void CGUI_Quillon::RestoreAfterSpeech() {
    const AppConfigData& data = m_pAppConfig->GetData();
    if (m_bPhoneCallActive) {
        int v = static_cast<int>(data.dwVolBluetooth);
        SetVolume(v, 0, 0, 1, 1, 1);
        m_pAudioCodec->InitMainVolume(v, 1);
    } else if (m_bOnReverseMode) {
        int v = MainVolumeTarget(u"CGUI_Quillon::OnSpeechTerminate");
        SetVolume(v, 0, 0, 1, 1, 1);
        m_pAudioCodec->InitMainVolume(v, 0);
    } else if (!m_bSRActive) {
        int v = static_cast<int>(data.dwVolMedia);
        SetVolume(v, 0, 0, 1, 1, 1);
        m_pAudioCodec->InitMainVolume(v, 1);
    }
}

void CGUI_Quillon::OnSpeechTerminate() {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnSpeechTerminate]: %d\r\n", GetTickCount());
    if (m_bSpeechReleasePending)
        CancelSpeechRelease();
    // A second end, such as a message after the timer has already fired, stops here and releases
    // nothing twice.
    if (!m_bSpeechOn)
        return;
    m_bSpeechOn = 0;
    m_dwSpeechDuration = 0;
    m_bSpeechData = 0;
    EachPanel(m_listPanel, [](CPanelGL* p) { p->OnSpeechTerminate(); });
    // While muted the volume must not be restored, so a timer takes over the release and waits for
    // the mute to end.
    if (m_bManualMute) {
        SetTimer(m_hWnd, TIMER_RELEASE_SPEECH, TIMER_RELEASE_SPEECH_MS, nullptr);
    } else if (m_pAudioCodec) {
        m_pAudioCodec->SetMixerOn(0, 1);
        m_pAudioCodec->ReleaseAudioBus(kSpeechSrc);
        RestoreAfterSpeech();
    }
    if (m_pAudioCodec)
        m_pAudioCodec->SetSpeechFlag(1);
}

void CGUI_Quillon::OnTimerReleaseSpeech() {
    // The timer is left running while the mute lasts and tries again on its next tick.
    if (m_bManualMute)
        return;
    NKDbgPrintfW(u"MSG:[%s]: Auto releasa audio bus.\r\n", u"CGUI_Quillon::OnTimerReleaseSpeech");
    KillTimer(m_hWnd, TIMER_RELEASE_SPEECH);
    if (m_pAudioCodec)
        m_pAudioCodec->ReleaseAudioBus(kSpeechSrc);
    const AppConfigData& data = m_pAppConfig->GetData();
    // A call gets its own volume back. Otherwise media is restored only if neither speech nor
    // recognition has begun during the mute.
    if (m_bPhoneCallActive)
        SetVolume(static_cast<int>(data.dwVolBluetooth), 0, 0, 1, 1, 1);
    else if (!m_bSpeechOn && !m_bSRActive)
        SetVolume(static_cast<int>(data.dwVolMedia), 0, 0, 1, 1, 1);
}

void CGUI_Quillon::OnSpeechEnableMsg(WPARAM wParam, LPARAM) {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnSpeechEnableMsg]: %d, signal:%d, data=%d\r\n",
                 static_cast<int>(wParam), m_dwSpeechSignal, m_bSpeechData);
    // Enabling starts speech only for a prompt that was noted while it was inaudible; disabling
    // ends running speech without the usual delay.
    if (wParam && m_dwSpeechSignal && m_bSpeechData)
        OnSpeechStart(0, 1);
    else if (!wParam && m_bSpeechOn)
        OnSpeechTerminate();
}

void CGUI_Quillon::OnSRMsg(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnSRMsg]: ++ wParam:%d,lParam:%d\r\n", static_cast<int>(wParam),
                 static_cast<int>(lParam));
    // Three cases share this message: 0 with a nonzero lParam only ducks and leaves m_bSRActive
    // alone, 0 with 0 ends recognition, and a nonzero wParam starts it.
    if (wParam == 0 && lParam) {
        if (m_pAudioCodec)
            m_pAudioCodec->DuckAudio(1, 0, 1, -1, 50);
        return;
    }
    m_bSRActive = static_cast<BOOL>(wParam);
    auto* app = PanelOf<CPanelApp>(kAppPanelId);
    if (wParam == 0) {
        OnSRTerminate();
        if (app)
            app->OnSRMsg(0, lParam);
        return;
    }
    if (app)
        app->OnSRMsg(wParam, lParam);
    // Recognition can be asked for while the unit is off or dark, so power and screen come first
    // and OnSRStart after them.
    if (m_idPowerState != kPowerOn) {
        if (m_pCommander)
            m_pCommander->SendCmd(1, 1, FALSE);
        PowerOnOperatingStart();
    }
    if (m_bBacklightOff)
        ScreenOn();
    OnSRStart();
}

void CGUI_Quillon::OnSRStart() {
    // Marks the main audio as busy, so OnReverseModeChange leaves the volume alone during
    // recognition.
    m_bSpeechOn = 1;
    EachPanel(m_listPanel, [](CPanelGL* p) { p->OnSRStart(); });
    const AppConfigData& data = m_pAppConfig->GetData();
    DWORD idClass = GET_PANEL_CLASS_ID(data.idCurSRC);
    if (idClass == UI_CLASS_MEDIA || idClass == UI_CLASS_BT) {
        // The playing state is read before the pause key changes it. OnSRTerminate resumes by this
        // note, so music that was already paused stays paused.
        m_bSRPausedPlaying = static_cast<BOOL>(GetSrcPlayingStatus());
        m_idSRPausedClass = idClass;
        if (m_bSRPausedPlaying)
            PressKey(kKeySRPause);
    }
    if (!m_pAudioCodec)
        return;
    m_pAudioCodec->InitMainVolume(static_cast<int>(data.dwVolGPS), 1);
    m_pAudioCodec->DuckAudio(1, 0, 1, -1, 50);
    m_pAudioCodec->RequestAudioBus(kSRSrc, 0);
    m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
    m_pAudioCodec->ChangeWorkMode(1);
}

void CGUI_Quillon::OnSRTerminate() {
    m_bSpeechOn = 0;
    const AppConfigData& data = m_pAppConfig->GetData();
    // Taken before the CarPlay branch can change the source, so the later tests judge the source
    // recognition ended with.
    DWORD idClass = GET_PANEL_CLASS_ID(data.idCurSRC);
    // When CarPlay still holds the main audio, it becomes the source. A page of another media
    // class would then show a source that is not playing, so home replaces it.
    if (CCarplayAdapter::GetInstance()->GetCurrentModes()[1] == 1 && idClass != UI_CLASS_CARPLAY) {
        NKDbgPrintfW(u"OnSRTerminate, carplay still take main audio, give main audio to carplay  \r\n");
        SwitchMediaClassSRC(0xeffff, 1);
        SwitchAudioSRC(1, 1, 400, 1);
        DWORD panelClass = GET_PANEL_CLASS_ID(data.idCurPanel);
        if (IsMediaClassSRC(data.idCurPanel) && panelClass != UI_CLASS_CARPLAY)
            SwitchPage(1, -1, 1, 0, nullptr, 0);
    }
    EachPanel(m_listPanel, [](CPanelGL* p) { p->OnSRTerminate(); });
    if (m_pAudioCodec) {
        m_pAudioCodec->InitMainVolume(MainVolumeTarget(u"CGUI_Quillon::OnSRTerminate"), 0);
        m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
        m_pAudioCodec->DuckAudio(1, 0, 1, 100, 50);
        m_pAudioCodec->ReleaseAudioBus(kSRSrc);
        m_pAudioCodec->ChangeWorkMode(5);
    }
    // Playback resumes only if the class is still the one paused and it was playing then: after a
    // change from music to radio no key is sent. A call in progress prevents it too.
    if (!m_bPhoneCallActive &&
        (idClass == UI_CLASS_MEDIA || idClass == UI_CLASS_BT || idClass == UI_CLASS_IPOD) &&
        idClass == m_idSRPausedClass && m_bSRPausedPlaying)
        PressKey(kKeySRResume);
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnSRTerminate]: --\r\n");
}

void CGUI_Quillon::OnTAStatus(WPARAM wParam, LPARAM lParam) {
    BOOL bOn = static_cast<BOOL>(wParam);
    if (auto* app = PanelOf<CPanelApp>(kAppPanelId))
        app->OnTrafficAnnouncement(bOn);
    if (auto* carplay = PanelOf<CPanelCarPlay>(kCarPlayPanelId))
        carplay->OnNotifyRdsTAStatus(bOn, static_cast<int>(lParam));
    if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
        aa->SetRdsTAStatus(bOn);
    // An announcement that begins under manual mute goes through OnMuteKey first, while
    // m_bTAActive still holds the earlier state; its end leaves the mute alone.
    if (bOn && m_bManualMute)
        OnMuteKey(0);
    m_bTAActive = bOn;
}
