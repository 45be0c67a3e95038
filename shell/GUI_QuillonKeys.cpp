// What each logical key does for the shell as a whole: volume and mute, sources, pages, calls and the
// projected phones' keys. The power, screen and screenshot keys are GUI_QuillonKeyPower.cpp's.
#include "base/ShellFlags.h"
#include "GUI_Quillon.h"
#include "home/SmartBarVolume.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "ShellCommands.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/BacklightLevel.h"
#include "vehicle/KeyDef.h"

namespace {

constexpr DWORD kPowerOn = 1;

// Statuses 1 to 3 count as a call; 0 and anything above 3 do not.
BOOL CallInProgress(DWORD status) {
    return status >= 1 && status <= 3;
}

} // namespace

PanelId CGUI_Quillon::SourcePanelId() const {
    // Keeps just the class of idCurSRC, so keys go to the principal panel of the source whichever
    // of its pages is stored.
    return PRINCIPAL_PANEL_ID(GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurSRC));
}

DWORD CGUI_Quillon::CurrentClass() const {
    return GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurPanel);
}

// Returns what the panel answers, or FALSE when the panel is not found; forwarding to such a panel
// therefore does nothing.
BOOL CGUI_Quillon::ForwardKey(PanelId id, DWORD idKey, DWORD event) {
    CPanelGL* panel = FindPanel(id);
    return panel ? panel->OnKey(static_cast<int>(idKey), static_cast<int>(event)) : FALSE;
}

// Entry point for the logical keys: wParam is the key and lParam the event. Many keys can bring
// several events for one press, so each case picks those it acts on. Unknown keys are ignored.
void CGUI_Quillon::OnKey(WPARAM wParam, LPARAM lParam) {
    // The one test of m_pAppConfig for the key path: the handlers below use the pointer without
    // asking again.
    if (!m_pAppConfig)
        return;
    DWORD idKey = static_cast<DWORD>(wParam), event = static_cast<DWORD>(lParam);
    BOOL bOn = m_idPowerState == kPowerOn;
    switch (idKey) {
    case 102:
        if (event == KEY_EVENT_SHORT_RELEASE && bOn && !m_bOnReverseMode) {
            // A muted unit spends this press on lifting the mute; the home page needs another one.
            if (m_bManualMute)
                OnMuteKey(FALSE);
            else
                SwitchPage(1, -1, 1, 0, nullptr, 0);
            PlaySoundEffect(0);
        }
        break;
    case 113:
        OnKeyMute(event);
        break;
    case 114:
    case 115:
        // Holding the key sends repeats, each worth one step: 114 goes down, 115 up.
        if (event == KEY_EVENT_UP || event == KEY_EVENT_REPEAT)
            VolumeStep(idKey == 114 ? -1 : 1);
        break;
    case 116:
        OnKeyPower116(event);
        break;
    case 119:
    case 128:
    case 207:
    case 255:
        // The event is passed on as it came and in any power state; the source's panel decides
        // what it means.
        ForwardKey(SourcePanelId(), idKey, event);
        break;
    case 172:
        OnKeyHomePower172(event);
        break;
    case 249:
        if (event == KEY_EVENT_UP) {
            SendRadioCommand(7, TRUE);
            PlaySoundEffect(0);
        }
        break;
    case 250:
        OnKeyVoice(event);
        break;
    case 251:
        OnKeyNavigation(event);
        break;
    case 252:
        if (event == KEY_EVENT_UP && m_bOpenSRC) {
            if (!m_bPhoneCallActive)
                SwitchPage(UI_CLASS_SETTING, -1, 1, 27, nullptr, 0);
            PlaySoundEffect(0);
        }
        break;
    case 373:
        if (event != KEY_EVENT_UP)
            break;
        if (m_bPhoneCallActive) {
            NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnKey]: Now in phone call status, can not switch src!!!\r\n");
        } else if (GetTickCount() - m_dwLastSourceKeyTick > 1000) {
            m_dwLastSourceKeyTick = GetTickCount();
            SwitchToNextSource();
        }
        PlaySoundEffect(0);
        break;
    case 385:
        if (event != KEY_EVENT_UP)
            break;
        // On the radio the key flips the flag and sends its new value. From elsewhere it just
        // opens the radio and leaves the flag alone.
        if (CurrentClass() == UI_CLASS_RADIO) {
            m_bRadioBandFlag = !m_bRadioBandFlag;
            SendRadioCommand(6, m_bRadioBandFlag);
        } else {
            SwitchPage(UI_CLASS_RADIO, 0, 1, 0, nullptr, 0);
        }
        PlaySoundEffect(0);
        break;
    case 407:
    case 412:
        OnKeyNextPrev(idKey, event);
        break;
    case 431:
        OnKeyDisplay(event);
        break;
    case 624:
    case 625:
    case 626:
    case 627:
        OnKeyCall(idKey, event);
        break;
    case 628:
        OnKeyCallVoice(event);
        break;
    case 629:
        OnKeyHomePower629(event);
        break;
    case 630:
        OnKeyPowerScreen630(event);
        break;
    case 631:
        if (event == KEY_EVENT_UP) {
            if (bOn)
                ReturnToPrevPanel(3);
            PlaySoundEffect(0);
        }
        break;
    case 632:
        OnKeyMuteScreen632(event);
        break;
    case 633:
        OnKeyDefaultVolume(event);
        break;
    case 634:
    case 635:
        if (event == KEY_EVENT_UP) {
            ForwardKey(SourcePanelId(), idKey, KEY_EVENT_UP);
            PlaySoundEffect(0);
        }
        break;
    case 638:
        OnKeyPower638(event);
        break;
    default:
        break;
    }
}

