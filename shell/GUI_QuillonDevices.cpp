// Storage and phone devices that come and go: the media refresh, the iPod source, and the
// device-connected page once the unit has settled after start-up and power changes.
#include "GUI_Quillon.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "UITimers.h"

namespace {

constexpr int kiPodSource = 6;
constexpr DWORD kArrivalSettleMs = 10000;
constexpr DWORD kRemovalSettleMs = 15000;
constexpr DWORD kPowerSettleMs = 5000;

BOOL Contains(const WCHAR* name, const WCHAR* part) {
    return name && wcsstr(name, part) != nullptr;
}

// The device kind of a name, tested in this order; 0 for none.
int DeviceKindOf(const WCHAR* name) {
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
        OnAvailableSourceChanged(kiPodSource, 1);
        m_bIPodConnected = TRUE;
        int plugged = 1;
        OperateHomeWidget(70, 0, 16, &plugged);
    }
    AnnounceDevice(pszName, TRUE);
}

void CGUI_Quillon::OnDeviceRemoval(const WCHAR* pszName) {
    if (!pszName)
        return;
    if (Contains(pszName, u"DSK")) {
        m_nDeviceRefreshCount = 1;
        SetTimer(m_hWnd, TIMER_DEVICE_REFRESH, TIMER_DEVICE_REFRESH_MS, nullptr);
    }
    if (Contains(pszName, u"LNG")) {
        OnAvailableSourceChanged(kiPodSource, 0);
        m_bIPodConnected = FALSE;
        int plugged = 0;
        OperateHomeWidget(70, 0, 16, &plugged);
    }
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnDeviceRemovedReady(pszName);
    AnnounceDevice(pszName, FALSE);
}

// The device-connected page, once power-on and the start-up's sources have settled.
void CGUI_Quillon::AnnounceDevice(const WCHAR* pszName, BOOL bArrival) {
    const DWORD now = GetTickCount();
    const DWORD settle = bArrival ? kArrivalSettleMs : kRemovalSettleMs;
    if (m_idPowerState != 1 || !m_bOpenSRC || now - m_dwInitTick < settle ||
        now - m_dwPowerStateTick < kPowerSettleMs)
        return;
    int kind = DeviceKindOf(pszName);
    if (kind == 0) {
        m_strCurDevice = u"";
        return;
    }
    m_strCurDevice = pszName;
    m_nCurDeviceKind = kind;
    if (kind == 9)
        NKDbgPrintfW(u"########### SwitchPage DEV_EASYCONNECTED ################\r\n");
    SwitchPage(UI_CLASS_DEV_CONNECT, 0, 0, bArrival ? (0x10000 | kind) : kind, nullptr, 0);
}

// The media controller's rescan comes with the media library; the count still runs out.
void CGUI_Quillon::OnTimerDeviceRefresh() {
    if (--m_nDeviceRefreshCount < 1)
        KillTimer(m_hWnd, TIMER_DEVICE_REFRESH);
}
