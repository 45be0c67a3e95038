// The power states: the two-phase operation through the power-state panel, each transition's steps,
// the screen on and off, and the phone-call states held back while an operation runs.
#include <algorithm>

#include "GUI_Quillon.h"
#include "home/SmartBarVolume.h"
#include "NaviSpeech.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/CarplayAdapter.h"
#include "ShellCommands.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/BacklightLevel.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyManager.h"
#include "vehicle/LED.h"

namespace {

// These values travel as the message parameter of both power phases, rest in m_idPowerState and go
// to the commander as the command's argument, so their numbers must stay fixed.
enum PowerState : DWORD { kOff = 0, kOn = 1, kSoftReset = 2, kIdle = 3, kHardReset = 4, kSoftRestart = 5 };
// Both phases treat this value as no transition at all.
constexpr DWORD kNoChange = static_cast<DWORD>(-1);
constexpr DWORD kAudioNone = 255;
constexpr DWORD kKeyPlay = 80;

} // namespace

// Idle has two routes. Without m_bOpenSRC, PowerIdle runs at once and no panel is notified;
// otherwise the power-state panel opens with kIdle and the operation stays pending until
// OnSystemPowerState ends it.
void CGUI_Quillon::PowerIdleOperatingStart() {
    // A request in the first four seconds after a CarPlay arrival is dropped: at 3999 ms it
    // returns, at 4000 ms it goes on. The unsigned difference stays right when the tick counter
    // wraps.
    if (GetTickCount() - m_dwCarPlayArrivedTick < 4000)
        return;
    m_bManualPowerOn = 0;
    // Idle lifts a manual mute but remembers it in m_bRestoreMuteOnPowerOn, from which
    // PowerOnSource puts it back.
    if (m_bManualMute) {
        KillTimer(m_hWnd, TIMER_MUTE_INDICATOR);
        m_bManualMute = 0;
        ShowVolumeBar(FALSE, 5000);
        if (m_pSmartBarVolume)
            m_pSmartBarVolume->SetMute(0);
        m_bRestoreMuteOnPowerOn = 1;
    }
    if (!m_bOpenSRC) {
        PowerIdle();
        return;
    }
    // Set before the page switch, so that from here on phone-call states are queued and a CarPlay
    // arrival leaves only its tick.
    m_bPowerOperating = 1;
    NKDbgPrintfW(u"MSG: Power IDLE operating Start.\r\n");
    // PowerOnSourceByClass reads this panel to bring the user back to CarPlay or Android Auto.
    if (m_pAppConfig)
        m_idPanelBeforeIdle = m_pAppConfig->GetData().idCurPanel;
    SwitchPage(UI_CLASS_POWER_STATE, 0, 0, kIdle, nullptr, 0);
}

// With m_bOpenSRC set, the power-state panel carries the operation. Otherwise both phases run
// right here, one after the other, and the two sleeps hold the calling thread for 600 ms in total.
void CGUI_Quillon::PowerOnOperatingStart() {
    // Must be set before either route, because PowerOn restores a source only when it finds this
    // flag.
    m_bManualPowerOn = 1;
    if (m_pLED)
        m_pLED->SetLedState(1);
    if (m_bOpenSRC) {
        m_bPowerOperating = 1;
        NKDbgPrintfW(u"MSG: Power ON operating Start.\r\n");
        SwitchPage(UI_CLASS_POWER_STATE, 0, 0, kOn, nullptr, 0);
        return;
    }
    Sleep(500);
    OnSystemPrePowerState(kOn, 0);
    OnSystemPowerState(kOn);
    Sleep(100);
}

