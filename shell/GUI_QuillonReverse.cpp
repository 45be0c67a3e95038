// Reverse gear: the screen goes dark while the picture source changes, every panel hears of it, the
// media volume drops to at most 7 and the bars go; on release the backlight and volume come back and a
// unit woken only for the camera returns to idle.
#include <algorithm>

#include "GUI_Quillon.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "projection/CarplayAdapter.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/BacklightLevel.h"
#include "vehicle/LED.h"

namespace {

// Two states drive the change: m_bReverseSignaled is what the gear last said, m_bOnReverseMode is
// what has been applied. OnRearViewPrepare records the signal, blanks the screen and gets
// OnReverseModeChange run, either at once or from the signal timer. OnRearViewDone then lights the
// screen again, using the m_iRearViewReturnLevel that the prepare step stored, so it has to come
// after it. A running power operation holds the timer handlers back without stopping their timers.
constexpr DWORD kPowerOn = 1;
constexpr int kNight = 1;
// Serves in two directions: a ceiling on the level noted at night in OnRearViewPrepare, and a
// floor under the camera picture in OnRearViewDone.
constexpr int kCameraMinBacklight = 30;
constexpr int kReverseMaxVolume = 7;
constexpr DWORD kBarHideMs = 5000;

} // namespace

// The level to come back to is taken as reverse begins: a reverse that ends before the backlight
// step (the MCU path's 800 ms) still returns to the screen as it was, dark when it was off.
void CGUI_Quillon::OnRearViewPrepare(BOOL bOn) {
    // A repeated signal must not take the return level again: once OnRearViewDone(TRUE) has
    // cleared m_bBacklightOff, a screen that was dark before reverse would be noted as lit.
    if (bOn == m_bReverseSignaled) {
        NKDbgPrintfW(u"######OnRearViewPrepare bOn[%d] Skip!!!  Do nothing...\r\n", bOn);
        return;
    }
    NKDbgPrintfW(u"######OnRearViewPrepare %d\r\n", bOn);
    if (bOn) {
        const AppConfigData& data = m_pAppConfig->GetData();
        int backlight = static_cast<int>(data.dwBacklight);
        // With dwBacklight at 80 this gives 0 when the backlight was off, min(80, 30) = 30 at
        // night and 80 otherwise. OnRearViewDone reads 0 as a screen that goes dark again.
        m_iRearViewReturnLevel = m_bBacklightOff               ? 0
                                 : m_iScrnBrightness == kNight ? std::min(backlight, kCameraMinBacklight)
                                                               : backlight;
    }
    m_bReverseSignaled = bOn;
    SetBacklightLevel(0, 1, TRUE);
    // Engaging takes effect at once unless a power operation is running. A release goes through
    // the timer, which applies whatever m_bReverseSignaled holds when it fires.
    if (bOn && !m_bPowerOperating) {
        OnReverseModeChange(bOn);
        return;
    }
    NKDbgPrintfW(u"MSG:OnRearViewPrepare: SetTimer TIMER_REVERSE_SIGNAL\r\n");
    SetTimer(m_hWnd, TIMER_REVERSE_SIGNAL, TIMER_REVERSE_SIGNAL_MS, nullptr);
}

void CGUI_Quillon::OnReverseSignalTimer() {
    // Returning without KillTimer leaves the timer running, so the change is tried again on the
    // next tick until the power operation is over.
    if (m_bPowerOperating)
        return;
    OnReverseModeChange(m_bReverseSignaled);
    KillTimer(m_hWnd, TIMER_REVERSE_SIGNAL);
}

