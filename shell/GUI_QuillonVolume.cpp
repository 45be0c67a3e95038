// The controller's volume: the main-volume target, the ramp on timer 134, the codec mute that follows
// a zero volume, the volume notices, the settings pages' volume controls and the volume keys.
#include <algorithm>

#include "base/IntegerMath.h"
#include "GUI_Quillon.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "media/PanelMediaWrapper.h"
#include "NaviSpeech.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "settings/PanelSettingWrapper.h"
#include "ShellCommands.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/LED.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr int kMaxVolume = 32;
constexpr int kReverseVolume = 7;
constexpr DWORD kAmpMuteOwner = 43;
constexpr BYTE kAmpUnmute = 16;

// Holds a volume within 0 to 32, so a step of 2 from 31 gives 32.
int Clamp(int volume) {
    return std::clamp(volume, 0, kMaxVolume);
}

} // namespace

BOOL CGUI_Quillon::IsNaviSpeechAudible() {
    return IsNaviSpeechEnabled() && m_pAppConfig && m_pAppConfig->GetData().dwVolGPS != 0;
}

// A call keeps its own volume even in reverse; only the media volume is capped, so 20 becomes 7
// while 5 stays 5. The method name serves the log alone. The configuration must exist.
int CGUI_Quillon::MainVolumeTarget(const WCHAR* pszMethod) {
    const AppConfigData& data = m_pAppConfig->GetData();
    if (m_bPhoneCallActive)
        return static_cast<int>(data.dwVolBluetooth);
    int volume = static_cast<int>(data.dwVolMedia);
    if (!m_bOnReverseMode)
        return volume;
    volume = std::min(volume, kReverseVolume);
    NKDbgPrintfW(u"MSG:[%s]: m_bOnReverseMode=%d, SetMainVolumeTarget=%d \r\n", pszMethod, m_bOnReverseMode,
                 volume);
    return volume;
}

void CGUI_Quillon::SetVolume(int vol, BOOL bRamp, BOOL bUser, BOOL bImmediateDown, BOOL bAudioOn,
                             BOOL bMain) {
    // A new volume overrides a fade mute that is still running. Its pending mute and unmute are
    // dropped, or the next timer tick would apply them to the new volume.
    if (m_bFadeMute) {
        m_bFadeMute = 0;
        OnAudioFadeDone(1);
        m_bMuteAfterFade = 0;
        m_bUnmuteAfterFade = 0;
    }
    vol = Clamp(vol);
    // Compared with the old target, so this must come before the assignment below. With a target
    // of 20, a request for 15 takes effect at once, while 25 may still ramp.
    if (bMain && bImmediateDown && vol < m_iVolumeTarget)
        bRamp = 0;
    m_iVolumeTarget = vol;
    m_bUserVolume = bUser;
    m_bAudioOn = bAudioOn;
    // MayShowVolumeBar and OnVolumeChanged react only within a second of this tick.
    m_dwVolumeSetTick = GetTickCount();
    if (m_pSmartBarVolume && m_bOpenSRC) {
        // The bar's kind is 2 in a call, 1 for speech or the alternative volume, and 0 for media.
        DWORD kind = m_bPhoneCallActive ? 2 : (m_bSpeechOn || m_bSRActive || !bMain) ? 1 : 0;
        m_pSmartBarVolume->SetVolume(static_cast<DWORD>(vol), kind);
    }
    if (bRamp) {
        if (!bMain)
            return;
        (vol > 0 ? m_bUnmuteAfterFade : m_bMuteAfterFade) = 1;
        // With a ramp already running only the target changes, and the timer carries on towards it
        // from the volume reached so far.
        if (m_bFadeIdle) {
            m_bFadeIdle = 0;
            SetTimer(m_hWnd, TIMER_VOLUME_FADE, TIMER_VOLUME_FADE_MS, nullptr);
        }
        return;
    }
    m_iVolumeCurrent = m_iVolumeTarget;
    if (bMain) {
        if (m_pAudioCodec) {
            // The level is set before the mute is lifted, so the sound does not come back at the
            // old volume.
            m_pAudioCodec->SetMainVolume(vol, TRUE);
            DoMute(vol == 0);
        }
    } else if (m_pAudioCodec) {
        m_pAudioCodec->SetAltVolume(vol, TRUE);
        if (vol && m_pAppConfig->GetData().dwVolMedia)
            DoMute(0);
    }
    // Also ends a running ramp: the next tick finds this flag set and kills the timer without
    // touching the volume.
    m_bFadeIdle = 1;
}