// With the unit off or in a call the shell does not mute: a CarPlay session gets the event as key
// 113, whatever the event is. Otherwise the release toggles the manual mute.
void CGUI_Quillon::OnKeyMute(DWORD event) {
    if (m_idPowerState != kPowerOn || m_bPhoneCallActive) {
        if (m_bCarPlaySession)
            ForwardKey(kCarPlayPanelId, 113, event);
        else if (!m_bPhoneCallActive)
            ForwardKey(kBluetoothWrapperId, 113, event);
        return;
    }
    if (event != KEY_EVENT_UP)
        return;
    if (m_bManualMute) {
        OnMuteKey(FALSE);
        KillTimer(m_hWnd, TIMER_MUTE_INDICATOR);
    } else if (GetTickCount() - m_dwLastSrcSwitchTick > 2000) {
        OnMuteKey(TRUE);
        if (m_pSmartBarVolume)
            m_pSmartBarVolume->SetVolume(0, 0);
        SetTimer(m_hWnd, TIMER_MUTE_INDICATOR, 500, nullptr);
    }
    PlaySoundEffect(0);
}

void CGUI_Quillon::OnKeyVoice(DWORD event) {
    if (m_idPowerState != kPowerOn || m_bOnReverseMode || m_bPhoneCallActive || !m_bManualPowerOn ||
        m_bPowerOperating || !GetProjectionAutoSwitch())
        return;
    if (m_bCarPlaySession) {
        // CarPlay gets the press as a long press, and the other events unchanged.
        ForwardKey(kCarPlayPanelId, 250, event == KEY_EVENT_DOWN ? KEY_EVENT_LONG_PRESS : event);
        return;
    }
    if (!m_bAndroidAutoConnected)
        return;
    if (event == KEY_EVENT_DOWN) {
        DWORD now = GetTickCount();
        // A zero tick means there was no earlier press. The time runs from the last accepted
        // press, as a refused one leaves the tick alone: after a press at 10000, one at 11000 is
        // ignored and one at 11600 is taken.
        if (m_dwLastVoiceKeyTick && now - m_dwLastVoiceKeyTick < 1500) {
            NKDbgPrintfW(u"===>>>too fast press, ignore it\r\n");
            m_bVoiceKeyTooFast = 1;
            return;
        }
        m_bVoiceKeyTooFast = 0;
        m_dwLastVoiceKeyTick = now;
    } else if (event == KEY_EVENT_UP) {
        PlaySoundEffect(0);
    }
    // The flag outlives the refused press, so its later events are held back too; otherwise the
    // panel would get a release without the press before it.
    if (!m_bVoiceKeyTooFast)
        ForwardKey(kAndroidAutoPanelId, 250, event);
}

void CGUI_Quillon::OnKeyNavigation(DWORD event) {
    if (event != KEY_EVENT_UP || !m_bOpenSRC)
        return;
    DWORD now = GetTickCount();
    // Toggles between the app panel and the current source, at most once in 500 ms. When the app
    // panel is itself the source, it goes home instead, since switching to the source would lead
    // nowhere.
    if (now - m_dwLastNaviKeyTick > 500) {
        m_dwLastNaviKeyTick = now;
        PanelId idCurSRC = m_pAppConfig->GetData().idCurSRC;
        if (m_pCurPanel && m_pCurPanel->GetID() == kAppPanelId)
            OnPanelChange(idCurSRC == kAppPanelId ? kHomePanelId : idCurSRC, 0, 1, nullptr, 0);
        else
            OnPanelChange(kAppPanelId, 0, 1, nullptr, 0);
    }
    PlaySoundEffect(0);
}