void CGUI_Quillon::OnReverseModeChange(BOOL bReverse) {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnReverseModeChange]: bReverse:%d m_bManualMute:%d\r\n", bReverse,
                 m_bManualMute);
    m_bOnReverseMode = bReverse;
    // The OR latches the flag: a release passes 0 and leaves it set.
    m_bFrameAfterReverseDue |= bReverse;
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnReverseModeChange(bReverse);
    OnRearCameraChange(bReverse);
    if (bReverse) {
        if (m_pSmartBarVolume && m_pSmartBarVolume->IsShown())
            m_pSmartBarVolume->Show(FALSE, kBarHideMs);
        if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown())
            m_pSmartBarMedia->Show(FALSE, kBarHideMs);
    } else if (m_bManualMute && m_pSmartBarVolume) {
        m_pSmartBarVolume->Show(TRUE, kBarHideMs);
    }
    const AppConfigData& data = m_pAppConfig->GetData();
    // During a call or speech the audible volume is not the media volume, so the branches below
    // leave SetVolume alone.
    BOOL bMainAudio = !m_bPhoneCallActive && !m_bSpeechOn;
    if (m_bManualPowerOn && m_bOpenSRC) {
        int media = static_cast<int>(data.dwVolMedia);
        // With dwVolMedia at 20 reverse plays at min(20, 7) = 7, and with 5 it stays at 5. The
        // release takes dwVolMedia afresh, while m_iVolumeCurrent holds the full 20 throughout.
        // Under manual mute nothing is set on entry, and the release sets 0.
        if (!m_bManualMute && bReverse) {
            m_iVolumeCurrent = media;
            if (bMainAudio)
                SetVolume(std::min(media, kReverseMaxVolume), 1, 0, 0, 1, 1);
        } else if (!m_bManualMute && bMainAudio) {
            SetVolume(media, 1, 0, 0, 1, 1);
        } else if (m_bManualMute && !bReverse && bMainAudio) {
            SetVolume(0, 1, 1, 0, 1, 1);
        }
    }
    if (bReverse && m_idPowerState != kPowerOn && m_pLED)
        m_pLED->SetLedState(1);
    if (!bReverse) {
        if (!m_bManualPowerOn && !m_bPhoneCallActive) {
            NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnReverseModeChange]: =>PowerIdle\r\n");
            PowerIdle();
        }
        // OnAutoOpenSrc sets this flag when the sources became ready during reverse. It is cleared
        // before the opening, so one deferral gives at most one AutoOpenSRC.
        if (m_bOpenSRCAfterReverse) {
            m_bOpenSRCAfterReverse = 0;
            if (!m_bPhoneCallActive)
                AutoOpenSRC();
        }
    }
    CCarplayAdapter::GetInstance()->SetReverseMode(m_bOnReverseMode);
}

void CGUI_Quillon::OnRearViewDone(BOOL bOn, DWORD dwSleepMs) {
    NKDbgPrintfW(u"######OnRearViewDone: bOn:%d, timeout:%d m_iScrnBrightness:%d\r\n", bOn, dwSleepMs,
                 m_iScrnBrightness);
    // The wait blocks the calling thread; the timer path passes 0 and goes straight on.
    if (dwSleepMs) {
        Sleep(dwSleepMs);
        NKDbgPrintfW(bOn ? u"######OnRearViewDone: true Sleep:%d\r\n"
                         : u"######OnRearViewDone: false Sleep:%d\r\n",
                     dwSleepMs);
    }
    const AppConfigData& data = m_pAppConfig->GetData();
    int backlight = static_cast<int>(data.dwBacklight);
    if (bOn) {
        // The camera picture shows at 30 at least.
        SetBacklightLevel(std::max(backlight, kCameraMinBacklight), 1, TRUE);
        // The camera lights a screen that was off too, so from here only m_iRearViewReturnLevel
        // still tells that it was dark.
        m_bBacklightOff = 0;
        return;
    }
    // A noted level of 0 turns the screen off again, except during a call. In the other cases it
    // is lit only with the unit powered on; otherwise it stays at the 0 set by OnRearViewPrepare
    // and m_bBacklightOff is untouched.
    if (m_iRearViewReturnLevel == 0 && !m_bPhoneCallActive) {
        SetBacklightLevel(0, 1, TRUE);
        m_bBacklightOff = 1;
    } else if (m_idPowerState == kPowerOn) {
        SetBacklightLevel(backlight, 1, TRUE);
        m_bBacklightOff = 0;
    }
}

void CGUI_Quillon::OnRearViewDoneTimerProc() {
    NKDbgPrintfW(u"######OnRearViewDoneTimerProc######\r\n");
    if (m_bPowerOperating)
        return;
    // m_bReverseMCUCmd is tested when the timer fires, so clearing it during the 500 ms calls the
    // step off. The timer is killed either way and runs the step once.
    if (m_bReverseMCUCmd)
        OnRearViewDone(m_bReverseSignaled, 0);
    else
        NKDbgPrintfW(u"######OnRearViewDoneTimerProc ### m_bReverseMCUCmd=FALSE ### do nothing\r\n");
    KillTimer(m_hWnd, TIMER_REARVIEW_DONE);
}

void CGUI_Quillon::OnRearViewPreDoneTimerProc() {
    NKDbgPrintfW(u"######OnRearViewPreDoneTimerProc######\r\n");
    if (m_bPowerOperating)
        return;
    OnRearViewPrepare(m_bReverseSignaled);
    KillTimer(m_hWnd, TIMER_REARVIEW_PRE_DONE);
    // The 500 ms timer leads to OnRearViewDoneTimerProc, which sets the light.
    if (m_bReverseMCUCmd)
        SetTimer(m_hWnd, TIMER_REARVIEW_DONE, 500, nullptr);
    else
        NKDbgPrintfW(u"######OnRearViewPreDoneTimerProc ### m_bReverseMCUCmd=FALSE ### do nothing\r\n");
}
