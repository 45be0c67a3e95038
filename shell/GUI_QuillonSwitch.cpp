// Page switching: the posted page request, the switch itself with its gates, animations and side
// effects, the return to the previous panel and the source cycle.
#include <new>

#include "GUI_Quillon.h"
#include "home/PanelHome.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "PanelSources.h"
#include "projection/CarplayAdapter.h"
#include "ShellCommands.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/KeyManager.h"
#include "WinMain.h"

namespace {

// A posted request arrives in OnSwitchPageMsg and ends in OnPanelChange, which checks whether the
// page may be shown and hands a real change to EnterNewPanel. There the old panel quits, the new
// one becomes current and is entered, in that order. After that OnPanelChange switches the source,
// stores the page and tells the panels. The idPrePanel stored on the way is what ReturnToPrevPanel
// goes back to, and SwitchToNextSource walks the availability table and asks for pages in the same
// way.
constexpr int kSmartBarHideMs = 5000;
// Pauses the playing source (the play/pause keys' raw code).
constexpr DWORD kRawKeyPause = 81;
const WCHAR kOnPanelChange[] = u"CGUI_Quillon::OnPanelChange";

// While the unit is not manually on: the power, idle, projection, update and MAC pages, home and
// the call panel.
bool PassesPowerGate(PanelId id) {
    switch (GET_PANEL_CLASS_ID(id)) {
    case UI_CLASS_HOME:
    case UI_CLASS_CARPLAY:
    case UI_CLASS_IDLE:
    case 20:
    case UI_CLASS_ANDROIDAUTO:
    case UI_CLASS_POWER_STATE:
    case UI_CLASS_UPDATE_MCU:
    case UI_CLASS_SET_MAC:
        return true;
    default:
        // Just this one panel passes, not the other pages of its class.
        return id == kCallPanelId;
    }
}

// Targets that take the screen whether or not the current panel may be left.
bool OverridesQuitCheck(PanelId id) {
    switch (GET_PANEL_CLASS_ID(id)) {
    case UI_CLASS_POWER_STATE:
    case 20:
    case UI_CLASS_CARPLAY:
    case UI_CLASS_ANDROIDAUTO:
        return true;
    default:
        return id == kCallPanelId;
    }
}

// An id of 0 means no animation on that side. EnterNewPanel links the two panels only when at
// least one id is nonzero.
struct SwitchAnimations {
    AnimationId quit;
    AnimationId enter;
};

// Kind 1 lets the panels decide, 2 to 7 are fixed pairs, and any other kind switches without
// animation. Kind 1 reads pNew, so it must not be null.
SwitchAnimations ChooseAnimations(int kind, const CPanelGL* pCur, const CPanelGL* pNew) {
    switch (kind) {
    case 1:
        // With no panel to leave there is nothing to animate. A leaving panel with its own quit
        // animation decides both halves; otherwise the new panel's pair is used.
        if (!pCur)
            return {0, 0};
        if (pCur->GetLeaveQuitAnimation())
            return {pCur->GetLeaveQuitAnimation(), pCur->GetLeaveEnterAnimation()};
        return {pNew->GetQuitAnimation(), pNew->GetEnterAnimation()};
    case 2:
        return {24, 22};
    case 3:
        return {26, 20};
    case 4:
        return {25, 23};
    case 5:
        return {27, 21};
    case 6:
        return {30, 32};
    case 7:
        return {31, 33};
    default:
        return {0, 0};
    }
}

// The home widget a zoom starts from or ends at for a panel of that id; -1 for none.
int HomeWidgetOf(PanelId id) {
    static const struct {
        DWORD idClass;
        int idWidget;
    } widgets[] = {{2, 60},  {3, 61},  {4, 62},  {5, 69},  {6, 66},  {7, 63},  {9, 65},  {10, 68}, {11, 64},
                   {12, 76}, {13, 70}, {14, 71}, {18, 75}, {21, 61}, {22, 81}, {23, 80}, {24, 63}};
    DWORD idClass = GET_PANEL_CLASS_ID(id);
    // Panel 2 of this class is the Bluetooth music page and shares the widget of class 2: 0x40002
    // gives 60, while 0x40000 gives 62 from the table.
    if (idClass == UI_CLASS_BT && GET_PANEL_INDEX(id) == 2)
        return 60;
    for (const auto& w : widgets)
        if (w.idClass == idClass)
            return w.idWidget;
    return -1;
}

void HideIfShown(CSmartBar* pBar) {
    if (pBar && pBar->IsShown())
        pBar->Show(FALSE, kSmartBarHideMs);
}

} // namespace

