// The start-up opening of the last source, the media-class source, the available sources, and the
// late panel classes loaded one per tick once the sources are open.
#include "GUI_Quillon.h"
#include "home/PanelHome.h"
#include "media/PanelImageWrapper.h"
#include "media/PanelMediaWrapper.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "PanelSources.h"
#include "projection/PaneliPodWrapper.h"
#include "ShellCommands.h"
#include "UITimers.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"

namespace {

// OnAutoOpenSrc is tried from a timer until its conditions hold, then opens the stored source once
// through AutoOpenSRC. ChooseOpenPanel turns that source into a panel id, or into home with a note
// of what is still awaited, and OpenSourcePanel enters what it finds. OnAvailableSourceChanged
// later matches an arriving source against the note and switches, or hands the switch to
// OnLoadModules while m_bModulesLoaded is 0. m_bOpenSRC and m_dwOpenSRCTick, set by the opening,
// are what OnLoadModules waits on.
constexpr PanelId kNoPanel = static_cast<PanelId>(-1);
constexpr PanelId kBluetoothMusicPanelId = 0x40002;
constexpr PanelId kiPodMainPanelId = 0xd0000;
constexpr PanelId kiPodWrapperPanelId = 0xdffff;
constexpr PanelId kImageWrapperPanelId = 0x11ffff;
constexpr PanelId kAndroidAutoId = 0x17ffff;

// A source the opening wanted before it was available, and the same once it is but the late
// panels are not loaded yet.
PanelId g_idPendingOpenSRC = kNoPanel;
PanelId g_idDeferredOpenSRC = kNoPanel;

} // namespace

// The MCU link retries by itself while the MCU has not answered; the sources open once it has.
void CGUI_Quillon::OnAutoOpenSrc() {
    // This and the later early returns leave TIMER_AUTO_OPEN_SRC running, so the opening is tried
    // again; only the end of the method kills it.
    if (m_bMCUUpdating)
        return;
    if (m_pCommander && !m_bMCUConnected) {
        m_pCommander->OnAutoConnect();
        m_bCommOpened = m_pCommander->IsOpen();
    }
    // m_bOpenSRC in this test keeps a late tick from opening the sources a second time.
    if (!m_bMCUConnected || !m_bManualPowerOn || m_bOpenSRC || !m_bInitDone)
        return;
    if (m_bBacklightOff)
        ScreenOn();
    // OnPanelChange refuses a switch while reverse is on and m_bOpenSRC is still 0, so home is
    // made the current panel directly. The source itself is opened by OnReverseModeChange on
    // release, through m_bOpenSRCAfterReverse.
    if (m_bOnReverseMode) {
        m_bOpenSRCAfterReverse = 1;
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnAutoOpenSrc]: rearview on, switch home page\r\n");
        if (CPanelGL* home = FindPanel(kHomePanelId))
            m_pCurPanel = home;
        SwitchPage(1, -1, 0, 0, nullptr, 0);
    } else {
        AutoOpenSRC();
    }
    // Starts the 3000 ms that OnLoadModules lets pass before it loads anything.
    m_dwOpenSRCTick = GetTickCount();
    m_bOpenSRC = 1;
    KillTimer(m_hWnd, TIMER_AUTO_OPEN_SRC);
}

// Takes the class of the stored source and answers with the panel to open. Bluetooth and iPod
// depend on their slot in m_dwAvailableSRC, the projections on their connection flag. Other
// classes open panel 0 of the class whatever index was stored: 0x30001 gives 3 << 16 = 0x30000.
PanelId CGUI_Quillon::ChooseOpenPanel(PanelId idCurSRC) {
    DWORD idClass = GET_PANEL_CLASS_ID(idCurSRC);
    switch (idClass) {
    case UI_CLASS_BT:
        // Slot 11 here and slot 6 for the iPod are the indexes OnAvailableSourceChanged pairs with
        // the same classes, so both places must change together.
        if (m_dwAvailableSRC[11])
            return kBluetoothMusicPanelId;
        g_idPendingOpenSRC = kBluetoothMusicPanelId;
        return kHomePanelId;
    case UI_CLASS_IPOD:
        if (m_dwAvailableSRC[6])
            return kiPodMainPanelId;
        g_idPendingOpenSRC = kiPodMainPanelId;
        return kHomePanelId;
    case UI_CLASS_CARPLAY:
        // Without a session home is opened and nothing is left pending, so a later connection does
        // not switch the page from here.
        return m_bCarPlaySession ? kCarPlayPanelId : kHomePanelId;
    case UI_CLASS_ANDROIDAUTO:
        return m_bAndroidAutoConnected ? kAndroidAutoId : kHomePanelId;
    case UI_CLASS_MHL:
    case UI_CLASS_VANTRELL:
    case UI_CLASS_EASYCONNECTED:
    case UI_CLASS_WEBLINK:
        NKDbgPrintfW(
            u"MSG:[CGUI_Quillon::AutoOpenSRC]: invalid open source, switch to home page!!! idclass[%d]\r\n",
            idClass);
        return kHomePanelId;
    default:
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::AutoOpenSRC]: open source, idclass[%d]\r\n", idClass);
        return idClass << 16;
    }
}

