// The MCU's state as the controller takes it: routing, the full-state package, the power, volume and
// mute items, and the steps after each package. The items that follow the car are GUI_QuillonCar.cpp's.
#include <algorithm>

#include "GUI_Quillon.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/LED.h"
#include "vehicle/McuStateItems.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr DWORD kPowerOff = 0;
constexpr DWORD kPowerIdle = 3;
constexpr DWORD kMcuUpdatePanelId = 0x220000;

// The last power-state item acted on.
BYTE g_byLastPowerItem = 0xFF;

} // namespace

// Set by the first package and never cleared: reverse reports count only after it.
BOOL g_bOnMCUPackageDone = FALSE;

// The high word of wParam is the kind: 0 is a full package, 1 a single item whose number is in the
// low word. Other kinds change nothing here and only reach the panels. lParam carries the link
// object that the values are read from.
void CGUI_Quillon::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    // While the MCU is being updated its commands go to the update panel alone, so power, volume
    // and mute state here stay as they were.
    if (m_bMCUUpdating) {
        if (CPanelGL* update = FindPanel(kMcuUpdatePanelId))
            update->OnMCUCmd(wParam, lParam);
        return;
    }
    auto* link = reinterpret_cast<CCommanderEx*>(lParam);
    if (m_bShutdownPrepared || !link)
        return;
    DWORD kind = HIWORD(wParam);
    if (kind == 0)
        OnMCUPackage(link);
    else if (kind == 1)
        OnMCUItem(link, LOWORD(wParam));
    // The panels are told after the controller has taken the new values, so a panel that asks the
    // controller sees the new state.
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnMCUCmd(wParam, lParam);
    // Comes last because it can power the unit on, judging by the power state the package has just
    // stored.
    if (kind == 0)
        OnMCUConnected();
}

// The package's volume is replaced by the stored volume of the audio that is active.
void CGUI_Quillon::OnMCUPackage(CCommanderEx* pLink) {
    g_bOnMCUPackageDone = TRUE;
    m_idPowerState = pLink->GetItem(MCU_POWER_STATE);
    m_bOnReverseMode = m_bReverseSignaled = pLink->GetItem(MCU_REVERSE_STATE);
    BYTE parking = pLink->GetItem(MCU_PARKING_BRAKE);
    m_iNotifiedVolume = pLink->GetItem(MCU_MAIN_VOLUME);
    m_dwMuteMode = pLink->GetItem(MCU_MUTE_MODE);
    m_dwVolumeDisplay = pLink->GetItem(MCU_MUTE_INDICATOR);
    m_bOnHWMute = pLink->GetItem(MCU_HW_MUTE) == 1;
    m_iScrnBrightness = pLink->GetItem(MCU_SCREEN_BRIGHTNESS);
    m_iAuxState = pLink->GetItem(MCU_AUX_IN_DETECT);
    // Brightness value 1 doubles as the night mode signal.
    m_bNightMode = m_iScrnBrightness == 1;
    if (m_pSmartBarVolume)
        m_pSmartBarVolume->SetMuteState(m_dwVolumeDisplay);
    AppConfigData& data = m_pAppConfig->GetData();
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::package] m_idPowerState[%d] m_bOnReverseMode[%d], "
                 u"iPowerStatusBeforeACCOff[%d]\r\n",
                 m_idPowerState, m_bOnReverseMode, data.iPowerStatusBeforeACCOff);
    NKDbgPrintfW(u"MSG: [CGUI_Quillon::package] m_iScrnBrightness[%d] m_bOnHWMute[%d]\r\n", m_iScrnBrightness,
                 m_bOnHWMute);
    PostMessage(m_hWnd, WM_MSG_PARKING_BRAKE, parking, 0);
    // Reported volumes are capped at 32 before they can become the stored media volume: a report
    // of 40 counts as 32.
    m_iNotifiedVolume = std::min(m_iNotifiedVolume, 32);
    // A stored media volume of 0 takes the reported one, which may be as high as 32. A non-zero
    // one is kept but held to 20, so 25 becomes 20 and 12 stays 12.
    if (data.dwVolMedia == 0)
        data.dwVolMedia = static_cast<DWORD>(m_iNotifiedVolume);
    else
        data.dwVolMedia = std::min<DWORD>(data.dwVolMedia, 20);
    m_iBaseGPSVolume = static_cast<int>(data.dwVolGPS);
    m_iBaseBTVolume = static_cast<int>(data.dwVolBluetooth);
    m_iBaseMediaVolume = static_cast<int>(data.dwVolMedia);
    // A phone call outranks speech, and speech outranks media. With a call and speech both active,
    // the Bluetooth volume is used.
    DWORD active = m_bPhoneCallActive ? data.dwVolBluetooth : m_bSpeechOn ? data.dwVolGPS : data.dwVolMedia;
    m_iNotifiedVolume = m_iBaseVolume = m_iVolumeCurrent = m_iVolumeTarget = static_cast<int>(active);
    if (m_pStatusBar) {
        m_pStatusBar->SetVolume(m_iNotifiedVolume);
        m_pStatusBar->SetMuteState(static_cast<int>(m_dwVolumeDisplay));
    }
    m_bManualPowerOn = m_idPowerState == kPowerOn;
    // Any state but 0 and 3 powers the unit on, so 2 does too, although m_bManualPowerOn is set
    // only for 1.
    if (m_idPowerState != kPowerOff && m_idPowerState != kPowerIdle) {
        PowerOn();
        // A hardware mute is applied through the mute key's path, and only after PowerOn.
        if (m_bOnHWMute)
            OnMuteKey(TRUE);
        OnMCUPackagePowerOn();
        return;
    }
    // The MCU says off or idle here, but a saved status of 0 outranks it: the MCU is told to
    // switch on and the unit starts. With any other saved status the unit goes idle, unless the
    // car is in reverse, when neither is done.
    if (data.iPowerStatusBeforeACCOff == 0) {
        NKDbgPrintfW(
            u"MSG: [CGUI_Quillon::OnMCUCmd]: MCU and ARM power status is different, use ARM settings "
            u"and do POWER ON\r\n");
        if (m_pCommander)
            m_pCommander->SendCmd(1, 1, FALSE);
        PowerOnOperatingStart();
    } else if (!m_bOnReverseMode) {
        PowerIdle();
    }
}