void CGUI_Quillon::InitPanel(CPanelGL* pPanel, PanelId id) {
    pPanel->Initialize(static_cast<int>(id), nullptr, m_pTexManager, m_pText, m_hWnd, m_hInstance,
                       m_hPrevInstance, m_lpCmdLine, m_nCmdShow);
}

LRESULT CGUI_Quillon::OnSwitchPageMsg(SwitchPageRequest* pRequest) {
    if (!pRequest)
        return 0;
    // The handler owns the posted request. It is copied and freed before the change, so no early
    // return in OnPanelChange can leak it.
    SwitchPageRequest request = *pRequest;
    delete pRequest;
    return OnPanelChange(MAKE_PANEL_ID(request.idClass, request.idPanel), request.para, request.animationType,
                         request.ptr, request.flag);
}

// Returns 1 when the page is shown afterwards, including when it already was, and 0 when a gate
// refuses or the panel can't be had. The gates stand before the first visible effect, so a refusal
// leaves page, bars and settings as they were.
BOOL CGUI_Quillon::OnPanelChange(PanelId id, int para, int animationType, CObjectGL* ptr, int flag) {
    if (!m_bManualPowerOn && !PassesPowerGate(id))
        return 0;
    // Until the start-up opening is done, reverse blocks every page; OnAutoOpenSrc therefore sets
    // home by hand in that case.
    if (m_bOnReverseMode && !m_bOpenSRC) {
        NKDbgPrintfW(u"####ReverseMode ON, cancel panel change: 0x%x \r\n", id);
        return 0;
    }
    // The result is not needed: FindPanel shows whether the panel exists, be it new or from
    // before.
    CreatePanel(id);
    CPanelGL* pNew = FindPanel(id);
    if (!pNew)
        return 0;
    CPanelGL* pOld = m_pCurPanel;
    PanelId idOld = pOld ? static_cast<PanelId>(pOld->GetID()) : 0;
    // The current panel can refuse to be left through IsAvailable. The request is then dropped,
    // not kept for later.
    if (pOld && pOld != pNew && !OverridesQuitCheck(id) && !pOld->IsAvailable()) {
        NKDbgPrintfW(u"current panel can't quit now: 0x%x\r\n", idOld);
        return 0;
    }
    NKDbgPrintfW(u"MSG:[%s]: [0x%x->0x%x],[0x%x,%d,%d]\r\n", kOnPanelChange, idOld, id, para, animationType,
                 flag);
    HidePopupBars();
    if (GET_PANEL_CLASS_ID(id) == UI_CLASS_UPDATE_ARM)
        StopMediaForUpdate();
    Invalidate();
    // A nonzero flag marks the page as the user's own choice over CarPlay, and a media page claims
    // the audio as well. The internal switches in this file pass 0.
    if (flag) {
        CCarplayAdapter::GetInstance()->SetUserSelectNativeUI(1);
        if (IsMediaClassSRC(id))
            CCarplayAdapter::GetInstance()->SetUserSelectAudioSRC(1);
    }
    // No quit or enter animation for the page already shown; it is entered again only when the
    // parameter differs. Source slots 8 and 9 both use class 2, panel 0, so going from one to the
    // other arrives here with 9 against 8.
    if (pNew == pOld) {
        SetCurPanelSetting(id);
        if (para != pNew->GetEnterParam())
            pNew->OnEnterPanel(para, 0, nullptr);
        return 1;
    }
    EnterNewPanel(pOld, pNew, para, animationType, ptr);
    // Comes after the entry, so GetEnterParam gives the parameter of this visit. Projection pages
    // don't change the source here.
    if (IsSRCPanelWithoutProjection(id))
        SwitchMediaClassSRC(id, pNew->GetEnterParam());
    SetCurPanelSetting(id);
    // Told last, when the current panel, the source and the stored page already agree.
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnCurPanelChanged(id);
    return 1;
}

// The volume bar stays up while the manual mute is on; the media and banner bars go.
void CGUI_Quillon::HidePopupBars() {
    if (m_pSmartBarVolume && m_pSmartBarVolume->IsShown())
        m_pSmartBarVolume->Show(m_bManualMute ? TRUE : FALSE, kSmartBarHideMs);
    HideIfShown(m_pSmartBarMedia);
    HideIfShown(m_pSmartBarTopBanner);
}

