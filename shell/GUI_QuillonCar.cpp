// The MCU items that follow the car: parking brake, reverse gear, AUX, the steering angle, the radio
// display, the screen brightness with day and night and the LED strip, and the MCU's keys.
#include <algorithm>

#include "base/IntegerMath.h"
#include "GUI_Quillon.h"
#include "home/PanelHome.h"
#include "media/PanelImageMain.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/CarplayAdapter.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PanelCarPlay.h"
#include "settings/PanelSettingWrapper.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/BacklightLevel.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/LED.h"
#include "vehicle/McuStateItems.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr int kNight = 1;
constexpr DWORD kPictureViewerId = 0x110000;
constexpr UINT kAuxWidget = 76;
constexpr UINT kWidgetPlugState = 16;

} // namespace

extern BOOL g_bOnMCUPackageDone;

// The parking brake and keys are posted to the window and handled later; the other items are
// handled within this call.
void CGUI_Quillon::OnMCUCarItem(CCommanderEx*, DWORD item, BYTE value) {
    switch (item) {
    case MCU_PARKING_BRAKE:
        PostMessage(m_hWnd, WM_MSG_PARKING_BRAKE, value, 0);
        break;
    case MCU_REVERSE_STATE:
        OnMCUReverseItem(value);
        break;
    case MCU_AUX_IN_DETECT:
        OnMCUAuxIn(value);
        break;
    // The low byte is only merged in; the high byte completes the angle and signals it. From
    // 0x0134, low 0x56 gives 0x0156, then high 0x02 gives 0x0256. The low byte therefore has to
    // arrive first for the event to carry a matching pair.
    case MCU_STEER_ANGLE_LOW:
        m_wSteerAngle = static_cast<WORD>((m_wSteerAngle & 0xFF00) | value);
        break;
    case MCU_STEER_ANGLE_HIGH:
        m_wSteerAngle = static_cast<WORD>((value << 8) | (m_wSteerAngle & 0xFF));
        // The camera's guide lines follow the wheel only while reversing.
        if (m_bOnReverseMode && m_hTrackAngleEvent && m_hTrackAngleEvent != INVALID_HANDLE_VALUE) {
            // The data is attached before the event is set, so a woken waiter reads the new angle.
            SetEventData(m_hTrackAngleEvent, m_wSteerAngle);
            SetEvent(m_hTrackAngleEvent);
        }
        break;
    case MCU_BAND:
    case MCU_PRESET:
    case MCU_FREQ_LOW:
        // The items are not stored here; a redraw is requested only when a radio page is showing
        // and rendering is not busy.
        if (!IsRenderBusy() && m_pCurPanel && GET_PANEL_CLASS_ID(m_pCurPanel->GetID()) == UI_CLASS_RADIO)
            Invalidate();
        break;
    case MCU_SCREEN_BRIGHTNESS:
        OnMCUScreenBrightness(value);
        break;
    case MCU_KEY:
        PostMessage(m_hWnd, WM_MSG_MCU_KEY, value, 0);
        break;
    default:
        break;
    }
}

void CGUI_Quillon::OnMCUReverseItem(BYTE value) {
    // Acts only when MCU reverse commands are enabled, the MCU package is done and the state
    // differs from the one already signalled. A repeated report is just logged.
    if (m_bReverseMCUCmd && g_bOnMCUPackageDone && static_cast<BOOL>(value) != m_bReverseSignaled) {
        NKDbgPrintfW(u">>MCU_REVERSE_STATE: ++\r\n");
        OnRearViewPrepare(value);
        // Preparation happens now; the rest is left to this timer, 800 ms later.
        SetTimer(m_hWnd, TIMER_REARVIEW_DONE, 800, nullptr);
        NKDbgPrintfW(u">>MCU_REVERSE_STATE: --\r\n");
        return;
    }
    NKDbgPrintfW(u">>MCU_REVERSE_STATE:%d Skip!!! m_bReverseMCUCmd:%d bOnMCUPackageDone:%d "
                 u"m_bReverseSignaled:%d\r\n",
                 value, m_bReverseMCUCmd, g_bOnMCUPackageDone, m_bReverseSignaled);
}

