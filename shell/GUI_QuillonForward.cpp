// Messages the controller hands to the panel that owns them; a message for a panel that has not been
// built is dropped.
#include "bluetooth/PanelBluetoothWrapper.h"
#include "factory/PanelUpdate.h"
#include "GUI_Quillon.h"
#include "home/PanelApp.h"
#include "home/PanelHome.h"
#include "media/PanelImageWrapper.h"
#include "media/PanelMediaWrapper.h"
#include "PanelClasses.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PaneliPodWrapper.h"
#include "projection/PanelMHL.h"
#include "radio/PanelRadioWrapper.h"
#include "settings/PanelSettingWrapper.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/McuStateItems.h"
#include "vehicle/PanelVehicleInfoWrapper.h"

namespace {

constexpr WPARAM kBluetoothPowerCommand = 0;
constexpr WPARAM kNativeNaviKind = 1;

} // namespace

void CGUI_Quillon::ForwardToPanel(UINT message, WPARAM wParam, LPARAM lParam) {
    // Each helper returns TRUE for a message it owns, even when its panel is absent, so the switch
    // below sees only what neither claimed. A message added to a helper never reaches this switch.
    if (ForwardToSettings(message, wParam, lParam) || ForwardToVehicle(message, wParam, lParam))
        return;
    switch (message) {
    case WM_MSG_MHL_NOTIFY:
        if (auto* mhl = PanelOf<CPanelMHL>(kMHLPanelId))
            mhl->OnMHLNotify(wParam);
        break;
    case WM_MSG_SET_APP_TEXT:
        // Names the program the launcher starts: only the shell's own code sends it, and it never
        // crosses from another process (the text is copied during the send).
        if (auto* app = PanelOf<CPanelApp>(kAppPanelId))
            app->SetProgramPath(reinterpret_cast<const WCHAR*>(lParam));
        break;
    case WM_MSG_IPOD_EVENT:
        if (auto* ipod = PanelOf<CPaneliPodWrapper>(kiPodWrapperId))
            ipod->OniPodMsg(wParam, lParam);
        break;
    case WM_MSG_IPOD_COMMAND:
        if (auto* ipod = PanelOf<CPaneliPodWrapper>(kiPodWrapperId))
            ipod->OniPodCommand(wParam, lParam);
        break;
    case WM_MSG_HOME_NOTIFY:
        if (auto* home = PanelOf<CPanelHome>(kHomePanelId))
            home->OnHomeNotify();
        break;
    // lParam is a pointer to the record, and a null one is ignored.
    case WM_MSG_OPERATE_WIDGET:
        // Sent by the shell's own threads only; the record lives on the sender's stack during the send.
        if (auto* op = reinterpret_cast<const HomeWidgetOperation*>(lParam))
            OperateHomeWidget(op->idWidget, op->idControl, op->idOperation, op->pData);
        break;
    case WM_MSG_SHOW_RESET_LOGO:
        ShowResetLogo();
        break;
    // Only the low byte of wParam is the acknowledgement.
    case WM_MSG_MCU_UPDATE_ACK:
        if (auto* update = PanelOf<CPanelUpdate>(kMCUUpdatePanelId))
            update->OnMCUUpdateAck(static_cast<BYTE>(wParam));
        break;
    case WM_MSG_NAVI_APP_STATE:
        // Only kind 1 updates the stored state, and it does so without the Android Auto panel. The
        // panel, when built, is given messages of every kind.
        if (wParam == kNativeNaviKind)
            m_lNativeNaviState = lParam;
        if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
            aa->OnNativeNaviMsg(wParam, lParam);
        break;
    case WM_MSG_ANDROID_AUTO_AUTOSTART:
        if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
            aa->SetAutoStart(static_cast<BOOL>(wParam));
        break;
    case WM_MSG_ANDROID_AUTO_PAIRING:
        if (auto* aa = PanelOf<CPanelAndroidAuto>(kAndroidAutoPanelId))
            aa->OnPairingRequestMsg();
        break;
    case WM_MSG_MEDIA_COMMAND:
        if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId))
            media->OnMediaPlayerCommand(wParam, lParam);
        break;
    // Has its own method because this is the one command here that can build its missing panel.
    case WM_MSG_BT_COMMAND:
        OnBluetoothCommandMsg(wParam, lParam);
        break;
    case WM_MSG_IMAGE_PLAYER_COMMAND:
        if (auto* image = PanelOf<CPanelImageWrapper>(kImageWrapperId))
            image->OnImagePlayerCommand(wParam, lParam);
        else
            NKDbgPrintfW(
                u"ERR: [CGUI_Quillon::OnImagePlayerCommand]: (CPanelImageWrapper*)panel is NULL !!! \r\n");
        break;
    case WM_MSG_RADIO_COMMAND:
        if (auto* radio = PanelOf<CPanelRadioWrapper>(kRadioWrapperId))
            radio->OnRadioCommand(wParam, lParam);
        break;
    case WM_MSG_RADIO_PAGE_SWITCH:
        if (auto* radio = PanelOf<CPanelRadioWrapper>(kRadioWrapperId))
            radio->OnRadioPageSwitch(static_cast<int>(wParam));
        break;
    default:
        break;
    }
}