// Runs after each full package, not just the first, so the stored delays are sent again every
// time.
void CGUI_Quillon::OnMCUConnected() {
    m_bMCUConnected = 1;
    NKDbgPrintfW(u"==>connect MCU succeed!\r\n");
    // A running CarPlay session also overrides an MCU state other than on.
    if (m_bCarPlaySession && m_idPowerState != kPowerOn) {
        NKDbgPrintfW(u"==>MCU package received, carplay connect, power on\r\n");
        PowerOnOperatingStart();
        ActivateRenderLogo(0);
    }
    if (!m_pCommander)
        return;
    const AppConfigData& data = m_pAppConfig->GetData();
    // Only the low byte of the delay is sent, so stored values must stay within 0 to 255; 300
    // would go out as 44. The log line prints the whole value.
    m_pCommander->SendCmd(94, static_cast<BYTE>(data.dwRearViewDelay & 0xFF), FALSE);
    NKDbgPrintfW(u"APP:MSG:GUI:initialize: _ARM_SET_REARVIEW_DELAY: %d \r\n", data.dwRearViewDelay);
    m_pCommander->SendCmd(97, static_cast<BYTE>(data.dwPowerOffDelay & 0xFF), FALSE);
    NKDbgPrintfW(u"APP:MSG:GUI:initialize: _ARM_SET_POWEROFF_DELAY: %d \r\n", data.dwPowerOffDelay);
}

// The message names only the item; its value is read from the link now. Items without a case here
// go to OnMCUCarItem.
void CGUI_Quillon::OnMCUItem(CCommanderEx* pLink, DWORD item) {
    BYTE value = pLink->GetItem(static_cast<int>(item));
    switch (item) {
    case MCU_POWER_STATE:
        OnMCUPowerItem(value);
        break;
    case MCU_MAIN_VOLUME:
    case MCU_ALT_VOLUME:
        OnMCUVolumeItem(pLink, item);
        break;
    case MCU_MUTE_INDICATOR:
        // Despite its name this field holds the mute state that the status bar and the volume bar
        // show.
        m_dwVolumeDisplay = value;
        if (m_pStatusBar)
            m_pStatusBar->SetMuteState(value);
        if (m_pSmartBarVolume)
            m_pSmartBarVolume->SetMuteState(value);
        break;
    case MCU_MUTE_MODE:
        m_dwMuteMode = value;
        NKDbgPrintfW(u"### MCU_MUTE_MODE %d###\r\n", value);
        break;
    case MCU_HW_MUTE:
        OnMCUHWMute(value);
        break;
    case MCU_MUTE_STATUS:
        m_bMuteStatus = value != 0;
        NKDbgPrintfW(u"MSG:[%s]: ### m_bMuteStatus:%d ### \r\n", u"CGUI_Quillon::OnMCUCmd", m_bMuteStatus);
        break;
    case MCU_UPDATE_STATUS:
        NKDbgPrintfW(u">>mcu updating: %d\r\n", value);
        // Once set, OnMCUCmd hands the commands that follow to the update panel.
        m_bMCUUpdating = value == 2;
        break;
    default:
        OnMCUCarItem(pLink, item, value);
        break;
    }
}

