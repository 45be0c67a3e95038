// The manual mute of the mute key, the timed ducks other parts ask for, and the audio source switch.
#include <algorithm>

#include "bluetooth/PanelBluetoothWrapper.h"
#include "GUI_Quillon.h"
#include "home/SmartBarVolume.h"
#include "media/PanelMediaWrapper.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PaneliPodWrapper.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyManager.h"
#include "vehicle/LED.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr DWORD kAudioNone = 255;
constexpr DWORD kAudioTV = 4;
constexpr DWORD kKeyPlay = 80;
constexpr DWORD kKeyPause = 81;

// The volumes the mute key put aside, and whether the source was playing then.
int iSaveMainVolBeforeMute = 0;
int iSaveAltVolBeforeMute = 0;
BOOL bPlayingBeforeMute = 0;

} // namespace

// A request to hide a bar that is not shown is dropped, while a request to show goes through even
// if the bar is already up, with the new timeout.
void CGUI_Quillon::ShowVolumeBar(BOOL bShow, int timeoutMs) {
    if (m_pSmartBarVolume && (bShow || m_pSmartBarVolume->IsShown()))
        m_pSmartBarVolume->Show(bShow, timeoutMs);
}

// Sends press and release back to back, so the key manager sees a complete key stroke.
void CGUI_Quillon::PressKey(DWORD code) {
    CKeyManager::GetInstance()->OnKeyDown(code);
    CKeyManager::GetInstance()->OnKeyUp(code, 0);
}

// Only media, Bluetooth, iPod and Android Auto sources are paused. Any other source keeps running
// and is merely silenced by the volume.
void CGUI_Quillon::PauseOrResumeSource(BOOL bMute) {
    DWORD idClass = GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurSRC);
    if (idClass != UI_CLASS_MEDIA && idClass != UI_CLASS_BT && idClass != UI_CLASS_IPOD &&
        idClass != UI_CLASS_ANDROIDAUTO)
        return;
    // The class's main panel has 0xffff in its low word: class 0x22 would give 0x22FFFF.
    CPanelGL* principal = FindPanel(idClass << 16 | 0xffff);
    if (!principal)
        return;
    if (!bMute) {
        // A source that was already paused when the mute began stays paused.
        if (bPlayingBeforeMute)
            PressKey(kKeyPlay);
        return;
    }
    // The playing state has to be read before the pause key is sent, or it would reflect the
    // pause. The class decides which type the panel is cast to, so a class added to the test above
    // needs its own branch here.
    if (idClass == UI_CLASS_MEDIA)
        bPlayingBeforeMute = static_cast<CPanelMediaWrapper*>(principal)->IsPlaying();
    else if (idClass == UI_CLASS_BT)
        bPlayingBeforeMute = static_cast<CPanelBluetoothWrapper*>(principal)->IsA2dpPlaying();
    else if (idClass == UI_CLASS_IPOD)
        bPlayingBeforeMute = static_cast<CPaneliPodWrapper*>(principal)->IsPlaying();
    else
        bPlayingBeforeMute = static_cast<CPanelAndroidAuto*>(principal)->IsMediaPlaying();
    PressKey(kKeyPause);
}

// The saved volumes serve mainly as markers that a mute has taken place; except in reverse, the
// levels restored come from the configuration.
void CGUI_Quillon::UnmuteAfterKey() {
    const AppConfigData& data = m_pAppConfig->GetData();
    if (iSaveAltVolBeforeMute && m_pAudioCodec)
        m_pAudioCodec->SetAltVolume(static_cast<int>(data.dwVolGPS), TRUE);
    if (!iSaveMainVolBeforeMute)
        return;
    m_bUnmuteAfterFade = 1;
    int media = static_cast<int>(data.dwVolMedia);
    // Speech recognition outranks reverse, and reverse outranks normal playback. If a call has
    // suspended the mute, the volume is not set here.
    if (m_bSRActive) {
        SetVolume(static_cast<int>(data.dwVolGPS), 1, 1, 0, 1, 1);
    } else if (m_bOnReverseMode) {
        // In reverse the volume is held to 7: a saved 15 gives 7 and a saved 5 gives 5. A stored
        // media volume of 0 gives 1.
        int v = media ? std::min(iSaveMainVolBeforeMute, 7) : 1;
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: SetVolume :%d\r\n", v);
        SetVolume(v, 0, 1, 0, 1, 1);
    } else if (!m_bMuteSuspendedByCall) {
        SetVolume(media, media > 1, 1, 0, 1, 1);
    }
}