// First phase: panels prepare, sound fades or the screen lights. It leaves m_idPowerState alone;
// if it stored the new state, OnSystemPowerState would see no difference and skip the transition.
void CGUI_Quillon::OnSystemPrePowerState(WPARAM wParam, LPARAM) {
    DWORD type = static_cast<DWORD>(wParam);
    if (type == m_idPowerState || type == kNoChange)
        return;
    PreparePanelsForPowerState(type);
    if (type == kOff) {
        if (m_pLED) {
            NKDbgPrintfW(u"MSG:[%s] SetLedParam(0) 3\r\n", u"CGUI_Quillon::OnSystemPrePowerState");
            m_pLED->SetLedState(0);
            UpdateLedSettings();
        }
        // PowerOff calls this again in the second phase, so a full power-off runs it twice.
        PrepareForPowerDown();
    }
    if (type == kOff || type == kSoftReset || type == kIdle || type == kHardReset)
        FadeMute(1, 0);
    else if (type == kOn)
        ScreenOn();
}

// The next pointer is read after the panel returns, so a panel must not take its own node out of
// the list during the call.
void CGUI_Quillon::PreparePanelsForPowerState(DWORD type) {
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnSystemPowerStatePrepare(static_cast<int>(type));
}

// An orderly close of the program is a power-off for the panels: each keeps what it keeps at power
// state 0 (stations, RDS database, resume positions) while the windows still stand; the settings record
// is saved by the teardown after it. The unit itself stays on: neither the MCU nor the LED nor the sound
// hear of it.
void CGUI_Quillon::PowerOffForQuit() {
    // A unit already at power state 0 has nothing left to prepare. The state is not changed here,
    // so a second call in another state prepares the panels again.
    if (m_idPowerState == kOff)
        return;
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::PowerOffForQuit]\r\n");
    PreparePanelsForPowerState(kOff);
}

void CGUI_Quillon::NotifyPowerStateDone(int type) {
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnSystemPowerStateDone(type);
    CCarplayAdapter::GetInstance()->SetPowerState(type);
}

// Second phase: carries out the transition, then closes the operation whether or not anything
// changed.
void CGUI_Quillon::OnSystemPowerState(WPARAM wParam) {
    DWORD type = static_cast<DWORD>(wParam);
    // A repeated state or kNoChange skips the work but still reaches the closing steps below, so a
    // pending operation ends either way.
    if (type != m_idPowerState && type != kNoChange) {
        m_dwPowerStateTick = GetTickCount();
        // On the way up the panels hear of it after PowerOn has set audio, source and screen; on
        // the way down they hear first, before the light goes and the command is sent.
        if (type == kOn) {
            PowerOn();
            NotifyPowerStateDone(kOn);
        } else {
            NotifyPowerStateDone(static_cast<int>(type));
            switch (type) {
            case kOff:
                PowerOff();
                break;
            case kSoftReset:
                PowerSoftReset();
                break;
            case kIdle:
                // While reverse is signalled the unit does not go idle: the backlight and
                // m_idPowerState stay as they are.
                if (!m_bReverseSignaled)
                    PowerIdle();
                break;
            case kHardReset:
                PowerHardReset();
                break;
            case kSoftRestart:
                PowerSoftRestart();
                break;
            default:
                break;
            }
        }
    }
    m_bLogoShowing = 0;
    // Until this is cleared, OnPhoneCallStateMsg goes on queueing.
    m_bPowerOperating = 0;
    NKDbgPrintfW(u"MSG: Power operating Done.\r\n");
    // Held calls are replayed a little later by timer, and only for the two states in which the
    // unit keeps running.
    if (type == kOn || type == kIdle)
        SetTimer(m_hWnd, TIMER_POWER_OPERATION_READY, TIMER_POWER_OPERATION_READY_MS, nullptr);
}

void CGUI_Quillon::ReplayPhoneCallQueue() {
    std::vector<std::pair<WPARAM, LPARAM>> queue;
    // The swap empties the member first. A state queued while ProcessPhoneCallState runs then
    // lands in a fresh vector and cannot invalidate this loop's iterators.
    queue.swap(m_PhoneCallQueue);
    for (const auto& call : queue)
        ProcessPhoneCallState(call.first, call.second);
}