void CGUI_Quillon::OnMCUAuxIn(BYTE value) {
    // Kept in a member because the home widget is handed its address below.
    m_iAuxState = value;
    NKDbgPrintfW(u"CGUI_Quillon::MCU_AUX_IN_DETECT:%d\r\n", value);
    OperateHomeWidget(kAuxWidget, 0, kWidgetPlugState, &m_iAuxState);
    if (value)
        SwitchPage(UI_CLASS_AUX, -1, 7, 0, nullptr, 0);
    else
        ReturnToPrevPanel(0);
}

// Night is the headlights on: the night backlight and LED levels, and a theme check after a while.
void CGUI_Quillon::ApplyDayNight(BOOL bFromPackage) {
    AppConfigData& data = m_pAppConfig->GetData();
    // Only the value 1 is night, so 2 selects the day levels.
    m_bNightMode = m_iScrnBrightness == kNight;
    // With the backlight off, a plain brightness report leaves the backlight and dwBacklight
    // alone, but the LED level and the panels are still updated. The package path always applies
    // the level and clears m_bBacklightOff.
    if (bFromPackage || !m_bBacklightOff) {
        data.dwBacklight =
            static_cast<DWORD>(m_bNightMode ? data.iLCDNightModeBrightness : data.iLCDDayModeBrightness);
        SetBacklightLevel(static_cast<int>(data.dwBacklight), !m_bNightMode, TRUE);
    }
    data.iLEDBrightnessCurrent = m_bNightMode ? data.iLEDNightModeBrightness : data.iLEDDayModeBrightness;
    NotifyNightMode(m_bNightMode, static_cast<int>(data.dwBacklight));
    UpdateBrightness();
    if (bFromPackage) {
        m_bBacklightOff = 0;
        if (m_bNightMode)
            SetTimer(m_hWnd, TIMER_DAY_NIGHT_THEME, 5000, nullptr);
    }
}

void CGUI_Quillon::ApplyLedVolumeLevel(int volume) {
    // The factor is 7/32, mapping volumes 0 to 32 onto levels 0 to 7. Volume 20 gives 4.375, so 4;
    // volume 40 gives 8.75, which rounds to 9 and is clamped to 7.
    int level = std::clamp(RoundToInt(static_cast<float>(volume) * 0.21875f), 0, 7);
    NKDbgPrintfW(u"MSG:[%s] SetLedParam(%d) 1\r\n", u"CGUI_Quillon::OnMCUCmd", level);
    m_pLED->SetLedParam(0, level);
}

// Night never brightens the strip.
void CGUI_Quillon::ApplyLedBrightness() {
    // The setting is a percentage, so 40 becomes 0.4. At night a strip at 0.3 keeps 0.3, while by
    // day it is set to 0.4.
    float target = static_cast<float>(m_pAppConfig->GetData().iLEDBrightnessCurrent) * 0.01f;
    LedHsv hsv;
    m_pLED->GetLedHSV(&hsv);
    if (!m_bNightMode || hsv.v > target)
        m_pLED->SetLedBrightness(target);
}

void CGUI_Quillon::OnMCUScreenBrightness(BYTE value) {
    // Stored even when the unit is not on, so that PowerOnNightMode can catch up later.
    m_iScrnBrightness = value;
    if (m_idPowerState == kPowerOn) {
        AppConfigData& data = m_pAppConfig->GetData();
        // Zero darkens the screen, counts as day and caps the LED level at 10: 50 becomes 10, 5
        // stays 5. Values above 2 change no levels, but the timer and LED steps below still run.
        if (value == 0) {
            m_bNightMode = 0;
            SetBacklightLevel(0, 0, TRUE);
            m_bBacklightOff = 1;
            data.iLEDBrightnessCurrent = std::min(data.iLEDBrightnessCurrent, 10);
            UpdateBrightness();
        } else if (value == 1 || value == 2) {
            ApplyDayNight(FALSE);
        }
        // Setting the same timer again restarts it, so a burst of changes leads to one theme
        // check, 2 seconds after the last.
        SetTimer(m_hWnd, TIMER_DAY_NIGHT_THEME, 2000, nullptr);
        if (m_pLED) {
            ApplyLedBrightness();
            // A call comes before speech and speech before media. Under manual mute the strip
            // keeps its volume level.
            if (!m_bManualMute)
                ApplyLedVolumeLevel(static_cast<int>(m_bPhoneCallActive ? data.dwVolBluetooth
                                                     : m_bSpeechOn      ? data.dwVolGPS
                                                                        : data.dwVolMedia));
            m_pLED->UpdateLed();
            UpdateLedSettings();
        }
        if (auto* carplay = PanelOf<CPanelCarPlay>(kCarPlayPanelId))
            carplay->SetNightMode(m_bNightMode);
        if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
            aa->SetNightMode(m_bNightMode);
    }
    // Outside the power check, so the adapter is told even when the unit is off; m_bNightMode is
    // then unchanged.
    CCarplayAdapter::GetInstance()->SetNightModeFlag(m_bNightMode);
}

