/*
 * Drives the client program's window from two sides. The channel's reports set the connected and
 * enabled flags, while Render polls those flags on drawn frames, starting the client if it is not
 * yet started and asking for its window once the page has settled. ShowWindow is the one place
 * that sends show or hide, and it pairs each request with the switch that stops or resumes this
 * program's own buffer swaps. When the client reports itself gone, the page is left through
 * LeaveWhenShown.
 */
#include "PanelWebLink.h"

#include <cstring>

#include "gui/TexManagerGL.h"
#include "HomeWidgetPlug.h"
#include "IPCApp.h"
#include "PanelFace.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "windows.h"

namespace {

const WCHAR kClientPath[] = u"\\ResidentFlash\\WebLink\\WebLinkClientApp.exe";
constexpr UINT kWidget = 81;

const WCHAR* TrueFalse(bool value) {
    return value ? u"true" : u"false";
}

} // namespace

// Uses the pointer Initialize stored, because a virtual call to Channel() from a destructor would
// not reach an override in a derived class. A panel that was never initialized has nothing to
// close.
CPanelWebLink::~CPanelWebLink() {
    if (m_pChannel)
        m_pChannel->Close();
}

CIPCApp& CPanelWebLink::Channel() {
    return CIPCApp::Get();
}

BOOL CPanelWebLink::RunApp() {
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof info;
    // With this flag ShellExecuteEx hands the process handle to the caller, who must close it.
    // Closing it does not end the client, and it can be null even when the call succeeds.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = kClientPath;
    info.nShow = 5;
    if (!ShellExecuteEx(&info)) {
        NKDbgPrintfW(u"ERR:[CPanelWebLink::WeblinkRunApp] ShellExecuteEx %s ERROR\r\n", kClientPath);
        return FALSE;
    }
    NKDbgPrintfW(u"MSG:[CPanelWebLink::WeblinkRunApp]: ShellExecuteEx %s SUCCEED\r\n", kClientPath);
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return TRUE;
}

BOOL CPanelWebLink::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                               HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                               int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    NKDbgPrintfW(u"MSG:[CPanelWebLink::Initialize]: ++ \r\n");
    BuildFace(pTexManager, pText);
    m_pChannel = &Channel();
    // The channel is set up before the client starts, so this panel is already listening when the
    // first report comes. On failure the client is not started here.
    if (!m_pChannel->Init(this)) {
        NKDbgPrintfW(u"MSG:[CPanelWebLink::Initialize]: CIPCApp Init failed!\r\n");
        return FALSE;
    }
    // A failed start does not fail the panel: the flag stays FALSE and Render tries again.
    if (!m_bClientStarted)
        m_bClientStarted = RunApp();
    SetHomeWidgetPlugged(kWidget, FALSE);
    return TRUE;
}

void CPanelWebLink::EnableSwap(BOOL bEnable) {
    if (CGUI_Quillon* gui = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        gui->EnableSwap(bEnable);
}

void CPanelWebLink::ShowWindow(BOOL bShow) {
    if (!m_bConnected)
        return;
    NKDbgPrintfW(u"MSG:[CPanelWebLink::WeblinkShowWindow] bShow = %d\r\n", bShow);
    if (bShow) {
        // Swapping stops before the client is asked to show itself, and resumes at once if the
        // request could not be sent, so that this panel keeps drawing.
        EnableSwap(FALSE);
        BOOL sent = Channel().ShowClientWindow(TRUE);
        m_bWindowShown = sent;
        if (!sent)
            EnableSwap(TRUE);
    } else {
        // A hide that could not be sent leaves the window marked as shown. Swapping resumes either
        // way.
        m_bWindowShown = !Channel().ShowClientWindow(FALSE);
        EnableSwap(TRUE);
    }
}

void CPanelWebLink::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    EnterAsMediaSource(iParam, idAnimation, pZoomTarget);
    // Forgetting the earlier state makes Render request the window anew on each visit.
    m_bWindowShown = FALSE;
}

void CPanelWebLink::Render() {
    if (!BeginRender())
        return;
    RenderFace(TRUE);
    // The unsigned difference stays right when the tick counter wraps: entered at 0xFFFFFFF0 and
    // now at 0xD8 gives 232, which is past the 200 ms.
    if (IsAnimationDone() && GetTickCount() - m_dwEnterTick > 200) {
        // Starting and showing take separate frames. Either one is repeated on later frames until
        // its flag turns TRUE.
        if (!m_bClientStarted) {
            NKDbgPrintfW(u"MSG:[CPanelWebLink::Render] WeblinkRunApp\r\n");
            m_bClientStarted = RunApp();
        } else if (!m_bWindowShown && m_bWindowEnabled) {
            ShowWindow(TRUE);
        }
    }
    EndRender();
}

void CPanelWebLink::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeOut(*this);
    ShowWindow(FALSE);
}

void CPanelWebLink::OnBack() {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnBack]\r\n");
    GoHome();
}

void CPanelWebLink::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnSystemPowerStatePrepare] idState[%d]\r\n", iState);
    if (iState == 3)
        ShowWindow(FALSE);
}

BOOL CPanelWebLink::OnKey(int idKey, int idEvent) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnKey] idKey[%d]\r\n", idKey);
    // Both keys act alike: event 8 is passed to the client, event 32 leaves the page, and other
    // events are swallowed.
    if (idKey == 102 || idKey == 629) {
        if (idEvent == 8)
            Channel().SendButtonKey();
        else if (idEvent == 32)
            GoHome();
        return TRUE;
    }
    MusicKey(idKey, idEvent);
    return TRUE;
}

// The checks keep a report about the client from pulling the user off some other page, or from
// switching pages in another power state.
void CPanelWebLink::LeaveWhenShown() {
    if (GetPowerState() == 1 && IsCurrentPage())
        GoHome();
}

void CPanelWebLink::OnInit(bool bInit) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnInit] init = %s\r\n", TrueFalse(bInit));
}

void CPanelWebLink::OnConnect(bool bConnect) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnConnect] connect = %s\r\n", TrueFalse(bConnect));
    m_bConnected = bConnect;
    if (bConnect) {
        if (!IsCurrentPage())
            SwitchPage(22, -1, 1, 0);
    } else {
        LeaveWhenShown();
    }
}

void CPanelWebLink::OnWindowStatus(bool bEnable) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnWindowStatus] enable = %s\r\n", TrueFalse(bEnable));
    // Render waits for this flag before it asks for the window. The flag, the home widget and the
    // posted message change together here and in OnDeviceRemovedReady.
    m_bWindowEnabled = bEnable;
    SetHomeWidgetPlugged(kWidget, bEnable);
    PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 17, bEnable);
    if (!bEnable)
        LeaveWhenShown();
}

void CPanelWebLink::OnDeviceArrivedReady(const WCHAR* pszName) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnDeviceArrivedReady]:%s \r\n", pszName);
}

void CPanelWebLink::OnDeviceRemovedReady(const WCHAR* pszName) {
    NKDbgPrintfW(u"MSG:[CPanelWebLink::OnDeviceRemovedReady]:%s \r\n", pszName);
    // The match is case-sensitive and may be anywhere in the name; the removal of other devices
    // changes nothing here.
    if (!pszName || !wcsstr(pszName, u"AAC"))
        return;
    m_bConnected = FALSE;
    m_bWindowEnabled = FALSE;
    SetHomeWidgetPlugged(kWidget, FALSE);
    PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 17, 0);
    LeaveWhenShown();
}