void CGUI_Quillon::OnSystemPowerOperationReady() {
    NKDbgPrintfW(u"MSG: OnSystemPowerOperationReady\r\n");
    // A window timer repeats until killed, so this makes it a single shot.
    KillTimer(m_hWnd, TIMER_POWER_OPERATION_READY);
    ReplayPhoneCallQueue();
}

// Keeps calls in order of arrival. If A and B were held and C comes after the operation but before
// the timer, the queue goes first and the order is A, B, C; the timer then finds an empty queue.
void CGUI_Quillon::OnPhoneCallStateMsg(WPARAM wParam, LPARAM lParam) {
    if (m_bPowerOperating) {
        m_PhoneCallQueue.emplace_back(wParam, lParam);
        return;
    }
    ReplayPhoneCallQueue();
    ProcessPhoneCallState(wParam, lParam);
}

// Level 100 stands for the top day step; 53 to 99 are not kept.
void CGUI_Quillon::ClampBrightness() {
    AppConfigData& d = m_pAppConfig->GetData();
    // Zero gets its own default instead of the low limit, and the unsigned cast sends negative
    // values to the upper branch. For the LCD by day: 0 becomes 52, 20 becomes 37, 45 stays, 60
    // and -1 become 100.
    auto clamp = [](int& v, int zero, int low, int high, int above) {
        unsigned u = static_cast<unsigned>(v);
        v = u == 0                            ? zero
            : u < static_cast<unsigned>(low)  ? low
            : u > static_cast<unsigned>(high) ? above
                                              : v;
    };
    clamp(d.iLCDDayModeBrightness, 52, 37, 52, 100);
    clamp(d.iLCDNightModeBrightness, 37, 22, 37, 37);
    clamp(d.iLEDDayModeBrightness, 90, 40, 100, 100);
    clamp(d.iLEDNightModeBrightness, 35, 10, 40, 40);
}

// The main audio is silent now and fades back to its target after a second.
void CGUI_Quillon::PowerOnAudio() {
    if (!m_pAudioCodec)
        return;
    const AppConfigData& data = m_pAppConfig->GetData();
    // The first power-on brings up the codec: it is muted and its main volume set to 0 before the
    // amplifier's mute is lifted.
    if (!m_pAudioCodec->IsInitialised()) {
        NKDbgPrintfW(u"MSG:[%s]: => IniCodec \r\n", u"CGUI_Quillon::PowerOn");
        m_pAudioCodec->IniCodec();
        m_pAudioCodec->MuteCodec(1);
        m_pAudioCodec->SetMainVolume(0, TRUE);
        m_pAudioCodec->SetAltVolume(static_cast<int>(data.dwVolGPS), TRUE);
        m_pAudioCodec->MuteAMP(0);
        Sleep(10);
    }
    // While speech is on, only the guidance volume and the mixer are set; the return keeps the
    // main volume's fade from running under the prompt.
    if (m_bSpeechOn) {
        m_pAudioCodec->SetAltVolume(static_cast<int>(data.dwVolGPS), TRUE);
        m_pAudioCodec->SetMixerOn(1, 1);
        return;
    }
    m_pAudioCodec->InitMainVolume(MainVolumeTarget(u"CGUI_Quillon::PowerOn"), 0);
    m_pAudioCodec->DuckAudio(1, 0, 1, 1000, 50);
}