// A tenth of the remaining distance every 50 ms, at least one step; the codec mute or unmute that
// the ramp carries happens at its first tick.
void CGUI_Quillon::OnVolumeFadeTimer() {
    if (m_bFadeIdle) {
        KillTimer(m_hWnd, TIMER_VOLUME_FADE);
        m_bFadeMute = 0;
    } else {
        // Division rounds towards zero, so small distances need the forced step of 1. From 0 to 20
        // the first tick adds 2, the next seventeen add 1 each up to 19, and the nineteenth lands
        // on 20, after about 950 ms.
        int d = m_iVolumeTarget - m_iVolumeCurrent;
        if (d > 1 || d < -1) {
            int step = d / 10;
            m_iVolumeCurrent += step ? step : (d > 0 ? 1 : -1);
        } else {
            m_iVolumeCurrent = m_iVolumeTarget;
            m_bFadeIdle = 1;
            KillTimer(m_hWnd, TIMER_VOLUME_FADE);
            m_bFadeMute = 0;
        }
        if (m_pAudioCodec)
            m_pAudioCodec->SetMainVolume(m_iVolumeCurrent, TRUE);
    }
    if (m_bMuteAfterFade) {
        m_bMuteAfterFade = 0;
        DoMute(1);
        OnAudioFadeDone(1);
    }
    // The first raised level has already gone to the codec above, so an unmute starts quietly.
    // Clearing the flag before the calls makes the unmute happen once per ramp.
    if (m_bUnmuteAfterFade) {
        m_bUnmuteAfterFade = 0;
        DoMute(0);
        OnAudioFadeDone(0);
    }
}

// Mutes or restores without changing the stored volumes, from which the level to return to is
// worked out again. While m_bFadeMute is set, VolumeStep refuses the keys and OnVolumeChanged
// leaves the settings page alone.
void CGUI_Quillon::FadeMute(BOOL bMute, BOOL bRamp) {
    m_bFadeMute = 1;
    m_bUserVolume = 0;
    const AppConfigData& data = m_pAppConfig->GetData();
    if (bMute) {
        m_iVolumeTarget = 0;
        m_bAudioOn = 0;
        if (m_pSmartBarVolume && m_pSmartBarVolume->IsShown())
            m_pSmartBarVolume->Show(FALSE, 5000);
    } else {
        m_bAudioOn = 1;
        // The first matching state decides. With media at 20 and no call or speech recognition, an
        // audible navigation prompt gives 5, reverse gear gives 7, and otherwise it is 20. The
        // prompt comes before reverse, so both together give 5.
        int media = static_cast<int>(data.dwVolMedia);
        if (m_bPhoneCallActive)
            m_iVolumeTarget = static_cast<int>(data.dwVolBluetooth);
        else if (m_bSRActive)
            m_iVolumeTarget = static_cast<int>(data.dwVolGPS);
        else if (m_bSpeechOn && IsNaviSpeechAudible())
            m_iVolumeTarget = std::min(media, 5);
        else if (m_bOnReverseMode && media > kReverseVolume)
            m_iVolumeTarget = kReverseVolume;
        else
            m_iVolumeTarget = media;
    }
    if (bRamp) {
        (bMute ? m_bMuteAfterFade : m_bUnmuteAfterFade) = 1;
        // m_bFadeMute stays set on this path until the timer reaches the target.
        if (m_bFadeIdle) {
            m_bFadeIdle = 0;
            SetTimer(m_hWnd, TIMER_VOLUME_FADE, TIMER_VOLUME_FADE_MS, nullptr);
        }
        return;
    }
    m_iVolumeCurrent = m_iVolumeTarget;
    if (m_pAudioCodec)
        m_pAudioCodec->SetMainVolume(m_iVolumeTarget, TRUE);
    m_bFadeIdle = 1;
    DoMute(bMute);
    // Cleared before the media panel is told, so the fade already counts as over if the panel
    // reacts by asking for another volume.
    m_bFadeMute = 0;
    OnAudioFadeDone(bMute);
}