// Before the system update: a pause key to the playing source's page, unless it is the radio or the
// phone, which have nothing to stop.
void CGUI_Quillon::StopMediaForUpdate() {
    NKDbgPrintfW(u"MSG:[%s]: Stop all media.\r\n", kOnPanelChange);
    if (!m_pAppConfig)
        return;
    DWORD idSrcClass = GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idCurSRC);
    // Without the source's principal panel there is no page to take the key.
    if (!FindPanel(PRINCIPAL_PANEL_ID(idSrcClass)) || idSrcClass == UI_CLASS_RADIO ||
        idSrcClass == UI_CLASS_BT)
        return;
    // Down and up go together, so the key does not stay pressed.
    CKeyManager::GetInstance()->OnKeyDown(kRawKeyPause);
    CKeyManager::GetInstance()->OnKeyUp(kRawKeyPause, 0);
}

void CGUI_Quillon::SetCurPanelSetting(PanelId id) {
    if (m_pAppConfig)
        m_pAppConfig->GetData().idCurPanel = id;
}

// The zoom animations start from (or end at) the home widget of the page, or of the page being left
// when home is the target.
CObjectGL* CGUI_Quillon::ZoomOrigin(const CPanelGL* pOld, PanelId id) {
    auto* pHome = static_cast<CPanelHome*>(FindPanel(kHomePanelId));
    if (!pHome)
        return nullptr;
    // Going from 0x30000 to home the zoom ends at widget 61, that of the page left; going from
    // home to 0x30000 it starts there.
    PanelId idOf = (id == kHomePanelId && pOld) ? static_cast<PanelId>(pOld->GetID()) : id;
    int idWidget = HomeWidgetOf(idOf);
    if (idWidget < 0) {
        NKDbgPrintfW(u"WAR:[%s]: GET_PANEL_CLASS_ID(idp) has not case\r\n", kOnPanelChange);
        return nullptr;
    }
    return pHome->GetWidget(idWidget);
}

void CGUI_Quillon::EnterNewPanel(CPanelGL* pOld, CPanelGL* pNew, int para, int animationType,
                                 CObjectGL* ptr) {
    PanelId idOld = pOld ? static_cast<PanelId>(pOld->GetID()) : 0;
    PanelId id = static_cast<PanelId>(pNew->GetID());
    SwitchAnimations anim = ChooseAnimations(animationType, pOld, pNew);
    CObjectGL* pZoom = ptr;
    // An origin handed in by the caller wins. Home is searched only when the panels' own choice
    // under kind 1 came out as one of the two zooms.
    if (animationType == 1 && !ptr && (anim.enter == 32 || anim.enter == 33))
        pZoom = ZoomOrigin(pOld, id);
    // ReturnToPrevPanel reads this later. With no panel before, it is 0, which sends the return to
    // the source's page.
    if (m_pAppConfig)
        m_pAppConfig->GetData().idPrePanel = idOld;
    if (pOld)
        pOld->OnQuitPanel(para, anim.quit, pZoom);
    DWORD idOldClass = GET_PANEL_CLASS_ID(idOld);
    // Only classes 1 to 26 count as pages to go back to. For another class, or with no old panel,
    // the new one is given the current source instead.
    if (pOld && idOldClass >= 1 && idOldClass <= 26)
        pNew->SetPrevPanel(idOld, pOld->GetEnterParam());
    else
        pNew->SetPrevPanel(m_pAppConfig ? m_pAppConfig->GetData().idCurSRC : 0, 0);
    // Without an animation the peer is set to null, so no panel from an earlier switch stays
    // linked.
    pNew->SetTransitionPeer((anim.quit || anim.enter) ? pOld : nullptr);
    if (GET_PANEL_CLASS_ID(id) == UI_CLASS_ANDROIDAUTO)
        HideIfShown(m_pSmartBarPhone);
    // Set before OnEnterPanel, so that whatever runs during the entry already finds the new panel
    // as current.
    m_pCurPanel = pNew;
    EnableSwap(TRUE);
    pNew->OnEnterPanel(para, anim.enter, pZoom);
    if (g_hMainWnd) {
        // A page change brings the main window up when it was hidden, and to the front in either
        // case.
        if (!IsWindowVisible(g_hMainWnd))
            ShowWindow(g_hMainWnd, SW_SHOW);
        SetForegroundWindow(g_hMainWnd);
    }
}