void CGUI_Quillon::OpenSourcePanel(PanelId idCurSRC, PanelId idOpen) {
    // The fallbacks run in order: home when the panel can't be created, then the wrapper of the
    // stored source's class (class 2 gives 0x2ffff), and last a plain page request for that class.
    if (!CreatePanel(idOpen))
        idOpen = kHomePanelId;
    CPanelGL* panel = FindPanel(idOpen);
    if (!panel)
        panel = FindPanel(GET_PANEL_CLASS_ID(idCurSRC) << 16 | 0xffff);
    if (!panel) {
        SwitchPage(static_cast<int>(GET_PANEL_CLASS_ID(idCurSRC)), 0xffff, 0, 0, nullptr, 0);
        return;
    }
    PanelId id = panel->GetID();
    // The panel is entered before the source is switched, because GetEnterParam is read afterwards
    // and goes along with the source. From here on the id is that of the panel found, which may be
    // home or the wrapper.
    panel->OnEnterPanel(0, 0, nullptr);
    if (IsMediaClassSRC(id)) {
        SwitchMediaClassSRC(id, panel->GetEnterParam());
        if (IsSRCPanelWithoutNative(id))
            OnMuteMsg(0x100002B, 0x10190);
    }
    m_pAppConfig->GetData().idCurPanel = id;
    SwitchPage(static_cast<int>(GET_PANEL_CLASS_ID(id)), static_cast<int>(GET_PANEL_INDEX(id)), 0, 0, nullptr,
               0);
}

void CGUI_Quillon::AutoOpenSRC() {
    const AppConfigData& data = m_pAppConfig->GetData();
    PanelId idCurSRC = data.idCurSRC;
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::AutoOpenSRC]: Switch to open SRC: 0x%x,para:0x%x............%d\r\n",
                 idCurSRC, data.idCurSRCPara, GetTickCount());
    // The main volume is at 0 before MuteAMP(0), so the amplifier comes on with nothing to play.
    // dwVolMedia is applied only after OpenSourcePanel has run.
    if (m_pAudioCodec && !m_pAudioCodec->IsInitialised()) {
        NKDbgPrintfW(u"MSG:[%s]: => IniCodec \r\n", u"CGUI_Quillon::AutoOpenSRC");
        m_pAudioCodec->IniCodec();
        m_pAudioCodec->MuteCodec(1);
        m_pAudioCodec->SetMainVolume(0, TRUE);
        m_pAudioCodec->SetAltVolume(static_cast<int>(data.dwVolGPS), TRUE);
        m_pAudioCodec->MuteAMP(0);
    }
    OpenSourcePanel(idCurSRC, ChooseOpenPanel(idCurSRC));
    // Asked again because the initialisation above may have failed.
    if (m_pAudioCodec && m_pAudioCodec->IsInitialised()) {
        m_pAudioCodec->InitMainVolume(static_cast<int>(data.dwVolMedia), 0);
        m_pAudioCodec->DuckAudio(1, 0, 1, 500, 50);
    }
    // Starts the ticks of OnLoadModules, also when this opening was put off to the end of a
    // reverse.
    SetTimer(m_hWnd, TIMER_LOAD_MODULES, TIMER_LOAD_MODULES_MS, nullptr);
}

LRESULT CGUI_Quillon::OnSwitchMediaClassSRC(WPARAM wParam, LPARAM lParam) {
    PanelId idClass = static_cast<PanelId>(wParam);
    if (!IsMediaClassSRC(idClass))
        return 0;
    AppConfigData& data = m_pAppConfig->GetData();
    NKDbgPrintfW(u"MSG:[%s]: wParam:%X lParam:%X, idCurSRC:%X idPreSRC:%X\r\n",
                 u"CGUI_Quillon::OnSwitchMediaClassSRC", idClass, static_cast<unsigned>(lParam),
                 data.idCurSRC, data.idPreSRC);
    // Taking a media source ends the wait for the one the start-up opening wanted, so its late
    // arrival does not pull the user away.
    g_idPendingOpenSRC = kNoPanel;
    // The old source has to be saved before the next line overwrites it. The panels are told last,
    // when both settings already hold the new state.
    data.idPreSRC = data.idCurSRC;
    data.idCurSRC = idClass;
    data.idCurSRCPara = static_cast<DWORD>(lParam);
    for (const CNodeList::Node* node = m_listPanel.GetHead(); node; node = node->pNext)
        static_cast<CPanelGL*>(node->pData)->OnSRCChanged(static_cast<int>(idClass));
    return 1;
}