void CGUI_Quillon::DoMute(BOOL bMute) {
    // Reduced to 0 or 1 so that the comparison with the stored state holds for any nonzero value.
    // A repeated request then sends nothing to the codec.
    bMute = bMute ? 1 : 0;
    if (bMute == m_bCodecMuted)
        return;
    if (bMute) {
        if (m_pAudioCodec)
            m_pAudioCodec->MuteCodec(1);
        m_bCodecMuted = 1;
        return;
    }
    // The stored state stays muted after this refusal, so a later unmute with the power on is not
    // mistaken for a repeat.
    if (m_idPowerState != kPowerOn) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::DoMute]: unmute fail, because power off \r\n");
        return;
    }
    if (m_pAudioCodec) {
        m_pAudioCodec->MuteCodec(0);
        SetTimer(m_hWnd, TIMER_MUTE_STATUS_CHECK, TIMER_MUTE_CHECK_MS, nullptr);
    }
    m_bCodecMuted = 0;
}

void CGUI_Quillon::OnTimerMuteStatusAutoCheck() {
    // Sends the amplifier's unmute once more if m_bMuteStatus is still set although neither mute
    // is wanted. The timer is killed in either case, so there is one resend per unmute.
    if (!m_bOnHWMute && !m_bManualMute && m_bMuteStatus) {
        NKDbgPrintfW(u"MSG:[%s]: ### Resend ###\r\n", u"CGUI_Quillon::OnTimerMuteStatusAutoCheck");
        if (m_pCommander)
            m_pCommander->SendCmd(43, kAmpUnmute, FALSE);
    }
    KillTimer(m_hWnd, TIMER_MUTE_STATUS_CHECK);
}

void CGUI_Quillon::OnAudioFadeDone(BOOL bMuted) {
    if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId))
        media->OnAudioFadeDone(bMuted);
}

void CGUI_Quillon::OnDuckTimer() {
    if (m_pAudioCodec)
        m_pAudioCodec->OnDuckTimer();
}

// A volume change from the user, at the right moment, pops the volume bar up.
BOOL CGUI_Quillon::MayShowVolumeBar() {
    if (!m_pSmartBarVolume || !m_bOpenSRC)
        return FALSE;
    DWORD now = GetTickCount();
    // Three conditions on time keep the bar away from volumes set at startup: a source has been
    // opened, that was over 2 seconds ago, and the volume was set less than a second ago. A manual
    // mute bypasses them.
    BOOL bUser = m_idPowerState == kPowerOn && m_pCurPanel && m_bUserVolume && m_dwOpenSRCTick &&
                 now - m_dwOpenSRCTick > 2000 && now - m_dwVolumeSetTick < 1000;
    return (m_bManualMute || bUser) && !m_bOnReverseMode && m_pCurPanel && m_pCurPanel->CanShowSmartBar();
}

// Notice 27 carries a work mode; 23 and 24 carry a volume, 23 being the main one.
void CGUI_Quillon::OnVolumeNotify(WPARAM wParam, LPARAM lParam) {
    if (wParam == 27) {
        if (m_pAudioCodec)
            m_pAudioCodec->ChangeWorkMode(static_cast<int>(lParam));
        return;
    }
    if (wParam != 23 && wParam != 24)
        return;
    m_iNotifiedVolume = static_cast<int>(lParam);
    if (MayShowVolumeBar()) {
        m_pSmartBarVolume->Show(TRUE, 4000);
        if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown())
            m_pSmartBarMedia->Show(FALSE, 5000);
    }
    if (m_pStatusBar)
        m_pStatusBar->SetVolume(m_iNotifiedVolume);
    PostMessage(m_hWnd, WM_MSG_VOLUME_CHANGED, static_cast<WPARAM>(lParam), wParam == 23 ? 1 : 0);
}