// The stored source decides first, but a phone source counts only while its device is there.
// CarPlay or Android Auto also wins over another stored source if its panel was open before idle
// and the phone is still connected.
void CGUI_Quillon::PowerOnSourceByClass() {
    const AppConfigData& data = m_pAppConfig->GetData();
    DWORD idClass = GET_PANEL_CLASS_ID(data.idCurSRC);
    DWORD idIndex = GET_PANEL_INDEX(data.idCurSRC);
    DWORD beforeIdle = GET_PANEL_CLASS_ID(m_idPanelBeforeIdle);
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::PowerOn]: idCurSRC=0x%x \r\n", data.idCurSRC);
    if (idClass == UI_CLASS_IPOD) {
        // The stored source outlives the device, so a missing iPod ends at the radio.
        if (!m_bIPodConnected) {
            SwitchPage(UI_CLASS_RADIO, 0, 0, 0, nullptr, 0);
            return;
        }
        SwitchPage(UI_CLASS_IPOD, 0, 0, 0, nullptr, 0);
        SwitchAudioSRC(1, 1, 400, 1);
        PressKey(kKeyPlay);
    } else if (idClass == UI_CLASS_CARPLAY) {
        SwitchPage(m_bCarPlaySession ? UI_CLASS_CARPLAY : UI_CLASS_RADIO, m_bCarPlaySession ? -1 : 0, 0, 0,
                   nullptr, 0);
        if (m_bCarPlaySession)
            SwitchAudioSRC(1, 1, 400, 1);
    } else if (m_bCarPlaySession && beforeIdle == UI_CLASS_CARPLAY) {
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0, nullptr, 0);
        PressKey(kKeyPlay);
    } else if (idClass == UI_CLASS_ANDROIDAUTO) {
        SwitchPage(m_bAndroidAutoConnected ? UI_CLASS_ANDROIDAUTO : 1, -1, 0, 0, nullptr, 0);
    } else if (m_bAndroidAutoConnected && beforeIdle == UI_CLASS_ANDROIDAUTO) {
        SwitchPage(UI_CLASS_ANDROIDAUTO, -1, 0, 0, nullptr, 0);
        PressKey(kKeyPlay);
    } else if (idClass == 0 || idClass >= 27) {
        // A class of 0, or of 27 and above, is not used as a page; a fixed one is opened instead.
        SwitchPage(1, -1, 1, 0, nullptr, 0);
    } else {
        SwitchPage(static_cast<int>(idClass), static_cast<int>(idIndex), 0, 0, nullptr, 0);
    }
}

// A power-on after start-up: the screen and the source, the media volume's range, the mute.
void CGUI_Quillon::PowerOnSource() {
    AppConfigData& data = m_pAppConfig->GetData();
    // During an operation OnCarPlayArrived only stores its tick. A phone that came less than 3000
    // ms ago is taken up here, ahead of navigation and the stored source.
    if (m_bCarPlaySession && GetTickCount() - m_dwCarPlayArrivedTick < 3000) {
        NKDbgPrintfW(u"MSG: [CGUI_Quillon::PowerOn]: Auto Start carplay \r\n");
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0, nullptr, 0);
        SwitchMediaClassSRC(0xeffff, 0);
        SwitchAudioSRC(1, 1, 400, 1);
    } else if (m_bAutoStartNavi) {
        NKDbgPrintfW(u"MSG: [CGUI_Quillon::PowerOn]: Auto Start Navi \r\n");
        SwitchPage(UI_CLASS_APP, 0, 0, 0, nullptr, 0);
        if (GET_PANEL_CLASS_ID(data.idCurSRC) == UI_CLASS_CARPLAY)
            SwitchAudioSRC(1, 1, 400, 1);
        else
            PressKey(kKeyPlay);
    } else {
        PowerOnSourceByClass();
    }
    // The settings value itself is changed: 0 becomes 5, 12 stays, 30 becomes 20.
    data.dwVolMedia = std::clamp<DWORD>(data.dwVolMedia, 5, 20);
    // The restore flag is set on the way into idle and used up once below. Without it, a leftover
    // manual mute is cleared.
    if (!m_bRestoreMuteOnPowerOn) {
        m_bManualMute = 0;
        return;
    }
    m_bManualMute = 1;
    ShowVolumeBar(TRUE, 5000);
    if (m_pSmartBarVolume) {
        m_pSmartBarVolume->SetMute(1);
        m_pSmartBarVolume->SetVolume(0, 0);
    }
    m_bRestoreMuteOnPowerOn = 0;
    SetTimer(m_hWnd, TIMER_MUTE_INDICATOR, TIMER_MUTE_CHECK_MS, nullptr);
}