void CGUI_Quillon::UnmuteDuringSpeech() {
    const AppConfigData& data = m_pAppConfig->GetData();
    if (iSaveMainVolBeforeMute) {
        int v = 0;
        if (m_bPhoneCallActive) {
            v = static_cast<int>(data.dwVolBluetooth);
            NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: m_bPhoneCallActive :%d\r\n", m_bPhoneCallActive);
        } else {
            // Speech without a call holds the main volume to 5, so a saved 12 gives 5 and a saved
            // 3 gives 3. During a call the Bluetooth volume is used uncapped.
            v = std::min(iSaveMainVolBeforeMute, 5);
            NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: m_bSpeechOn :%d\r\n", m_bSpeechOn);
        }
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: SetVolume :%d\r\n", v);
        SetVolume(v, 0, 1, 0, 1, 1);
    } else {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: iSaveMainVolBeforeMute :%d\r\n", 0);
    }
    if (iSaveAltVolBeforeMute)
        SetVolume(static_cast<int>(data.dwVolGPS), 0, 1, 0, 1, 0);
    // Undoes the SetMixerOn(0, 1) that OnMuteKey sends when muting during speech.
    if (m_pAudioCodec)
        m_pAudioCodec->SetMixerOn(1, 1);
}

void CGUI_Quillon::OnMuteKey(BOOL bMute) {
    // With both mutes in force the key can neither mute nor unmute. OnMCUHWMute clears the
    // hardware flag before it asks for an unmute.
    if (m_bOnHWMute && m_bManualMute) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: Current state is HW Mute. skip!!!\r\n");
        return;
    }
    // Only muting is refused here; an unmute still goes through.
    if (m_bTAActive && bMute) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteKey]: Current state is on TA mode. skip!!!\r\n");
        return;
    }
    bMute = bMute ? 1 : 0;
    m_bManualMute = bMute;
    const AppConfigData& data = m_pAppConfig->GetData();
    if (bMute) {
        // A stored volume of 0 is saved as 10, so the saved value is non-zero after any mute and
        // the unmute paths can test it.
        iSaveAltVolBeforeMute = data.dwVolGPS ? static_cast<int>(data.dwVolGPS) : 10;
        if (m_pAudioCodec && (m_bSpeechOn || m_bSRActive))
            m_pAudioCodec->SetMixerOn(0, 1);
        iSaveMainVolBeforeMute = data.dwVolMedia ? static_cast<int>(data.dwVolMedia) : 10;
        SetVolume(0, 0, 1, 0, 1, 1);
    } else if (!m_bSpeechOn || m_bSRActive) {
        UnmuteAfterKey();
    } else {
        UnmuteDuringSpeech();
    }
    // During recognition the source is neither paused nor resumed.
    if (!m_bSRActive)
        PauseOrResumeSource(bMute);
    if (m_pLED)
        m_pLED->SetLedState(bMute ? 6 : 7);
    if (m_pSmartBarVolume)
        m_pSmartBarVolume->SetMute(bMute);
}

void CGUI_Quillon::OnTimerMuteIndicator() {
    // Brings the bar back only while the sound is still muted and the bar has gone.
    if (IsMuted() && m_pSmartBarVolume && !m_pSmartBarVolume->IsShown())
        m_pSmartBarVolume->Show(TRUE, 5000);
}