void CGUI_Quillon::OnAvailableSourceChanged(WPARAM wParam, LPARAM lParam) {
    DWORD index = static_cast<DWORD>(wParam);
    // The bound protects the table; the panels below still receive an index beyond it.
    if (index < kAvailableSourceCount)
        m_dwAvailableSRC[index] = static_cast<DWORD_PTR>(lParam);
    if (index == 21)
        m_bAndroidAutoConnected = lParam != 0;
    auto value = static_cast<DWORD_PTR>(lParam);
    if (auto* media = PanelOf<CPanelMediaWrapper>(kMediaWrapperId))
        media->AttachGuiObject(static_cast<int>(index), value);
    if (auto* ipod = PanelOf<CPaneliPodWrapper>(kiPodWrapperPanelId))
        ipod->AttachGuiObject(static_cast<int>(index), value);
    if (auto* home = PanelOf<CPanelHome>(kHomePanelId))
        home->OnAvailableSourceChanged(static_cast<int>(index), value);
    if (auto* image = PanelOf<CPanelImageWrapper>(kImageWrapperPanelId))
        image->AttachGuiObject(static_cast<int>(index), value);
    DWORD pendingClass = GET_PANEL_CLASS_ID(g_idPendingOpenSRC);
    // A value of 0 means the source has gone and starts nothing. With 0x40002 pending, only index
    // 11 with a nonzero value goes on; index 6 answers just to a pending iPod.
    if (!lParam || g_idPendingOpenSRC == kNoPanel ||
        !((index == 11 && pendingClass == UI_CLASS_BT) || (index == 6 && pendingClass == UI_CLASS_IPOD)))
        return;
    // Until the late panels are loaded the switch is handed to OnLoadModules. The pending id is
    // cleared in both cases, so one arrival leads to one switch.
    if (m_bModulesLoaded) {
        NKDbgPrintfW(u"==>[%s] Auto switch source to 0x%x after ACC on.\r\n",
                     u"CGUI_Quillon::OnAvailableSourceChanged", g_idPendingOpenSRC);
        SwitchPage(static_cast<int>(pendingClass), static_cast<int>(GET_PANEL_INDEX(g_idPendingOpenSRC)), 1,
                   0, nullptr, 0);
    } else {
        g_idDeferredOpenSRC = g_idPendingOpenSRC;
    }
    g_idPendingOpenSRC = kNoPanel;
}

void CGUI_Quillon::OnLoadModules() {
    // Loading waits for a quiet moment: sources open for over 3000 ms, no animation in the last
    // frame and no reverse. The unsigned tick difference stays right when GetTickCount wraps.
    if (!m_bOpenSRC || m_bLastFrameAnimating || m_bOnReverseMode || GetTickCount() - m_dwOpenSRCTick <= 3000)
        return;
    if (g_idDeferredOpenSRC != kNoPanel) {
        NKDbgPrintfW(u"==>[%s] Auto switch source to 0x%x after ACC on.\r\n", u"CGUI_Quillon::OnLoadModules",
                     g_idDeferredOpenSRC);
        SwitchPage(static_cast<int>(GET_PANEL_CLASS_ID(g_idDeferredOpenSRC)),
                   static_cast<int>(GET_PANEL_INDEX(g_idDeferredOpenSRC)), 1, 0, nullptr, 0);
        g_idDeferredOpenSRC = kNoPanel;
    }
    // Each creation ends the tick, so the GUI thread can draw between two loads. With neither
    // panel present the first tick creates the iPod panel, the second the Android Auto panel, and
    // the third finds both and stops the timer.
    if (!FindPanel(kiPodMainPanelId)) {
        CreatePanel(kiPodMainPanelId);
        return;
    }
    if (!FindPanel(kAndroidAutoId)) {
        CreatePanel(kAndroidAutoId);
        return;
    }
    KillTimer(m_hWnd, TIMER_LOAD_MODULES);
    NKDbgPrintfW(u"MSG:[CGUI_Quillon::OnLoadModules]: end %d\r\n", GetTickCount());
    // From now on OnAvailableSourceChanged switches to an awaited source by itself.
    m_bModulesLoaded = 1;
}
