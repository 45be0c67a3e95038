// The UI window's application messages: each reaches its controller handler or is forwarded to the
// panel that owns it; a message for a panel that has not been built is dropped.
#include "bluetooth/PanelBluetoothWrapper.h"
#include "EventWatch.h"
#include "GUI_Quillon.h"
#include "home/PanelExplorer.h"
#include "home/PanelHome.h"
#include "home/PanelKeyboard.h"
#include "home/PanelMessageBox.h"
#include "home/PanelNaviUpdate.h"
#include "home/SmartBar.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "settings/PanelSettingWrapper.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/KeyManager.h"
#include "WinMain.h"

InfoValues g_LastSourceInfo = {};
InfoValues g_LastRadioInfo = {};
InfoValues g_LastMediaInfo = {};
InfoValues g_LastVolumeInfo = {};

namespace {

// The MCU's key value for "the key was released".
constexpr WPARAM kMcuKeyReleased = 50;
// The touch panel's volume strip.
constexpr WPARAM kTouchKeyVolume = 636;
constexpr DWORD kPowerStateSoftReset = 2;

// Rear-view driver reports.
constexpr WPARAM kRearViewOnWithFeedback = 0x1111;
constexpr WPARAM kRearViewOn = 0x2222;
constexpr WPARAM kRearViewOff = 0x3333;
constexpr WPARAM kRearViewOff2 = 0x4444;

} // namespace

// The cases listed here answer the sender with their handler's result. Everything else is offered
// to OnTopicMessage, then OnShellMessage, then ForwardToPanel, and stops at the first that takes
// it. These return 0 in every case, so a sender cannot tell from the result whether the message
// was handled.
LRESULT CGUI_Quillon::OnUIMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MSG_SWITCH_PAGE:
        return OnSwitchPageMsg(reinterpret_cast<SwitchPageRequest*>(lParam));
    case WM_MSG_PLAY_SOUND_EFFECT:
        return OnPlaySoundEffect(wParam, lParam);
    case WM_MSG_SWITCH_AUDIO_SRC:
        return OnSwitchAudioSRC(wParam, lParam);
    case WM_MSG_VOLUME_CONTROL:
        return OnVolumeControl(wParam, lParam);
    case WM_MSG_SWITCH_MEDIA_CLASS_SRC:
        return OnSwitchMediaClassSRC(wParam, lParam);
    case WM_MSG_GET_AUDIO_SRC:
        return OnGetAudioSRC();
    case WM_MSG_GET_SRC_PLAYING_STATUS:
        return GetSrcPlayingStatus();
    case WM_MSG_IS_MUTED:
        return IsMuted();
    case WM_MSG_IS_MANUAL_MUTE:
        return IsManualMute();
    case WM_MSG_IS_REVERSE_MODE:
        return IsReverseMode();
    default:
        if (!OnTopicMessage(message, wParam, lParam) && !OnShellMessage(message, wParam, lParam))
            ForwardToPanel(message, wParam, lParam);
        return 0;
    }
}