void CGUI_Quillon::OnKeyNextPrev(DWORD idKey, DWORD event) {
    if (!m_bOpenSRC)
        return;
    if (m_bPhoneCallActive) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnKey]: Now in phone call status, can not response key!!!\r\n");
        return;
    }
    BOOL bOn = m_idPowerState == kPowerOn;
    // During a traffic announcement the source does not get the key, though the sound below may
    // still play.
    if (bOn && !m_bTAActive)
        ForwardKey(SourcePanelId(), idKey, event);
    DWORD current = CurrentClass();
    if (current == UI_CLASS_APP || current == UI_CLASS_CARPLAY || !bOn)
        return;
    DWORD source = GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurSRC);
    // A held key sounds on each repeat for media and iPod sources; for others, the radio among
    // them, just on release.
    if (event == KEY_EVENT_UP ||
        ((source == UI_CLASS_MEDIA || source == UI_CLASS_IPOD) && event == KEY_EVENT_REPEAT))
        PlaySoundEffect(0);
}

// Short press steps the backlight between its two levels of the time of day; a long one darkens.
void CGUI_Quillon::OnKeyDisplay(DWORD event) {
    // While the backlight is off, a short or long press only lights the screen and leaves the
    // level unchanged.
    if (m_bBacklightOff) {
        if (event == KEY_EVENT_SHORT_RELEASE || event == KEY_EVENT_LONG_PRESS)
            ScreenOn();
        return;
    }
    AppConfigData& data = m_pAppConfig->GetData();
    if (event == KEY_EVENT_SHORT_RELEASE) {
        // By night the level goes 37, 22, 37; by day 100, 37, 100. Any other level falls in line
        // at the first press: 60 becomes 22 by night and 37 by day. The result is also stored as
        // the level of that mode.
        if (m_bNightMode) {
            data.dwBacklight = data.dwBacklight > 22 ? 22 : 37;
            data.iLCDNightModeBrightness = static_cast<int>(data.dwBacklight);
        } else {
            data.dwBacklight = data.dwBacklight > 37 ? 37 : 100;
            data.iLCDDayModeBrightness = static_cast<int>(data.dwBacklight);
        }
        SetBacklightLevel(static_cast<int>(data.dwBacklight), 0, TRUE);
        UpdateBrightness();
        PlaySoundEffect(0);
    } else if (event == KEY_EVENT_LONG_PRESS) {
        ScreenOff();
        PlaySoundEffect(0);
    }
}

// The call keys: the projected phone's when it holds the call (or is the only phone, Bluetooth being
// off), else the Bluetooth controller's, else they open the phone page, or with Bluetooth off and no
// CarPlay phone its settings page.
void CGUI_Quillon::OnKeyCall(DWORD idKey, DWORD event) {
    if (!GetProjectionAutoSwitch() || m_idPowerState != kPowerOn || m_bOnReverseMode)
        return;
    const AppConfigData& data = m_pAppConfig->GetData();
    // Asked first, so a CarPlay phone with a call of its own takes the key before a Bluetooth call
    // is considered.
    if (m_bCarPlaySession && (m_dwCarPlayPhoneStatus || !data.bBluetoothPowerOn)) {
        ForwardKey(kCarPlayPanelId, idKey, event);
        return;
    }
    BOOL bCall = CallInProgress(m_dwCallStatus);
    // Key 625 has its own rules: a long press goes to a connected Android Auto phone even during a
    // Bluetooth call, while a short release goes to Bluetooth if there is a call and to Android
    // Auto if not. Other events fall through to the common part below.
    if (idKey == 625) {
        if (m_bAndroidAutoConnected && event == KEY_EVENT_LONG_PRESS) {
            ForwardKey(kAndroidAutoPanelId, 625, KEY_EVENT_LONG_PRESS);
            return;
        }
        if (event == KEY_EVENT_SHORT_RELEASE) {
            ForwardKey(bCall ? kBluetoothWrapperId : kAndroidAutoPanelId, idKey, event);
            return;
        }
    } else if (m_bAndroidAutoConnected && (event == KEY_EVENT_SHORT_RELEASE || event == KEY_EVENT_UP)) {
        // For the other call keys with Android Auto connected, status 1 sends the key to
        // Bluetooth. Without a call it goes to Android Auto, unless the unit is manually muted:
        // then a short release lifts the mute instead.
        if (m_dwCallStatus == 1)
            ForwardKey(kBluetoothWrapperId, idKey, event);
        else if (!bCall && !m_bManualMute)
            ForwardKey(kAndroidAutoPanelId, idKey, event);
        else if (!bCall && event == KEY_EVENT_SHORT_RELEASE)
            OnMuteKey(FALSE);
        return;
    }
    if (bCall) {
        // Reached when neither projected phone took the key. A Bluetooth call gets each event, but
        // a page is opened on the release alone, so one press does not open it twice.
        ForwardKey(kBluetoothWrapperId, idKey, event);
    } else if (CurrentClass() != UI_CLASS_BT && !m_bAndroidAutoConnected && event == KEY_EVENT_UP) {
        if (data.bBluetoothPowerOn)
            SwitchPage(UI_CLASS_BT, 0, 1, 0, nullptr, 0);
        else
            SwitchPage(UI_CLASS_SETTING, -1, 1, 5, nullptr, 0);
    }
    PlaySoundEffect(0);
}