// Without the Bluetooth class, a power-on command builds it.
void CGUI_Quillon::OnBluetoothCommandMsg(WPARAM wParam, LPARAM lParam) {
    // An existing panel gets every command unchanged, power included, and the configuration is
    // then not touched here.
    if (auto* bt = PanelOf<CPanelBluetoothWrapper>(kBluetoothWrapperId)) {
        bt->OnBluetoothCommand(wParam, lParam);
        return;
    }
    // With no panel, every command except power is dropped.
    if (wParam != kBluetoothPowerCommand)
        return;
    // Written before the panel is created, so code that reads the setting during creation finds it
    // already on. A power-off with no panel only records the setting.
    if (m_pAppConfig)
        m_pAppConfig->GetData().bBluetoothPowerOn = lParam != 0;
    if (lParam)
        CreatePanel(0x40000);
}

BOOL CGUI_Quillon::ForwardToSettings(UINT message, WPARAM wParam, LPARAM lParam) {
    // Looked up once for all cases and null until the panel is built, so each case has to test it
    // before use.
    auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId);
    switch (message) {
    case WM_MSG_COLOR_SIGNAL_CHANGED:
        NKDbgPrintfW(u"The Current colorsignal is :%d\r\n", static_cast<int>(wParam));
        if (setting)
            setting->OnRearColorSignalChange(static_cast<int>(wParam));
        break;
    case WM_MSG_BACKGROUND_CHANGED:
        if (setting)
            setting->OnBackgroundChanged(wParam, lParam);
        break;
    case WM_MSG_CAMERA_TYPE_CHANGED:
        if (setting)
            setting->OnCameraTypeChange(static_cast<int>(wParam));
        break;
    case WM_MSG_BT_POWER_SWITCH:
        if (setting)
            setting->UpdateBluetoothPowerSwitch(static_cast<int>(wParam));
        break;
    case WM_MSG_BT_SETTING_NOTIFY:
        if (setting)
            setting->OnBluetoothNotify(wParam, lParam);
        break;
    case WM_MSG_PASSWORD_MODE:
        if (setting)
            setting->SetPasswordMode(wParam, lParam);
        break;
    case WM_MSG_DAB_SERVICE_READY:
        if (setting)
            setting->OnDabServiceStartReady(wParam, lParam);
        break;
    case WM_MSG_MAC_CHANGED:
        if (setting)
            setting->OnMACChanged();
        break;
    // FALSE means the message is not a settings message, which lets ForwardToPanel try
    // ForwardToVehicle next.
    default:
        return FALSE;
    }
    return TRUE;
}

// The infos for the vehicle display are kept whether or not the vehicle panel exists.
BOOL CGUI_Quillon::ForwardToVehicle(UINT message, WPARAM wParam, LPARAM lParam) {
    // May be null. The info cases store their pair before testing it, so the latest values are
    // kept even when nothing can be sent.
    auto* vehicle = PanelOf<CPanelVehicleInfoWrapper>(kVehicleWrapperId);
    switch (message) {
    case WM_MSG_CANBUS_DATA:
        // wParam is the byte count and lParam the commander that holds the buffer; if either is
        // zero the message is skipped. The bytes are read from the commander when the message is
        // handled, not carried in the message.
        if (vehicle && wParam && lParam)
            vehicle->OnCanBusData(reinterpret_cast<CCommanderEx*>(lParam)->Buffers().canBus.data(),
                                  static_cast<int>(wParam));
        break;
    case WM_MSG_SOURCE_INFO:
        g_LastSourceInfo = {wParam, lParam};
        // The value becomes the current source only if it is below kAvailableSourceCount. A larger
        // one leaves m_idCurAvailableSRC as it was, though the pair is still stored and sent.
        if (wParam < kAvailableSourceCount)
            m_idCurAvailableSRC = static_cast<DWORD>(wParam);
        // The display gets only the low byte of each value: 0x0105 is sent as 5.
        if (vehicle)
            vehicle->SendSourceInfo(LOBYTE(wParam), LOBYTE(lParam));
        break;
    case WM_MSG_RADIO_INFO:
        g_LastRadioInfo = {wParam, lParam};
        // The message does not carry the station; SendRadioInfo reads it from the commander, so
        // both pointers are needed. The caller's check is the only one, as SendRadioInfo uses both
        // without testing.
        if (vehicle && m_pCommander)
            SendRadioInfo(vehicle, wParam);
        break;
    case WM_MSG_MEDIA_INFO:
        g_LastMediaInfo = {wParam, lParam};
        if (vehicle)
            vehicle->SendMediaInfo(wParam, lParam);
        break;
    case WM_MSG_VOLUME_INFO:
        g_LastVolumeInfo = {wParam, lParam};
        if (vehicle)
            vehicle->SendVolumeInfo(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// The tuner's band and preset as the vehicle display numbers them.
void CGUI_Quillon::SendRadioInfo(CPanelVehicleInfoWrapper* pVehicle, WPARAM wParam) {
    // Band, preset and frequency are the commander's values at this moment, which may be newer
    // than the message. wParam is passed through unchanged.
    int band = m_pCommander->GetItem(MCU_BAND);
    int preset = m_pCommander->GetItem(MCU_PRESET);
    // The high item counts hundreds: high 101 and low 70 give 10170.
    int frequency = m_pCommander->GetItem(MCU_FREQ_HIGH) * 100 + m_pCommander->GetItem(MCU_FREQ_LOW);
    // Bands 0, 1 and 2 become 1, 2 and 3, band 3 becomes 0, and from 4 upward 13 is added, so 4
    // becomes 17 and 5 becomes 18.
    int bandCode = band > 3 ? band + 13 : band == 3 ? 0 : band + 1;
    // Presets count from 0 here and from 1 on the display: 0 to 5 become 1 to 6. A value of 6 or
    // more is sent as 0.
    int presetCode = preset < 6 ? preset + 1 : 0;
    pVehicle->SendRadioInfo(bandCode, static_cast<WORD>(frequency), presetCode, wParam);
}