// The package's steps after a power-on: day or night, then the LEDs unless reversing.
void CGUI_Quillon::OnMCUPackagePowerOn() {
    // Must come first: ApplyLedBrightness below reads the night flag and the LED level that this
    // call sets.
    ApplyDayNight(TRUE);
    if (m_pLED && !m_bOnReverseMode) {
        ApplyLedVolumeLevel(m_iNotifiedVolume);
        ApplyLedBrightness();
        UpdateLedSettings();
    }
    if (auto* carplay = PanelOf<CPanelCarPlay>(kCarPlayPanelId))
        carplay->SetNightMode(m_bNightMode);
    if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
        aa->SetNightMode(m_bNightMode);
}

// PowerOn's last step: the headlights as the MCU last reported them.
void CGUI_Quillon::PowerOnNightMode() {
    // Picks up a value that OnMCUScreenBrightness stored while the unit was off. The backlight
    // level is not changed here, only passed on.
    BOOL bNight = m_iScrnBrightness == kNight;
    NKDbgPrintfW(u"MSG:[%s]: nightMode=%d, ScrnBrightness=%d \r\n", u"CGUI_Quillon::PowerOn", bNight,
                 m_iScrnBrightness);
    if (bNight == m_bNightMode)
        return;
    NKDbgPrintfW(u"MSG:[%s]: nightMode changed:%d \r\n", u"CGUI_Quillon::PowerOn", bNight);
    m_bNightMode = bNight;
    NotifyNightMode(bNight, static_cast<int>(m_pAppConfig->GetData().dwBacklight));
    SetTimer(m_hWnd, TIMER_DAY_NIGHT_THEME, 2000, nullptr);
}

void CGUI_Quillon::NotifyNightMode(BOOL bNight, int backlight) {
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->OnHeadlightOn(bNight, backlight);
    if (auto* viewer = PanelOf<CPanelImageMain>(kPictureViewerId))
        viewer->SetNightMode(bNight);
}

void CGUI_Quillon::ChangeTheme(BOOL bNight) {
    NKDbgPrintfW(u"MSG:[%s], bNight=%d \r\n", u"CGUI_Quillon::ChangeTheme", bNight);
    DWORD start = GetTickCount();
    // Recorded whether or not the settings panel exists, so OnUpdateDayNightTheme does not ask for
    // the same theme again.
    m_bNightTheme = bNight;
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->ChangeTheme(bNight);
    NKDbgPrintfW(u"MSG:[%s], bNight=%d, take %d ms \r\n", u"CGUI_Quillon::ChangeTheme", bNight,
                 GetTickCount() - start);
}

// Compares the mode with the theme only when the timer fires, so headlights switched on and off
// again within the delay cause no theme change.
void CGUI_Quillon::OnUpdateDayNightTheme() {
    NKDbgPrintfW(u"MSG:[%s] \r\n", u"CGUI_Quillon::OnUpdateDayNightTheme");
    if (m_bNightMode && !m_bNightTheme)
        ChangeTheme(TRUE);
    else if (!m_bNightMode && m_bNightTheme)
        ChangeTheme(FALSE);
    // Window timers repeat until killed; this makes the check run once per request.
    KillTimer(m_hWnd, TIMER_DAY_NIGHT_THEME);
}
