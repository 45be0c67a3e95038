// The UI window's timers, and the screen area the shown smart bars cover.
#include <algorithm>

#include "base/ScreenMetrics.h"
#include "GUI_Quillon.h"
#include "home/SmartBar.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "projection/PanelCarPlay.h"
#include "radio/PanelRadioWrapper.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/PanelVehicleInfoWrapper.h"
#include "WinMain.h"

namespace {

// A screen coordinate as a fraction of 255 of the screen's extent.
DWORD ScaleToByte(int value, int extent) {
    // Zero or negative input ends here, so the unsigned casts below cannot turn a negative
    // coordinate into a huge value, and an extent of 0 never becomes a divisor.
    if (value <= 0 || extent <= 0)
        return 0;
    // Integer division rounds down: 400 of 800 gives 102000 / 800 = 127. A bar reaching past the
    // edge is capped, so 900 of 800 gives 255 instead of 286.
    return std::min<DWORD>(static_cast<DWORD>(value) * 255u / static_cast<DWORD>(extent), 255u);
}

} // namespace

void CGUI_Quillon::OnTimer(UINT_PTR idTimer) {
    // Panel timers get the first look; TRUE means the id was theirs, even if the panel it serves
    // does not exist.
    if (OnPanelTimer(idTimer))
        return;
    switch (idTimer) {
    case TIMER_DAY_NIGHT_THEME:
        OnUpdateDayNightTheme();
        break;
    case TIMER_CARPLAY_REQUEST_SCREEN:
        AutoRequestCarPlayScreen();
        break;
    case TIMER_CARPLAY_SERVICE:
        OnCarPlayServiceStart();
        break;
    case TIMER_CARPLAY_SWITCH_SCREEN:
        AutoSwitchCarPlayScreen();
        break;
    case TIMER_SPEECH_TERMINATE:
        OnSpeechTerminate();
        break;
    case TIMER_AUTO_OPEN_SRC:
        OnAutoOpenSrc();
        break;
    case TIMER_LOAD_MODULES:
        OnLoadModules();
        break;
    case TIMER_VOLUME_FADE:
        OnVolumeFadeTimer();
        break;
    case TIMER_DEVICE_REFRESH:
        OnTimerDeviceRefresh();
        break;
    case TIMER_REVERSE_SIGNAL:
        OnReverseSignalTimer();
        break;
    case TIMER_APP_PAGE:
        // Killed first, which makes the timer one-shot; left running, it would pull the user back
        // to the application page at every period. During a CarPlay session the timer still ends,
        // but the switch is dropped for good.
        KillTimer(g_hUIWnd, TIMER_APP_PAGE);
        if (!m_bCarPlaySession)
            SwitchPage(UI_CLASS_APP, 0, 0, 0, nullptr, 0);
        break;
    case TIMER_REARVIEW_PRE_DONE:
        OnRearViewPreDoneTimerProc();
        break;
    case TIMER_REARVIEW_DONE:
        OnRearViewDoneTimerProc();
        break;
    case TIMER_AUDIO_DUCK:
        OnDuckTimer();
        break;
    case TIMER_POWER_OPERATION_READY:
        OnSystemPowerOperationReady();
        break;
    case TIMER_RELEASE_SPEECH:
        OnTimerReleaseSpeech();
        break;
    case TIMER_MUTE_STATUS_CHECK:
        OnTimerMuteStatusAutoCheck();
        break;
    case TIMER_MUTE_INDICATOR:
        OnTimerMuteIndicator();
        break;
    default:
        break;
    }
}

// The timers that panels start for their own work.
BOOL CGUI_Quillon::OnPanelTimer(UINT_PTR idTimer) {
    // Looked up afresh at each tick, since a panel may be absent when its timer fires; the cases
    // below then do nothing but still report the id as handled.
    auto* carplay = PanelOf<CPanelCarPlay>(kCarPlayPanelId);
    auto* radio = PanelOf<CPanelRadioWrapper>(kRadioWrapperId);
    switch (idTimer) {
    case TIMER_CARPLAY_QUIT_SIRI:
        if (carplay)
            carplay->AutoQuitSiri();
        break;
    case TIMER_CARPLAY_AUTO_SOURCE:
        if (carplay)
            carplay->OnAutoSourceTimer();
        break;
    case TIMER_CARPLAY_NATIVE_UI:
        if (carplay)
            carplay->AutoSwitchNativeUI();
        // Outside the null check on purpose of the flow: the timer must stop even when there is no
        // panel to switch.
        KillTimer(g_hUIWnd, TIMER_CARPLAY_NATIVE_UI);
        break;
    case TIMER_VEHICLE_INFO:
        if (auto* vehicle = PanelOf<CPanelVehicleInfoWrapper>(kVehicleWrapperId))
            vehicle->OnTimerProc(idTimer, nullptr);
        break;
    case TIMER_RADIO_PLAY_INFO:
        if (radio)
            radio->UpdateRadioPlayInfo();
        break;
    case TIMER_RADIO_MONITOR_TA:
        if (radio)
            radio->OnRadioMonitorTA(0);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// Tells the touch driver which part of the screen the shown bars cover, as left, top, right and
// bottom in 255ths of the screen.
DWORD CGUI_Quillon::SmartBarArea() const {
    // Marks that a first shown bar has been taken. Without it the minimum would be taken against
    // the initial zeros, and left and top would stay 0 for a bar at the bottom of the screen.
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const CSmartBar* bar : m_listSmartBar) {
        if (!bar->IsShown())
            continue;
        int barRight = bar->GetLeft() + bar->GetWidth(), barBottom = bar->GetTop() + bar->GetHeight();
        left = any ? std::min(left, bar->GetLeft()) : bar->GetLeft();
        top = any ? std::min(top, bar->GetTop()) : bar->GetTop();
        right = any ? std::max(right, barRight) : barRight;
        bottom = any ? std::max(bottom, barBottom) : barBottom;
        any = true;
    }
    // Each part is at most 255, so none spills into its neighbour. On an 800 by 480 screen, a bar
    // from (0, 360) to (800, 480) gives 0, 191, 255, 255, or 0x00BFFFFF. With no bar shown the
    // result is 0.
    return ScaleToByte(left, ScreenWidth) << 24 | ScaleToByte(top, ScreenHeight) << 16 |
           ScaleToByte(right, ScreenWidth) << 8 | ScaleToByte(bottom, ScreenHeight);
}

void CGUI_Quillon::OnSmartBarShown(WPARAM wParam, LPARAM lParam) {
    if (g_hTouchEnableGfxEvent) {
        // The data goes in before the event is signalled, so that a thread woken by it reads the
        // new area and not the previous one.
        SetEventData(g_hTouchEnableGfxEvent, SmartBarArea());
        SetEvent(g_hTouchEnableGfxEvent);
    }
    // The drop bar stands in for the media bar on the application page.
    if (!m_pCurPanel || wParam != SMARTBAR_MEDIA)
        return;
    // On the application page the drop bar is the inverse of the media bar. On other pages it is
    // only hidden when the media bar appears, and nothing here brings it back.
    if (GET_PANEL_CLASS_ID(m_pCurPanel->GetID()) == UI_CLASS_APP)
        PostMessage(g_hUIWnd, WM_MSG_SMARTBAR_SHOW, SMARTBAR_DROP, lParam ? 0 : 1);
    else if (lParam)
        PostMessage(g_hUIWnd, WM_MSG_SMARTBAR_SHOW, SMARTBAR_DROP, 0);
}
