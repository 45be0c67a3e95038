/*
 * Runs an updater program in place of the shell and takes the screen back when the program ends.
 * Render calls for a launch while the panel is drawn. LaunchAppProc makes one attempt through
 * LaunchApp and, if it succeeds, prepares and starts the detection thread. OnProgramEnded reverses
 * the launch: it drops the program, enables the swap again, clears the running marks and changes
 * the page.
 */
#include "PanelNaviUpdate.h"

#include "base/ShellFlags.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"

namespace {

constexpr DWORD kShownSettleMs = 10;
constexpr DWORD kSearchRetryMs = 500;
constexpr int kUpdatePage = 11;

} // namespace

CPanelNaviUpdate::CPanelNaviUpdate(BOOL bShowIcon)
    : CPanelLauncher(u"CPanelNaviUpdate", u"CPanelNaviUpdate", bShowIcon) {
    m_strName = u"NaviUpdate";
}

CPanelNaviUpdate::~CPanelNaviUpdate() {
    // Done here and not left to the base: once this body ends, virtual calls no longer reach this
    // class's LaunchAppProc and OnProgramEnded.
    StopThreads();
}

void CPanelNaviUpdate::Render() {
    if (!BeginRender())
        return;
    DrawBlankAndIcon(m_bShowIcon && !m_hProcess);
    StartLaunchIfDue();
    EndRender();
}

void CPanelNaviUpdate::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    EnterFade(iParam, idAnimation, pZoomTarget);
    m_dwEnterTick = GetTickCount();
}

void CPanelNaviUpdate::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    QuitFade(iParam, idAnimation, pZoomTarget);
    StopDetecting();
    HideVisibleAppWindow();
}

void CPanelNaviUpdate::LaunchAppProc() {
    if (m_bLaunched)
        return;
    System()->EnableSwap(0);
    if (LaunchApp()) {
        m_bAppRunning = 1;
        if (PrepareDetectThread())
            StartDetectThread();
    } else if (!IsStopping()) {
        m_bAppRunning = 0;
        SetAvailable(1);
        NKDbgPrintfW(u"ERR:[CPanelNaviUpdate::LaunchAppProc] SwitchPage UI_CLASS_HOME 1\r\n");
        SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
    }
    // Set after a failure too, so later calls return at the top until the flag is cleared.
    m_bLaunched = 1;
}

BOOL CPanelNaviUpdate::LaunchApp() {
    if (m_hProcess && System()->HasEnded(m_hProcess)) { // ended while the launcher was away
        ForgetProgram();
        m_bAppRunning = 0;
        SetNaviUpdateRunning(0);
    }
    if (m_hAppWnd)
        return ShowKnownWindow(kShownSettleMs);
    if (!StartProgram())
        return FALSE;
    NKDbgPrintfW(u"MSG:[%s]:Hide MainWnd \r\n", u"CPanelNaviUpdate::LaunchApp");
    HideShell();
    // The power-on wait begins only once the windows are found; if either step fails,
    // LaunchAppProc goes to the home page, unless a stop was requested.
    if (!SearchWindows(kSearchRetryMs) || !WaitForPowerOn())
        return FALSE;
    HandOverWindow();
    SetNaviUpdateRunning(1);
    return TRUE;
}

void CPanelNaviUpdate::OnProgramEnded() {
    // Copied first because the log line below still needs the value after ForgetProgram.
    HANDLE hProcess = m_hProcess;
    ForgetProgram();
    m_bAppRunning = 0;
    SetAvailable(1);
    NKDbgPrintfW(u"MSG:[CPanelNaviUpdate::OnAppWindowDetect]: quit..,%x\r\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(hProcess)));
    System()->EnableSwap(1);
    SetNaviUpdateRunning(0);
    SwitchPage(UI_CLASS_SETTING, -1, 0, kUpdatePage, nullptr, 0);
    m_bDetectRunning = 0;
}