// A timed duck: wParam owner (bits 0..15), fade on restore (16..23), duck or restore (24..27);
// lParam the duck time (0..15) and the fade on duck (16..23).
void CGUI_Quillon::OnMuteMsg(WPARAM wParam, LPARAM lParam) {
    if (m_bManualMute || m_bOnHWMute) {
        NKDbgPrintfW(u"WAR:[%s]: ManualMute or HWMute, skip!!!\r\n", u"CGUI_Quillon::OnMuteMsg");
        return;
    }
    DWORD w = static_cast<DWORD>(wParam), l = static_cast<DWORD>(lParam);
    // For example, wParam 0x01020005 is owner 5, restore fade 2 and duck 1; lParam 0x000301F4 is a
    // duck time of 500 and a duck fade of 3.
    DWORD owner = w & 0xFFFF, fadeOnRestore = (w >> 16) & 0xFF, duck = (w >> 24) & 0xF;
    DWORD duckTime = l & 0xFFFF, fadeOnDuck = (l >> 16) & 0xFF;
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnMuteMsg]: %d,%d,%d,%d,%d,%d,%d\r\n", duck, fadeOnRestore, owner,
                 fadeOnDuck, l >> 24, duckTime, w >> 28);
    if (!m_pAudioCodec)
        return;
    m_idAmpMuteCmd = owner;
    // The codec gets a fresh target before the duck starts, and the value is read back so that
    // m_iVolumeTarget matches what the codec holds.
    m_pAudioCodec->InitMainVolume(MainVolumeTarget(u"CGUI_Quillon::OnMuteMsg"), 0);
    m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
    m_pAudioCodec->DuckAudio(duck, fadeOnDuck, fadeOnRestore, static_cast<int>(duckTime), 25);
}

// Any non-zero lParam forces the switch; bits 8..23 add to the silent time before the fade-in.
LRESULT CGUI_Quillon::OnSwitchAudioSRC(WPARAM wParam, LPARAM lParam) {
    m_dwLastSrcSwitchTick = GetTickCount();
    DWORD idSrc = static_cast<DWORD>(wParam);
    LRESULT result = 0;
    if (m_idPowerState == kPowerOn && m_pAudioCodec && idSrc != kAudioNone &&
        (lParam || idSrc != m_idCurAudioSRC)) {
        // Noted before m_idCurAudioSRC changes, because command 42 is sent with 1 before the
        // switch and with 0 after it when there was no source.
        BOOL bWasNone = m_idCurAudioSRC == kAudioNone;
        if (m_pCommander) {
            if (bWasNone)
                m_pCommander->SendCmd(42, 1, FALSE);
            m_pCommander->SendCmd(2, static_cast<BYTE>(idSrc), TRUE);
        }
        // The volume goes to 0 before the bus is changed, so the change itself is not heard; the
        // duck then brings the sound back.
        m_pAudioCodec->SetMainVolume(0, TRUE);
        m_pAudioCodec->InitMainVolume(MainVolumeTarget(u"CGUI_Quillon::OnSwitchAudioSRC"), 0);
        m_iVolumeTarget = m_pAudioCodec->GetMainVolume();
        // An lParam of 0x00012C01 forces the switch and adds 0x12C, or 300, for a silent time of
        // 700.
        int extra = static_cast<int>((static_cast<DWORD>(lParam) >> 8) & 0xFFFF);
        m_pAudioCodec->DuckAudio(1, 0, 1, extra + 400, 5);
        // While m_bTAActive is set, bus 0 and the radio page are used, but the requested source is
        // still recorded as current below.
        if (m_bTAActive) {
            m_pAudioCodec->RequestAudioBus(0, 0);
            SwitchPage(UI_CLASS_RADIO, 0, 0, 0, nullptr, 0);
        } else {
            m_pAudioCodec->RequestAudioBus(idSrc & 0xFF, 0);
        }
        m_idCurAudioSRC = idSrc;
        if (bWasNone && m_pCommander)
            m_pCommander->SendCmd(42, 0, FALSE);
        result = 1;
    }
    // The home widget is updated on every call, even when nothing was switched.
    DWORD bTV = m_idCurAudioSRC == kAudioTV;
    OperateHomeWidget(69, 0, 12, &bTV);
    return result;
}
