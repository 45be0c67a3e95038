/*
 * Shows a black panel and, from a worker thread, posts two timed messages to the window, both
 * carrying the panel's enter parameter. OnEnterPanel stops any earlier thread, resets the tick and
 * the two pending flags, and starts a new one. The thread polls PowerManagerRun until the second
 * message is posted or EndPowerManager stops it.
 */
#include "PanelPowerState.h"

#include "gui/DrawGL.h"
#include "shell/UIWndProcMessages.h"

CPanelPowerState::~CPanelPowerState() {
    // The thread uses this object and waits on the event, so it has to be gone before the handle
    // is closed.
    EndPowerManager();
    if (m_hPowerManagerEndEvt)
        CloseHandle(m_hPowerManagerEndEvt);
}

BOOL CPanelPowerState::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                  HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                  int nCmdShow) {
    BOOL result = CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                       lpCmdLine, nCmdShow);
    SetAnimationFrameCount(100);
    SetShowStatusBar(FALSE);
    SetAvailable(0);
    return result;
}

void CPanelPowerState::Render() {
    if (!BeginRender())
        return;
    static const float kBlack[4] = {0, 0, 0, 1};
    DrawColorRect(0, 0, 800, 480, kBlack);
    EndRender();
}

void CPanelPowerState::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    NKDbgPrintfW(u"MSG:%s: ++++++++++++++++++++++\r\n", u"CPanelPowerState::OnEnterPanel");
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // With parameter 1 the alpha runs from 0 to 1, with any other value from 1 to 0.
    if (iParam == 1) {
        SetAlpha(0, FALSE);
        SetAlpha(1.0f, TRUE);
    } else {
        SetAlpha(1.0f, FALSE);
        SetAlpha(0, TRUE);
    }
    // The old thread must be finished before the tick and flags are rewritten, and the new one
    // starts only after that, because it measures both delays from this tick.
    EndPowerManager();
    m_dwEnterTick = GetTickCount();
    m_bPrePending = 1;
    m_bStatePending = 1;
    SetAvailable(0);
    StartPowerManager();
}

void CPanelPowerState::OnQuitPanel(int, AnimationId, CObjectGL*) {
    NKDbgPrintfW(u"MSG:%s: -----------------\r\n", u"CPanelPowerState::OnQuitPanel");
}

void CPanelPowerState::EndPowerManager() {
    if (!m_hPowerManagerThread)
        return;
    m_bPowerManagerEnd = 1;
    if (m_hPowerManagerEndEvt)
        SetEvent(m_hPowerManagerEndEvt);
    // Waits without limit, so this must not be called from the power-manager thread itself.
    WaitForSingleObject(m_hPowerManagerThread, INFINITE);
    CloseHandle(m_hPowerManagerThread);
    m_hPowerManagerThread = nullptr;
    // A thread that ended by itself never consumed the event. Left set, it would stop the next
    // thread at its first wait.
    if (m_hPowerManagerEndEvt)
        ResetEvent(m_hPowerManagerEndEvt);
}

BOOL CPanelPowerState::StartPowerManager() {
    m_bPowerManagerEnd = 0;
    NKDbgPrintfW(u"MSG:[%s]: \r\n", u"CPanelPowerState::StartPowerManager");
    if (!m_hPowerManagerEndEvt) {
        m_hPowerManagerEndEvt = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        if (!m_hPowerManagerEndEvt) {
            NKDbgPrintfW(u"ERR:[%s]: CreateEvent [m_hPowerManagerEndEvt] failed!!!\r\n",
                         u"CPanelPowerState::StartPowerManager");
            return FALSE;
        }
    }
    m_hPowerManagerThread = CreateThread(nullptr, 0, PowerManagerThreadPro, this, 0, nullptr);
    if (!m_hPowerManagerThread) {
        NKDbgPrintfW(u"ERR:[%s]: CreateThread [m_hPowerManagerThread] failed!!!\r\n",
                     u"CPanelPowerState::StartPowerManager");
        return FALSE;
    }
    CeSetThreadPriority(m_hPowerManagerThread, kThreadPriority);
    return TRUE;
}

DWORD WINAPI CPanelPowerState::PowerManagerThreadPro(LPVOID pParam) {
    const WCHAR* name = u"CPanelPowerState::PowerManagerThreadPro";
    auto* panel = static_cast<CPanelPowerState*>(pParam);
    if (!panel) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed.\r\n", name);
        return static_cast<DWORD>(-1);
    }
    NKDbgPrintfW(u"MSG:[%s]: ++\r\n", name);
    while (!panel->m_bPowerManagerEnd) {
        // The wait is also the polling period: a message goes out at the first poll after its
        // delay has passed, so up to about 50 ms late.
        if (WaitForSingleObject(panel->m_hPowerManagerEndEvt, 50) == WAIT_OBJECT_0) {
            panel->m_bPowerManagerEnd = 1;
            NKDbgPrintfW(u"MSG:[%s]: END \r\n", name);
            break;
        }
        if (panel->PowerManagerRun())
            break;
    }
    NKDbgPrintfW(u"MSG:[%s]: --\r\n", name);
    return 0;
}

BOOL CPanelPowerState::PowerManagerRun() {
    const WCHAR* name = u"CPanelPowerState::PowerManagerRun";
    // Unsigned subtraction survives the tick counter's wrap: entry at 0xFFFFFFF0 and now 0x10
    // gives 32 ms.
    DWORD elapsed = GetTickCount() - m_dwEnterTick;
    int target = GetEnterParam();
    if (m_bPrePending && elapsed > kPreDelayMs) {
        NKDbgPrintfW(u"MSG:%s: =>OnSystemPrePowerState\r\n", name);
        m_bPrePending = 0;
        PostMessage(m_hWnd, WM_MSG_SYSTEM_PRE_POWER_STATE, static_cast<WPARAM>(target), 0);
    }
    if (m_bStatePending && elapsed > kStateDelayMs) {
        NKDbgPrintfW(u"MSG:%s: =>OnSystemPowerState\r\n", name);
        m_bStatePending = 0;
        // The panel is made available before the message is posted, so its handler already finds
        // it so.
        SetAvailable(1);
        PostMessage(m_hWnd, WM_MSG_SYSTEM_POWER_STATE, static_cast<WPARAM>(target), 0);
        m_bPowerManagerEnd = 1;
        return TRUE;
    }
    return FALSE;
}