int CGUI_Quillon::ReturnToPrevPanel(int animationType) {
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::ReturnToPrevPanel]: \r\n");
    if (!m_pAppConfig)
        return 0;
    const AppConfigData& data = m_pAppConfig->GetData();
    PanelId idPre = data.idPrePanel;
    DWORD idPreClass = GET_PANEL_CLASS_ID(idPre);
    // The call page is valid to return to only while the call lasts. Once it has ended, the second
    // half below opens the source's page.
    bool endedCall = idPre == kCallPanelId && !m_bPhoneCallActive;
    if (!endedCall && idPreClass != UI_CLASS_NONE && idPreClass >= 1 && idPreClass <= 26) {
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::ReturnToPrevPanel]: SwithPage #1# idClass[%X]\r\n", idPreClass);
        return SwitchPage(idPreClass, GET_PANEL_INDEX(idPre), animationType, 0, nullptr, 0);
    }
    DWORD idSrcClass = GET_PANEL_CLASS_ID(data.idCurSRC);
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::ReturnToPrevPanel]: SwithPage #2# idClass[%X]\r\n", idSrcClass);
    // No source, or CarPlay without a session, would lead to an empty page, so home is opened,
    // with animation kind 1 whatever the caller asked for.
    if (idSrcClass == 0 || (idSrcClass == UI_CLASS_CARPLAY && !m_bCarPlaySession))
        return SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
    return SwitchPage(idSrcClass, GET_PANEL_INDEX(data.idCurSRC), animationType, 0, nullptr, 0);
}

void CGUI_Quillon::OnChangePanelBroadcast(WPARAM wParam, LPARAM lParam) {
    // The result is ignored: the panels hear of the device even when the page change was refused.
    OnPanelChange(static_cast<PanelId>(wParam), static_cast<int>(lParam), 0, nullptr, 0);
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnDeviceArrivedReady(m_strCurDevice.GetBuffer());
}

void CGUI_Quillon::OnChangePanel(WPARAM wParam, LPARAM lParam) {
    OnPanelChange(static_cast<PanelId>(wParam), static_cast<int>(lParam), 0, nullptr, 0);
}

// The idle clock is no page to return to.
void CGUI_Quillon::OnReturnToPrevPanelMsg() {
    if (m_pAppConfig && GET_PANEL_CLASS_ID(m_pAppConfig->GetData().idPrePanel) == UI_CLASS_IDLE)
        return;
    ReturnToPrevPanel(0);
}

namespace {

// Ties a slot of m_dwAvailableSRC to its page: {9, 2, 0, 9} opens panel 0 of class 2 with
// parameter 9 when slot 9 is next.
struct SourcePage {
    DWORD index;
    int idClass;
    int idPanel;
    int para;
};

// The page of each available source; any other source index opens the radio.
constexpr SourcePage kSourcePages[] = {
    {2, 6, -1, 2},   {6, 13, 0, 0},   {7, 12, -1, 0}, {8, 2, 0, 8},   {9, 2, 0, 9},    {11, 4, 2, 0},
    {16, 14, -1, 0}, {17, 22, -1, 0}, {18, 5, -1, 0}, {19, 21, 0, 0}, {21, 23, -1, 0}, {22, 18, -1, 0},
};
constexpr DWORD kSourceBluetoothAudio = 11;

} // namespace

void CGUI_Quillon::SwitchToNextSource() {
    // Besides the power conditions this checks that the current slot lies inside the table.
    if (!m_pAppConfig || !m_bManualPowerOn || m_bPowerOperating ||
        m_idCurAvailableSRC >= kAvailableSourceCount)
        return;
    DWORD next = m_idCurAvailableSRC;
    // Goes once round the table from the slot after the current one and stops short of the current
    // one. With slot 18 current and only 2 and 18 available, it wraps past the end and finds 2. If
    // nothing else is available, next stays unchanged and the page is left alone.
    for (int step = 1; step < kAvailableSourceCount; ++step) {
        DWORD index = (m_idCurAvailableSRC + step) % kAvailableSourceCount;
        if (m_dwAvailableSRC[index]) {
            next = index;
            break;
        }
    }
    if (next == m_idCurAvailableSRC)
        return;
    // Stored before the page is requested, so the next call goes on from this slot.
    m_idCurAvailableSRC = next;
    // Starts as the radio's page, which stays when the table has no entry for the slot.
    SourcePage page = {next, UI_CLASS_RADIO, 0, 0};
    for (const SourcePage& p : kSourcePages)
        if (p.index == next)
            page = p;
    SwitchPage(page.idClass, page.idPanel, 1, page.para, nullptr, 0);
    // Bluetooth audio needs more than its page: the source is set explicitly and a media command
    // follows.
    if (next == kSourceBluetoothAudio) {
        SwitchMediaClassSRC(0x40002, 0);
        SendMediaCommand(2, 11);
    }
}