void CGUI_Quillon::OnKeyCallVoice(DWORD event) {
    // One key for mute and speech. The press goes to CarPlay at once when there is no call; what
    // the release means depends on whether speech has started by then. With CarPlay speech on, the
    // release goes there too, and with no speech at all it mutes or unmutes. During a call both go
    // to OnKeyMute.
    if (event == KEY_EVENT_DOWN) {
        if (!m_bPhoneCallActive)
            ForwardKey(kCarPlayPanelId, 628, KEY_EVENT_DOWN);
        else
            OnKeyMute(KEY_EVENT_DOWN);
    } else if (event == KEY_EVENT_UP) {
        if (m_bPhoneCallActive)
            OnKeyMute(KEY_EVENT_UP);
        else if (m_bCarPlaySpeech)
            ForwardKey(kCarPlayPanelId, 628, KEY_EVENT_UP);
        else if (!m_bSpeechOn)
            OnKeyMute(KEY_EVENT_UP);
    }
}

void CGUI_Quillon::OnKeyMuteScreen632(DWORD event) {
    if (m_idPowerState != kPowerOn || m_bPhoneCallActive)
        return;
    if (event == KEY_EVENT_SHORT_RELEASE) {
        DWORD now = GetTickCount();
        // Ignores a second press within 500 ms; a zero tick means there was none before.
        // OnKeyDefaultVolume reads the same tick.
        if (m_dwLastMuteKeyTick && now - m_dwLastMuteKeyTick < 500)
            return;
        OnMuteKey(TRUE);
        m_dwLastMuteKeyTick = now;
        PlaySoundEffect(0);
    } else if (event == KEY_EVENT_LONG_PRESS) {
        // The long press toggles the screen, but not while reversing or in MCU update state 2.
        if (m_dwMcuUpdateState != 2 && !m_bOnReverseMode) {
            if (m_bBacklightOff)
                ScreenOn();
            else
                ScreenOff();
        }
        PlaySoundEffect(0);
    }
}

// The default volume, 15, for what is heard now; a manual mute is lifted instead.
void CGUI_Quillon::OnKeyDefaultVolume(DWORD event) {
    if (event != KEY_EVENT_UP || m_idPowerState != kPowerOn || m_bFadeMute)
        return;
    constexpr int kDefault = 15;
    AppConfigData& data = m_pAppConfig->GetData();
    if (m_bManualMute && !m_bPhoneCallActive) {
        // The tick comes from key 632. For half a second after that key has muted, this one does
        // not lift the mute again.
        if (GetTickCount() - m_dwLastMuteKeyTick > 500)
            OnMuteKey(FALSE);
        return;
    }
    // Picks one of three volumes: the call's, then speech, then media. Each is written to the
    // settings and to its base value before SetVolume applies it.
    if (m_bPhoneCallActive) {
        data.dwVolBluetooth = kDefault;
        m_iBaseBTVolume = kDefault;
        SetVolume(kDefault, 1, 1, 0, 1, 1);
    } else if (m_bSpeechOn) {
        // Speech is flagged, but neither speech recognition nor a navigation voice is heard, so no
        // volume is changed and just the key sound plays.
        if (!m_bSRActive && !IsNaviSpeechAudible()) {
            PlaySoundEffect(0);
            return;
        }
        data.dwVolGPS = kDefault;
        m_iBaseGPSVolume = kDefault;
        SetVolume(kDefault, 0, 1, 0, 1, m_bSRActive);
    } else {
        data.dwVolMedia = kDefault;
        m_iBaseMediaVolume = kDefault;
        SetVolume(kDefault, 1, 1, 0, 1, 1);
    }
    // Common to the three cases: the general base volume is stored together with the vehicle speed
    // at which it was chosen. The early returns above leave both as they were.
    m_iBaseVolume = kDefault;
    m_iSpeedAtVolumeSet = m_iVehicleSpeed;
    PlaySoundEffect(0);
}