// The handlers of later topics, reached with the message's parameters.
BOOL CGUI_Quillon::OnTopicMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MSG_SPEECH_NOTIFY:
        OnSpeechNotify(wParam, lParam);
        break;
    case WM_MSG_CARPLAY_ARRIVED:
        OnCarPlayArrived();
        break;
    case WM_MSG_CARPLAY_REMOVED:
        OnCarPlayRemove();
        break;
    case WM_MSG_SR:
        OnSRMsg(wParam, lParam);
        break;
    case WM_MSG_USB_HUB_ATTACHED:
        OnUSBHubAttached();
        break;
    case WM_MSG_MCU_CMD:
        // lParam is the link object's address, which OnMCUCmd reads the item values from.
        OnMCUCmd(wParam, lParam);
        break;
    case WM_MSG_VOLUME_CHANGED:
        OnVolumeChanged(wParam, lParam);
        break;
    case WM_MSG_SYSTEM_POWER_STATE:
        OnSystemPowerState(wParam);
        break;
    case WM_MSG_PHONE_CALL_STATE:
        OnPhoneCallStateMsg(wParam, lParam);
        break;
    // Both mute messages are treated alike and carry the same packed parameters, which OnMuteMsg
    // unpacks.
    case WM_MSG_MUTE:
    case WM_MSG_MUTE2:
        OnMuteMsg(wParam, lParam);
        break;
    case WM_MSG_AVAILABLE_SOURCE_CHANGED:
        OnAvailableSourceChanged(wParam, lParam);
        break;
    case WM_MSG_SPEECH_ENABLE:
        OnSpeechEnableMsg(wParam, lParam);
        break;
    case WM_MSG_VEHICLE_SPEED:
        OnVehicleSpeed(wParam, lParam);
        break;
    case WM_MSG_SYSTEM_PRE_POWER_STATE:
        OnSystemPrePowerState(wParam, lParam);
        break;
    case WM_MSG_RING_TONE:
        OnRingTone(wParam, lParam);
        break;
    case WM_MSG_CARPLAY:
        OnCarPlayMsg(wParam, lParam);
        break;
    case WM_MSG_TA_STATUS:
        OnTAStatus(wParam, lParam);
        break;
    case WM_MSG_VOLUME_NOTIFY:
        OnVolumeNotify(wParam, lParam);
        break;
    case WM_MSG_KEY:
        OnKey(wParam, lParam);
        break;
    case WM_MSG_QUICK_EQ_SETTING:
        QuickEnterEQSetting(wParam, lParam);
        break;
    case WM_MSG_ANDROID_AUTO:
        OnAndroidAutoMsg(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// What the controller does itself: page changes, keys, stores, the smart bars and frames.
BOOL CGUI_Quillon::OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MSG_REARVIEW:
        OnRearViewMsg(wParam);
        break;
    case WM_MSG_MHL_NOTIFY:
        OnMHLNotify(wParam);
        break;
    case WM_MSG_INVALIDATE:
        Invalidate();
        break;
    case WM_MSG_MCU_KEY:
        OnMCUKey(wParam);
        break;
    case WM_MSG_PARKING_BRAKE:
        OnParkingBrakeMsg(wParam);
        break;
    case WM_MSG_MESSAGE_BOX:
        OnMessageBoxMsg(wParam, reinterpret_cast<const MessageBoxRequest*>(lParam));
        break;
    case WM_MSG_SHOW_EXPLORER:
        OnShowExplorerMsg(reinterpret_cast<const ExplorerRequest*>(lParam));
        break;
    case WM_MSG_SHOW_KEYBOARD:
        OnShowKeyboardMsg(reinterpret_cast<const KeyboardRequest*>(lParam));
        break;
    case WM_MSG_BT_EVENT:
        OnBluetoothEventMsg(wParam, reinterpret_cast<BtAdapterEvent*>(lParam));
        break;
    case WM_MSG_CHANGE_PANEL_BROADCAST:
        OnChangePanelBroadcast(wParam, lParam);
        break;
    case WM_MSG_CHANGE_PANEL:
        OnChangePanel(wParam, lParam);
        break;
    case WM_MSG_RETURN_TO_PREV_PANEL:
        OnReturnToPrevPanelMsg();
        break;
    case WM_MSG_TOUCH_CONTROL:
        OnTouchControlMsg(wParam, lParam);
        break;
    case WM_MSG_TOUCH_KEY:
        // Other touch keys are dropped here; the message still counts as handled and is not
        // forwarded to a panel.
        if (wParam == kTouchKeyVolume)
            OnTouchKeyVolume(lParam);
        break;
    case WM_MSG_FACTORY_COMMAND:
        // Factory commands go to every panel in the list, not just the current one.
        for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
            static_cast<CPanelGL*>(node->pData)->OnFactoryCmd(wParam, lParam);
        break;
    case WM_MSG_SMARTBAR_SHOW:
        OnSmartBarShowMsg(wParam, lParam);
        break;
    case WM_MSG_SMARTBAR_SHOWN:
        OnSmartBarShown(wParam, lParam);
        break;
    case WM_MSG_MCU_UPDATE_STATE:
        OnMCUUpdateStateMsg(wParam);
        break;
    case WM_MSG_CANBUS_PRESENT:
        OnCanBusPresentMsg(wParam);
        break;
    case WM_MSG_SHOW_PASSWORD_BOX:
        OnShowPasswordBoxMsg(wParam, reinterpret_cast<const MessageBoxRequest*>(lParam));
        break;
    case WM_MSG_SET_NAVI_UPDATE_PATH:
        OnSetNaviUpdatePathMsg(reinterpret_cast<const WCHAR*>(lParam));
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// A release arrives as the value 50 without saying which key it was, so the last key pressed is
// remembered. The sequence 12, 50 gives OnKeyDown(12) and then OnKeyUp(12, 0). If a second key
// goes down before the release, the release is reported for that second key.
void CGUI_Quillon::OnMCUKey(WPARAM wParam) {
    if (wParam == kMcuKeyReleased) {
        CKeyManager::GetInstance()->OnKeyUp(m_dwMcuKey, 0);
        return;
    }
    m_dwMcuKey = static_cast<DWORD>(wParam);
    CKeyManager::GetInstance()->OnKeyDown(m_dwMcuKey);
}

// A key of the CAN box: 1 pressed, 0 released.
void CGUI_Quillon::OnTouchControlMsg(WPARAM wParam, LPARAM lParam) {
    // The release is reported for the key stored at the press, not for the wParam that comes with
    // it. Any other lParam is ignored.
    if (lParam == 1) {
        m_dwTouchControlKey = static_cast<DWORD>(wParam);
        CKeyManager::GetInstance()->OnKeyDown(m_dwTouchControlKey, 1);
    } else if (lParam == 0) {
        CKeyManager::GetInstance()->OnKeyUp(m_dwTouchControlKey, 0);
    }
}

// m_bReverseMCUCmd is 0 from before the first step of switching the rear view on until after the
// last step of switching it off. Keep that order when adding steps, so that both handlers run with
// the flag at 0.
void CGUI_Quillon::OnRearViewMsg(WPARAM wParam) {
    NKDbgPrintfW(u"WM_MSG_REARVIEW: wParam:%x\r\n", static_cast<unsigned>(wParam));
    switch (wParam) {
    case kRearViewOnWithFeedback:
        m_bReverseMCUCmd = 0;
        // Only the first half is done for this report. The event is set after OnRearViewPrepare
        // returns, so whoever waits on it goes on only once the preparation is done.
        OnRearViewPrepare(1);
        NKDbgPrintfW(u"..send feedback...\r\n");
        if (g_hDriverEvents[DRIVER_EVENT_REARVIEW_FEEDBACK])
            SetEvent(g_hDriverEvents[DRIVER_EVENT_REARVIEW_FEEDBACK]);
        break;
    // This report wants no feedback, so both steps run at once.
    case kRearViewOn:
        m_bReverseMCUCmd = 0;
        OnRearViewPrepare(1);
        OnRearViewDone(1, 0);
        break;
    // Two driver reports mean off and are handled the same way.
    case kRearViewOff:
    case kRearViewOff2:
        OnRearViewPrepare(0);
        OnRearViewDone(0, 0);
        m_bReverseMCUCmd = 1;
        break;
    default:
        break;
    }
}

void CGUI_Quillon::OnParkingBrakeMsg(WPARAM wParam) {
    // Stored before the panels are told, so one that asks the controller gets the new value.
    // OnMCUPackage posts this message as well, with the brake byte of the package.
    m_bParkingBrake = static_cast<BOOL>(wParam);
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnParkingBrakeChange(m_bParkingBrake);
}

// A zero wParam closes the box if it has been built, and the request is not looked at. Otherwise a
// request is required, and without one nothing changes.
void CGUI_Quillon::OnMessageBoxMsg(WPARAM wParam, const MessageBoxRequest* pRequest) {
    if (!wParam) {
        if (auto* box = PanelOf<CPanelMessageBox>(kMessageBoxPanelId))
            box->Close();
        return;
    }
    if (!pRequest)
        return;
    // The change to the box's panel comes before the lookup, because the box may not have been
    // built until then. The result is still tested.
    OnPanelChange(kMessageBoxPanelId, 0, 0, nullptr, 0);
    if (auto* box = PanelOf<CPanelMessageBox>(kMessageBoxPanelId))
        box->Show(pRequest);
}

void CGUI_Quillon::OnShowExplorerMsg(const ExplorerRequest* pRequest) {
    if (!pRequest)
        return;
    // The panel is built and given its request before the page is switched, so that it already
    // knows what to browse when it is entered.
    CreatePanel(kExplorerPanelId);
    if (auto* explorer = PanelOf<CPanelExplorer>(kExplorerPanelId))
        explorer->SetBrowseRequest(pRequest);
    SwitchPage(UI_CLASS_EXPLORER, 0, 1, 0, nullptr, 0);
}

void CGUI_Quillon::OnShowKeyboardMsg(const KeyboardRequest* pRequest) {
    if (!pRequest)
        return;
    // Same order as for the explorer: the panel gets the request first and the page is switched
    // afterwards.
    CreatePanel(kKeyboardPanelId);
    if (auto* keyboard = PanelOf<CPanelKeyboard>(kKeyboardPanelId))
        keyboard->SetNotification(pRequest);
    SwitchPage(UI_CLASS_KEYBOARD, 0, 0, 0, nullptr, 0);
}

// The record is ours: the Bluetooth controller frees it, or we do when it is not there.
void CGUI_Quillon::OnBluetoothEventMsg(WPARAM wParam, BtAdapterEvent* pEvent) {
    if (auto* bt = PanelOf<CPanelBluetoothWrapper>(kBluetoothWrapperId))
        bt->OnBluetoothEvent(wParam, pEvent);
    else
        DeleteBtAdapterEvent(pEvent);
}

// The first bar with a matching index is shown or hidden with its own default timeout. An index
// that no bar has does nothing.
void CGUI_Quillon::OnSmartBarShowMsg(WPARAM wParam, LPARAM lParam) {
    for (CSmartBar* bar : m_listSmartBar)
        if (bar->GetIndex() == wParam) {
            bar->Show(static_cast<BOOL>(lParam), bar->GetDefaultTimeout());
            return;
        }
}

// The MCU update has ended (0 or 1): back to normal start-ups, through a soft reset.
void CGUI_Quillon::OnMCUUpdateStateMsg(WPARAM wParam) {
    // The state is recorded for every value, but only 0 and 1 go on to clear the flag and reset.
    m_dwMcuUpdateState = static_cast<DWORD>(wParam);
    if (wParam != 0 && wParam != 1)
        return;
    if (m_pAppConfig) {
        // The flag is cleared and saved before the reset is requested; otherwise the next start
        // could still read it as set.
        m_pAppConfig->GetData().bMCUSoftwareUpdateFlag = 0;
        m_pAppConfig->SaveConfig();
    }
    // Posted, so OnSystemPowerState gets state 2 only after this handler has returned.
    PostMessage(g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, kPowerStateSoftReset, 0);
}

// The setting is changed even when the home panel has not been built. It is not saved to storage
// here, unlike the update flag in OnMCUUpdateStateMsg.
void CGUI_Quillon::OnCanBusPresentMsg(WPARAM wParam) {
    if (m_pAppConfig)
        m_pAppConfig->GetData().bHasCanBus = static_cast<BOOL>(wParam);
    if (auto* home = PanelOf<CPanelHome>(kHomePanelId))
        home->SetHasCanBus(static_cast<BOOL>(wParam));
}

// The PIN pad is settings page 17.
void CGUI_Quillon::OnShowPasswordBoxMsg(WPARAM wParam, const MessageBoxRequest* pRequest) {
    // Unlike the message box, a zero wParam does not close anything here; the message is just
    // ignored.
    if (!wParam || !pRequest)
        return;
    // The page is switched before the wrapper is looked up. If there is still no wrapper, the
    // request is dropped and only the log shows it.
    SwitchPage(UI_CLASS_SETTING, -1, 1, 17, nullptr, 0);
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->OnShowPasswordBox(pRequest);
    else
        NKDbgPrintfW(u"ERR:[CGUI_Quillon::OnShowPasswordBox]: Panel is null!!!\r\n");
}

// The path is passed on as it came, with no null test here. A redraw is asked for even if the
// update panel is not there.
void CGUI_Quillon::OnSetNaviUpdatePathMsg(const WCHAR* pszPath) {
    if (auto* update = PanelOf<CPanelNaviUpdate>(kNaviUpdatePanelId))
        update->SetProgramPath(pszPath);
    Invalidate();
}

// Does nothing until the settings panel has been built, and the same goes for UpdateBrightness.
void CGUI_Quillon::UpdateLedSettings() {
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->UpdateLedSettings();
}

void CGUI_Quillon::UpdateBrightness() {
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->UpdateBrightness();
}
