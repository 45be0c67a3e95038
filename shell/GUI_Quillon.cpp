/*
 * Tears the controller down and gives access to its panels, which live in one list keyed by id
 * that creation, lookup, the resume broadcast and deletion share. The destructor first runs
 * PrepareForPowerDown, which saves the settings, then frees users before what they use: the GPS
 * thread, the ring player, the panels, then the chrome and with it the settings object. Home
 * widget calls may come from another thread and are moved to the UI window's thread before they
 * touch a panel.
 */
#include "GUI_Quillon.h"

#include <algorithm>

#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "home/PanelHome.h"
#include "home/SmartBarDrop.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "media/SndPlayer.h"
#include "objbase.h"
#include "PanelClasses.h"
#include "PanelFactory.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/LED.h"
#include "vehicle/TouchManager.h"
#include "vehicle/VideoWindow.h"

DWORD g_dwStringBase = 0;
BOOL g_bKeyBeep = FALSE;
HANDLE g_hTouchEnableGfxEvent = nullptr;

namespace {

constexpr PanelId kFirstPanelId = 0x10000;
constexpr PanelId kLastPanelId = 0x26ffff;
constexpr DWORD kPowerStateIdle = 3;

// Taking the pointer by reference nulls the caller's own member, and deleting null is harmless, so
// objects never built need no test.
template <typename T> void DeleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}

} // namespace

CGUI_Quillon::CGUI_Quillon() = default;

CGUI_Quillon::~CGUI_Quillon() {
    PrepareForPowerDown();
    CTouchManager::GetInstance()->Unregister(this);
    // The GPS thread reads the settings: it ends before they go.
    if (m_hGpsThread != INVALID_HANDLE_VALUE) {
        EnableGpsThread(FALSE);
        Sleep(100);
    }
    if (m_hGpsStopEvent)
        CloseHandle(m_hGpsStopEvent);
    m_hGpsStopEvent = nullptr;
    // The ring tone plays on the media controller's engine: it goes first.
    DeleteAndClear(m_pRingPlayer);
    DeletePanels();
    DeleteAndClear(m_pAudioCodec);
    DeleteAndClear(m_pCommander);
    DeleteChrome();
    DeleteAndClear(m_pLED);
    // INVALID_HANDLE_VALUE is the member's starting value, so it and null both mean there is
    // nothing to close.
    if (m_hTrackAngleEvent && m_hTrackAngleEvent != INVALID_HANDLE_VALUE)
        CloseHandle(m_hTrackAngleEvent);
    m_hTrackAngleEvent = INVALID_HANDLE_VALUE;
    CoUninitialize();
    m_listSmartBar.clear();
    m_listPanel.RemoveAll();
}

void CGUI_Quillon::DeletePanels() {
    // The list nodes outlive the panels here, so pNext can still be read after the delete.
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        delete static_cast<CPanelGL*>(node->pData);
    m_listPanel.RemoveAll();
    m_pCurPanel = nullptr;
}

// Video window, smart bars, status bar, text, texture manager, then the settings they read.
void CGUI_Quillon::DeleteChrome() {
    DeleteAndClear(m_pVideoWindow);
    for (CSmartBar* bar : m_listSmartBar)
        delete bar;
    m_listSmartBar.clear();
    // Cleared rather than deleted, because the loop above has freed the bars.
    m_pSmartBarVolume = nullptr;
    m_pSmartBarPhone = nullptr;
    m_pSmartBarMedia = nullptr;
    m_pSmartBarDrop = nullptr;
    m_pSmartBarTopBanner = nullptr;
    DeleteAndClear(m_pStatusBar);
    DeleteAndClear(m_pText);
    DeleteAndClear(m_pTexManager);
    DeleteAndClear(m_pAppConfig);
}

void CGUI_Quillon::PrepareForPowerDown() {
    // A repeated call stops here, while one made before initialisation finished still runs once,
    // with the null tests below covering objects not yet built.
    if (!m_bInitDone && m_bShutdownPrepared)
        return;
    if (m_pVideoWindow)
        m_pVideoWindow->StopVideo();
    if (m_pSmartBarVolume)
        m_pSmartBarVolume->Show(FALSE, 5000);
    EnableSwap(TRUE);
    if (m_hWnd)
        SetForegroundWindow(GetParent(m_hWnd));
    m_bInitDone = 0;
    m_bShutdownPrepared = 1;
    if (m_pAppConfig) {
        AppConfigData& data = m_pAppConfig->GetData();
        // Limits what is saved: a media volume of 0 is stored as 5 and 35 as 20, and a backlight
        // below 22 as 22.
        data.dwVolMedia = std::clamp<DWORD>(data.dwVolMedia, 5, 20);
        data.bAutoStartNavi = data.idPrePanel == kAppPanelId;
        data.iPowerStatusBeforeACCOff = m_idPowerState == kPowerStateIdle;
        data.dwBacklight = std::max<DWORD>(data.dwBacklight, 22);
        m_pAppConfig->Save();
        Sleep(500);
    }
    m_pCurPanel = nullptr;
}

void CGUI_Quillon::SetTouchRecord(const TouchSinkRecord* pRecord) {
    if (pRecord)
        m_TouchRecord = *pRecord;
}

void CGUI_Quillon::OnActive(WPARAM wParam) {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnActive]: fActive:%d,fMinimized:%d\r\n", LOWORD(wParam),
                 HIWORD(wParam));
    m_bActive = LOWORD(wParam);
}

void CGUI_Quillon::OnResumeMainUI(WPARAM wParam, LPARAM lParam) {
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnResumeMainUI(wParam, lParam);
}

CPanelGL* CGUI_Quillon::FindPanel(PanelId id) const {
    return static_cast<CPanelGL*>(m_listPanel.PeekByKey(static_cast<int>(id)));
}

// The widgets take no locks: a call from another thread is sent to the UI window and runs there.
void CGUI_Quillon::OperateHomeWidget(UINT idWidget, UINT idControl, LPARAM idOperation, LPVOID pData) {
    if (m_hWnd && GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()) {
        // The struct can live on the stack because SendMessage returns only after the UI thread
        // has handled it; posting it would leave a dangling pointer.
        HomeWidgetOperation op{idWidget, idControl, idOperation, pData};
        SendMessage(m_hWnd, WM_MSG_OPERATE_WIDGET, 0, reinterpret_cast<LPARAM>(&op));
        return;
    }
    if (auto* pHome = static_cast<CPanelHome*>(FindPanel(kHomePanelId)))
        pHome->OperateWidget(static_cast<int>(idWidget), static_cast<int>(idControl),
                             static_cast<int>(idOperation), reinterpret_cast<LPARAM>(pData));
}

BOOL CGUI_Quillon::CreatePanel(PanelId id) {
    // Tested before the range, so a panel already in the list is not built twice.
    if (FindPanel(id))
        return 1;
    // Both ends are included: 0x26ffff goes on to the factory, 0x270000 is refused.
    if (id < kFirstPanelId || id > kLastPanelId)
        return 0;
    return CPanelFactory::Build(this, id);
}