// Acts on changes only: a repeat of the last item is dropped. The remembered value starts at 0xFF,
// so a first item of 0 to 3 gets through. Full packages set m_idPowerState without touching the
// remembered value.
void CGUI_Quillon::OnMCUPowerItem(BYTE value) {
    if (value == g_byLastPowerItem)
        return;
    g_byLastPowerItem = value;
    if (value == 1 || value == 2 || value == 3) {
        OnSystemPowerState(value);
        return;
    }
    if (value != 0)
        return;
    // Off while idle goes through both power handlers, the preparing one first. Off while on,
    // further down, keeps the unit's state and shows the power state page instead.
    if (m_idPowerState == kPowerIdle) {
        OnSystemPrePowerState(kPowerOff, 0);
        OnSystemPowerState(kPowerOff);
        return;
    }
    if (m_idPowerState != kPowerOn)
        return;
    AppConfigData& data = m_pAppConfig->GetData();
    // Source 0 and source -1 both count as no source; the last source and panel saved earlier then
    // stay as they are.
    if (data.idCurSRC != 0 && data.idCurSRC != static_cast<DWORD>(-1)) {
        data.idCarPlayLastSRC = data.idCurSRC;
        data.idCarPlayLastUI = data.idCurPanel;
        NKDbgPrintfW(u"MSG: [CGUI_Quillon::OnMCUCmd]: idCarPlayLastSRC=0x%x, idCarPlayLastUI=0x%x\r\n",
                     data.idCarPlayLastSRC, data.idCarPlayLastUI);
    }
    // The mute is dropped before the page changes, and m_bRestoreMuteOnPowerOn remembers it for
    // the next power-on.
    if (m_bManualMute) {
        KillTimer(m_hWnd, TIMER_MUTE_INDICATOR);
        ShowVolumeBar(FALSE, 5000);
        m_bManualMute = 0;
        m_bRestoreMuteOnPowerOn = 1;
    }
    if (m_pLED) {
        NKDbgPrintfW(u"MSG:[%s] SetLedParam(0) 2\r\n", u"CGUI_Quillon::OnMCUCmd");
        m_pLED->SetLedParam(0, 0);
    }
    m_bManualPowerOn = 0;
    ActivateRenderLogo(0);
    SwitchPage(UI_CLASS_POWER_STATE, 0, 0, 0, nullptr, 0);
}

void CGUI_Quillon::OnMCUVolumeItem(CCommanderEx* pLink, DWORD item) {
    BYTE value = pLink->GetItem(static_cast<int>(item));
    BOOL bShow = MayShowVolumeBar();
    // A change of the alternate volume does not bring the bar up while the current panel is still
    // animating. The main volume has no such limit.
    if (bShow && item == MCU_ALT_VOLUME && m_bActive && m_pCurPanel && !m_pCurPanel->IsAnimationDone())
        bShow = FALSE;
    if (bShow) {
        m_pSmartBarVolume->Show(TRUE, 4000);
        // The media bar gives way to the volume bar.
        if (m_pSmartBarMedia && m_pSmartBarMedia->IsShown())
            m_pSmartBarMedia->Show(FALSE, 5000);
    }
    if (m_pStatusBar)
        m_pStatusBar->SetVolume(value);
    m_iNotifiedVolume = value;
    // Posted, so OnVolumeChanged runs later from the message queue and not inside this call.
    // lParam is 1 for the main volume and 0 for the alternate one.
    PostMessage(m_hWnd, WM_MSG_VOLUME_CHANGED, value, item == MCU_MAIN_VOLUME ? 1 : 0);
}

void CGUI_Quillon::OnMCUHWMute(BYTE value) {
    // When the unit is not on, or during a call, the item is ignored entirely and m_bOnHWMute
    // keeps its old value.
    if (m_idPowerState != kPowerOn || m_bPhoneCallActive) {
        NKDbgPrintfW(u"MSG:OnMCUCmd:MCU_HW_MUTE: Do noting.\r\n");
        return;
    }
    // The flag must change before OnMuteKey is called. OnMuteKey refuses to act while both the
    // hardware and the manual mute are set, so an unmute with the flag still set would be skipped.
    m_bOnHWMute = value == 1;
    if (m_bOnHWMute) {
        NKDbgPrintfW(u"MSG:OnMCUCmd:MCU_HW_MUTE Mute\r\n");
        OnMuteKey(TRUE);
        return;
    }
    NKDbgPrintfW(u"MSG:OnMCUCmd:MCU_HW_MUTE UnMute\r\n");
    // The mute is lifted only when more than 3000 ms have passed since m_dwOpenSRCTick. The
    // unsigned subtraction also holds when the tick count wraps: from 0xFFFFFF00 to 0x1000 gives
    // 4352.
    if (m_bManualMute && GetTickCount() - m_dwOpenSRCTick > 3000)
        OnMuteKey(FALSE);
    else
        NKDbgPrintfW(
            u"MSG:OnMCUCmd:MCU_HW_MUTE: umute too early or the curren is unmute mode. Do noting.\r\n");
}
