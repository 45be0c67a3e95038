// Devices the system announces as they come and go, the USB hub warning, and the vehicle speed with
// the volume that rises with it.
#include <algorithm>
#include <cwchar>

#include "GUI_Quillon.h"
#include "home/PanelHome.h"
#include "media/PanelMediaWrapper.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "ResString.h"
#include "settings/PanelSettingWrapper.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/PanelVehicleInfoWrapper.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr UINT kIPodWidget = 70;
constexpr UINT kWidgetPlugState = 16;
constexpr int kIPodSource = 6;

BOOL Contains(const WCHAR* name, const WCHAR* part) {
    std::u16string_view text(name);
    return text.find(part) != std::u16string_view::npos;
}

// The device-connected page's kind of a device name; 0 when none matches.
int DeviceKind(const WCHAR* name) {
    static const struct {
        const WCHAR* part;
        int kind;
    } kinds[] = {{u"DSK8", 3}, {u"ECD1", 9}, {u"DSK9", 2}, {u"DSK2", 1},
                 {u"DSK3", 7}, {u"LNG", 4},  {u"PLA", 5}};
    for (const auto& k : kinds)
        if (Contains(name, k.part))
            return k.kind;
    return 0;
}

} // namespace

void CGUI_Quillon::OnDeviceArrival(const WCHAR* pszName) {
    if (!pszName)
        return;
    if (Contains(pszName, u"DSK")) {
        m_nDeviceRefreshCount = 5;
        SetTimer(m_hWnd, TIMER_DEVICE_REFRESH, TIMER_DEVICE_REFRESH_MS, nullptr);
    }
    if (m_bPhoneCallActive)
        return;
    if (Contains(pszName, u"LNG")) {
        OnAvailableSourceChanged(kIPodSource, 1);
        m_bIPodConnected = 1;
        int plugged = 1;
        OperateHomeWidget(kIPodWidget, 0, kWidgetPlugState, &plugged);
    }
    DWORD now = GetTickCount();
    if (m_idPowerState != kPowerOn || !m_bOpenSRC || now - m_dwInitTick < 10000 ||
        now - m_dwPowerStateTick < 5000)
        return;
    m_iDeviceKind = DeviceKind(pszName);
    if (!m_iDeviceKind) {
        m_strCurDevice = u"";
        return;
    }
    m_strCurDevice = pszName;
    if (m_iDeviceKind == 9)
        NKDbgPrintfW(u"########### SwitchPage DEV_EASYCONNECTED ################\r\n");
    SwitchPage(UI_CLASS_DEV_CONNECT, 0, 0, 0x10000 | m_iDeviceKind, nullptr, 0);
}

// No call test on removal: the page says what went, whatever the phone does.
void CGUI_Quillon::OnDeviceRemoval(const WCHAR* pszName) {
    if (!pszName)
        return;
    if (Contains(pszName, u"DSK")) {
        m_nDeviceRefreshCount = 1;
        SetTimer(m_hWnd, TIMER_DEVICE_REFRESH, TIMER_DEVICE_REFRESH_MS, nullptr);
    }
    if (Contains(pszName, u"LNG")) {
        OnAvailableSourceChanged(kIPodSource, 0);
        m_bIPodConnected = 0;
        int plugged = 0;
        OperateHomeWidget(kIPodWidget, 0, kWidgetPlugState, &plugged);
    }
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnDeviceRemovedReady(pszName);
    DWORD now = GetTickCount();
    if (m_idPowerState != kPowerOn || !m_bOpenSRC || now - m_dwInitTick < 15000 ||
        now - m_dwPowerStateTick < 5000)
        return;
    m_iDeviceKind = DeviceKind(pszName);
    if (!m_iDeviceKind) {
        m_strCurDevice = u"";
        return;
    }
    m_strCurDevice = pszName;
    if (m_iDeviceKind == 9)
        NKDbgPrintfW(u"########### SwitchPage DEV_EASYCONNECTED ################\r\n");
    SwitchPage(UI_CLASS_DEV_CONNECT, 0, 0, m_iDeviceKind, nullptr, 0);
}

void CGUI_Quillon::OnTimerDeviceRefresh() {
    if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId)) {
        --m_nDeviceRefreshCount;
        media->RefreshDevices();
    }
    if (auto* setting = PanelOf<CPanelSettingWrapper>(kSettingWrapperId))
        setting->OnDeviceChanged();
    if (m_nDeviceRefreshCount < 1)
        KillTimer(m_hWnd, TIMER_DEVICE_REFRESH);
}

void CGUI_Quillon::OnUSBHubAttached() {
    ShowMessageBox(m_hWnd, 0, nullptr, nullptr, -1, GetResString(315, -1), nullptr, 0, 1, 3000);
}

// Faster driving raises every volume by the same steps from where the user set it; never lowers.
void CGUI_Quillon::OnVehicleSpeed(WPARAM wParam, LPARAM) {
    int speed = static_cast<int>(wParam);
    if (speed == m_iLastVehicleSpeed)
        return;
    m_iLastVehicleSpeed = m_iVehicleSpeed = speed;
    if (!m_bManualMute && m_bManualPowerOn && m_bOpenSRC && m_pAppConfig && m_pCommander &&
        !m_bOnReverseMode && m_pAppConfig->GetData().dwVolumeAdjustRate) {
        AppConfigData& data = m_pAppConfig->GetData();
        int delta = static_cast<int>(static_cast<double>(speed - m_iSpeedAtVolumeSet) *
                                     data.dwVolumeAdjustRate * (1.0 / 1200) * 32.0);
        delta = std::max(delta, 0);
        int cap = std::max(m_iBaseVolume, 32);
        data.dwVolBluetooth = static_cast<DWORD>(std::min(cap, m_iBaseBTVolume + delta));
        data.dwVolGPS = static_cast<DWORD>(std::min(cap, m_iBaseGPSVolume + delta));
        data.dwVolMedia = static_cast<DWORD>(std::min(cap, m_iBaseMediaVolume + delta));
        int base = m_bPhoneCallActive ? m_iBaseBTVolume : m_bSpeechOn ? m_iBaseGPSVolume : m_iBaseMediaVolume;
        int target = std::min(cap, base + delta);
        if (target != m_iVolumeTarget)
            SetVolume(target, 0, 0, 0, 1, 0);
    }
    if (auto* vehicle = PanelOf<CPanelVehicleInfoWrapper>(kVehicleWrapperId))
        vehicle->OnVehicleSpeed(m_iVehicleSpeed);
}