// Needs m_pAppConfig, which is used unchecked from the first step on. The state is stored early,
// so the steps after it already run as powered on.
void CGUI_Quillon::PowerOn() {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::PowerOn] m_bOpenSRC:%d m_bManualPowerOn:%d\r\n", m_bOpenSRC,
                 m_bManualPowerOn);
    m_idPowerState = kOn;
    m_dwPowerStateTick = GetTickCount();
    // Comes before ScreenOn, which takes its level from these settings.
    ClampBrightness();
    PowerOnAudio();
    if (m_bOpenSRC && m_bManualPowerOn)
        PowerOnSource();
    EnableGpsThread(TRUE);
    Invalidate();
    if (m_pLED) {
        NKDbgPrintfW(u"MSG:[PowerOn]: SetLedState LED_POWERON.\r\n");
        m_pLED->SetLedState(1);
    }
    // Usually the first phase has already lit the screen; this covers a power-on that finds it
    // still dark, except in reverse.
    if (!m_bOnReverseMode && m_bBacklightOff)
        ScreenOn();
    OnSwitchAudioSRC(m_idCurAudioSRC, 1);
    SetTimer(m_hWnd, TIMER_MUTE_STATUS_CHECK, TIMER_MUTE_CHECK_MS, nullptr);
    const AppConfigData& data = m_pAppConfig->GetData();
    // A guidance volume of 0 turns navigation speech off; otherwise it is turned on only if the
    // settings ask for it and it is not on yet.
    if (data.dwVolGPS == 0)
        EnableNaviSpeech(0, 1);
    else if (!IsNaviSpeechEnabled() && data.idNaviSpeechConfig == 1)
        EnableNaviSpeech(1, 1);
    PowerOnNightMode();
}

void CGUI_Quillon::DoPowerIdle() {
    m_idCurAudioSRC = kAudioNone;
    if (m_pCommander)
        m_pCommander->SendCmd(1, kIdle, FALSE);
}

void CGUI_Quillon::PowerIdle() {
    m_idPowerState = kIdle;
    m_dwPowerStateTick = GetTickCount();
    if (m_pLED) {
        m_pLED->SetLedParam(0, 0);
        m_pLED->SetLedState(2);
        UpdateLedSettings();
    }
    if (m_bSpeechOn)
        OnSpeechTerminate();
    const AppConfigData& data = m_pAppConfig->GetData();
    // Three cases: reverse keeps the full level for the camera, an idle screen caps it at 28 (52
    // becomes 28, 20 stays), and without one the light goes out. m_bBacklightOff must follow each,
    // because ScreenOn does nothing when it is 0.
    if (m_bOnReverseMode) {
        SetBacklightLevel(static_cast<int>(data.dwBacklight), TRUE, TRUE);
        m_bBacklightOff = 0;
    } else if (data.dwIdleScreen) {
        SetBacklightLevel(static_cast<int>(std::min<DWORD>(data.dwBacklight, 28)), TRUE, TRUE);
        m_bBacklightOff = 0;
        SwitchPage(UI_CLASS_IDLE, 0, 0, static_cast<int>(data.dwIdleScreen), nullptr, 0);
    } else {
        SetBacklightLevel(0, TRUE, TRUE);
        m_bBacklightOff = 1;
        Sleep(50);
    }
    DoPowerIdle();
}

void CGUI_Quillon::DoPowerOff() {
    m_idCurAudioSRC = kAudioNone;
    if (m_pCommander)
        m_pCommander->SendCmd(1, kOff, FALSE);
}