// The notified value is ignored and the levels are read from the configuration, which the callers
// have already updated. lParam tells main from alternative.
void CGUI_Quillon::OnVolumeChanged(WPARAM wParam, LPARAM lParam) {
    const AppConfigData& data = m_pAppConfig->GetData();
    BOOL bMain = static_cast<BOOL>(lParam);
    (void)wParam;
    auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId);
    if (setting && m_idPowerState == kPowerOn && !m_bFadeMute && m_bAudioOn &&
        GetTickCount() - m_dwVolumeSetTick < 1000) {
        // The control numbers are those OnVolumeControl takes: 0 for media, 1 for Bluetooth, 2 for
        // navigation.
        if (m_bPhoneCallActive && bMain)
            setting->UpdateAudioValue(1, static_cast<int>(data.dwVolBluetooth));
        else if (!bMain || (m_bSRActive && GET_PANEL_CLASS_ID(data.idCurPanel) == UI_CLASS_CARPLAY))
            setting->UpdateAudioValue(2, static_cast<int>(data.dwVolGPS));
        else
            setting->UpdateAudioValue(0, static_cast<int>(data.dwVolMedia));
        Invalidate();
    }
    if ((m_bManualMute || m_bAudioOn) && (m_idPowerState == kPowerOn || m_iVolumeTarget == 0) && m_pLED) {
        DWORD v = m_bPhoneCallActive ? data.dwVolBluetooth : m_bSpeechOn ? data.dwVolGPS : data.dwVolMedia;
        // The factor is 7 / 32, which maps the full volume of 32 to the highest level, 7. A volume
        // of 8 gives 1.75 before rounding.
        m_pLED->SetLedParam(0, std::clamp(RoundToInt(static_cast<float>(v) * 0.21875f), 0, 7));
    }
}

// From the settings pages; refused while a ramp runs or in reverse gear.
LRESULT CGUI_Quillon::OnVolumeControl(WPARAM wParam, LPARAM lParam) {
    if (!m_bFadeIdle || m_bOnReverseMode)
        return 0;
    AppConfigData& data = m_pAppConfig->GetData();
    int value = static_cast<int>(lParam);
    switch (wParam) {
    case 0:
        if (m_bPhoneCallActive || m_bSpeechOn)
            return 0;
        m_iBaseVolume = m_iBaseMediaVolume = value;
        data.dwVolMedia = static_cast<DWORD>(value);
        break;
    case 1:
        // Without a call the request counts as handled but changes nothing.
        if (!m_bPhoneCallActive)
            return 1;
        m_iBaseVolume = m_iBaseBTVolume = value;
        data.dwVolBluetooth = static_cast<DWORD>(value);
        break;
    case 2:
        m_iBaseVolume = m_iBaseGPSVolume = value;
        data.dwVolGPS = static_cast<DWORD>(value);
        m_iSpeedAtVolumeSet = m_iVehicleSpeed;
        // Goes to the alternative output, leaving the media level as it is. During a manual mute
        // the value is only stored.
        if (!m_bManualMute)
            SetVolume(value, 0, 0, 0, 1, 0);
        // Volume 0 switches the navigation speech off. A higher one switches it on again only if
        // idNaviSpeechConfig is 1.
        if (!value)
            EnableNaviSpeech(0, 1);
        else if (!IsNaviSpeechEnabled() && data.idNaviSpeechConfig == 1)
            EnableNaviSpeech(1, 1);
        return 1;
    default:
        return 0;
    }
    // The speed is kept with the base volume, so the two always describe the same moment of
    // choice.
    m_iSpeedAtVolumeSet = m_iVehicleSpeed;
    if (!m_bManualMute)
        SetVolume(value, 0, 0, 0, 1, 1);
    return 1;
}

void CGUI_Quillon::VolumeStep(int delta) {
    // The first key press during a manual mute is spent on OnMuteKey, and its step is dropped.
    if (m_bManualMute) {
        KillTimer(m_hWnd, TIMER_MUTE_INDICATOR);
        OnMuteKey(0);
        return;
    }
    if (m_bFadeMute || m_bOnReverseMode || m_idPowerState != kPowerOn)
        return;
    m_iSpeedAtVolumeSet = m_iVehicleSpeed;
    AppConfigData& data = m_pAppConfig->GetData();
    BOOL bMain = TRUE;
    int volume = 0;
    if (m_bPhoneCallActive) {
        volume = Clamp(static_cast<int>(data.dwVolBluetooth) + delta);
        data.dwVolBluetooth = static_cast<DWORD>(volume);
        m_iBaseVolume = m_iBaseBTVolume = volume;
    } else if (m_bSpeechOn || m_bSRActive) {
        volume = Clamp(static_cast<int>(data.dwVolGPS) + delta);
        data.dwVolGPS = static_cast<DWORD>(volume);
        m_iBaseGPSVolume = volume;
        // Speech recognition plays at the main volume; a navigation prompt alone uses the
        // alternative one.
        bMain = m_bSRActive;
    } else {
        volume = Clamp(static_cast<int>(data.dwVolMedia) + delta);
        data.dwVolMedia = static_cast<DWORD>(volume);
        m_iBaseVolume = m_iBaseMediaVolume = volume;
    }
    SetVolume(volume, 0, 1, 1, 1, bMain);
    PlaySoundEffect(0);
}

void CGUI_Quillon::OnTouchKeyVolume(LPARAM lParam) {
    int value = static_cast<int>(lParam);
    // A large upward jump becomes a step of 2. With the target and the stored volume at 10, a
    // touch at 25 gives 12, not 25. A touch at 14 is taken as it is, being no higher than 15.
    if (value > 15 && value > m_iVolumeTarget + 4) {
        VolumeStep(2);
        return;
    }
    if (value == m_iVolumeTarget)
        return;
    AppConfigData& data = m_pAppConfig->GetData();
    m_iBaseVolume = value;
    m_iSpeedAtVolumeSet = m_iVehicleSpeed;
    if (m_bPhoneCallActive) {
        m_iBaseBTVolume = value;
        data.dwVolBluetooth = static_cast<DWORD>(value);
        SetVolume(value, 0, 1, 0, 1, 1);
    } else if (!m_bSpeechOn) {
        m_iBaseMediaVolume = value;
        data.dwVolMedia = static_cast<DWORD>(value);
        SetVolume(value, 0, 1, 0, 1, 1);
    } else if (!m_bSRActive && !IsNaviSpeechAudible()) {
        return;
    } else if (value) {
        m_iBaseGPSVolume = value;
        data.dwVolGPS = static_cast<DWORD>(value);
        SetVolume(value, 0, 1, 0, 1, m_bSRActive);
    }
}

LRESULT CGUI_Quillon::OnPlaySoundEffect(WPARAM, LPARAM) {
    if (m_idPowerState != kPowerOn)
        return 1;
    // The amplifier is unmuted before the sound is requested, or the start would be lost. Taking
    // ownership here keeps later sounds from repeating the command while m_idAmpMuteCmd stays
    // nonzero.
    if (m_idAmpMuteCmd == 0) {
        m_idAmpMuteCmd = kAmpMuteOwner;
        if (m_pCommander) {
            m_pCommander->SendCmd(43, kAmpUnmute, FALSE);
            NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnPlaySoundEffect]: unmute _ARM_MUTE_ALL\r\n");
        }
    }
    if (m_pCommander)
        m_pCommander->SendCmd(117, 0, FALSE);
    return 1;
}

// For the media and Bluetooth sources, the media bar's playing flag; any other source plays.
LRESULT CGUI_Quillon::GetSrcPlayingStatus() {
    DWORD idClass = GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurSRC);
    if (idClass != UI_CLASS_MEDIA && idClass != UI_CLASS_BT)
        return 1;
    return m_pSmartBarMedia ? m_pSmartBarMedia->IsPlaying() : 0;
}

void CGUI_Quillon::QuickEnterEQSetting(WPARAM, LPARAM) {
    NKDbgPrintfW(u"MSG:[%s]: Switch to EQ Setting \r\n", u"CGUI_Quillon::QuickEnterEQSetting");
    // During a call the page stays as it is, but the key still gives its sound.
    if (!m_bPhoneCallActive)
        SwitchPage(UI_CLASS_SETTING, -1, 1, 2, nullptr, 0);
    PlaySoundEffect(0);
}