void CGUI_Quillon::PowerOff() {
    m_dwPowerStateTick = GetTickCount();
    PrepareForPowerDown();
    if (m_bSpeechOn)
        OnSpeechTerminate();
    m_idPowerState = kOff;
    SetBacklightLevel(0, TRUE, TRUE);
    m_bBacklightOff = 1;
    DoPowerOff();
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::PowerOff] finish\r\n");
    // Blocks the caller for three seconds after the command has gone out, so the closing steps of
    // OnSystemPowerState wait as well.
    Sleep(3000);
}

// The part shared by the resets. The caller chooses the recorded state, which need not be the
// command it sends afterwards.
void CGUI_Quillon::ResetCommon(DWORD idState, const WCHAR* pszLedLog, const WCHAR* pszMethod) {
    m_idPowerState = idState;
    m_dwPowerStateTick = GetTickCount();
    PrepareForPowerDown();
    ShowResetLogo();
    if (m_pLED) {
        NKDbgPrintfW(pszLedLog, pszMethod);
        m_pLED->SetLedParam(0, 0);
    }
}

// Unlike the soft reset, this leaves the backlight on, so the logo stays visible.
void CGUI_Quillon::PowerHardReset() {
    ResetCommon(kHardReset, u"MSG:[%s] SetLedParam(0) 4\r\n", u"CGUI_Quillon::PowerHardReset");
    if (m_pCommander)
        m_pCommander->SendCmd(1, kHardReset, FALSE);
}

void CGUI_Quillon::DoPowerSoftReset() {
    m_idCurAudioSRC = kAudioNone;
    SetBacklightLevel(0, TRUE, TRUE);
    m_bBacklightOff = 1;
    if (m_pCommander)
        m_pCommander->SendCmd(1, kSoftReset, FALSE);
}

void CGUI_Quillon::PowerSoftReset() {
    ResetCommon(kSoftReset, u"MSG:[%s] SetLedParam(0) 5\r\n", u"CGUI_Quillon::PowerSoftReset");
    DoPowerSoftReset();
}

void CGUI_Quillon::DoPowerSoftRestart() {
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::DoPowerSoftRestart]\r\n");
    m_idCurAudioSRC = kAudioNone;
    SetBacklightLevel(0, TRUE, TRUE);
    m_bBacklightOff = 1;
    if (m_pCommander)
        m_pCommander->SendCmd(1, kSoftRestart, FALSE);
}

void CGUI_Quillon::PowerSoftRestart() {
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::PowerSoftRestart]\r\n");
    // Records kSoftReset while the commander receives kSoftRestart, so m_idPowerState does not
    // tell the two apart.
    ResetCommon(kSoftReset, u"MSG:[%s] SetLedParam(0) 5\r\n", u"CGUI_Quillon::PowerSoftRestart");
    DoPowerSoftRestart();
}

// Darkens the display only; m_idPowerState and the sound are untouched.
void CGUI_Quillon::ScreenOff() {
    m_dwScreenTick = GetTickCount();
    m_bScreenOn = 0;
    SetBacklightLevel(0, TRUE, TRUE);
    m_bBacklightOff = 1;
}

void CGUI_Quillon::ScreenOn() {
    m_dwScreenTick = GetTickCount();
    m_bScreenOn = 1;
    // The tick and flag above are updated even when the light is already on; the level is set only
    // after a real dark phase.
    if (!m_bBacklightOff || !m_pAppConfig)
        return;
    AppConfigData& data = m_pAppConfig->GetData();
    // By night the level is at most 37 (50 becomes 37, 30 stays), by day at least 22 (10 becomes
    // 22). It is stored in dwBacklight, which PowerIdle later reads.
    BOOL bNight = m_iScrnBrightness == 1;
    int level =
        bNight ? std::min(data.iLCDNightModeBrightness, 37) : std::max(data.iLCDDayModeBrightness, 22);
    data.dwBacklight = static_cast<DWORD>(level);
    SetBacklightLevel(level, !bNight, TRUE);
    m_bBacklightOff = 0;
}
