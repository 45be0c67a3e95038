/*
 * Carries the navigation program through start, display, hiding and end on top of the base
 * launcher, which keeps its process and window. LaunchAppProc starts the program or shows its
 * known window, with LaunchApp doing the timed steps and AfterLaunch announcing the result.
 * OnProgramEnded undoes those announcements and returns to the home screen. Entering and leaving
 * the panel switch navigation speech and hold back or restore Android Auto's auto start. The state
 * flags are atomic, and threads must be stopped before the object goes.
 */
#include "PanelApp.h"

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "base/ShellFlags.h"
#include "carplayapi.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "projection/CarplayAdapter.h"
#include "shell/NaviSpeech.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "SmartBarDrop.h"

namespace {

constexpr int kBackgroundControl = 50;
const WCHAR kBackgroundFile[] = u"\\ResidentFlash\\VelmoraUI\\background\\IMAGES\\VELMORA.jpg";
constexpr DWORD kBeforeSearchMs = 1000;
constexpr DWORD kBeforeHideMs = 3000;
constexpr DWORD kSearchRetryMs = 2000;
constexpr DWORD kShownSettleMs = 100;
constexpr DWORD kSecondStepMs = 6000;
// Leaving the panel within this time of entering it keeps the earlier background picture.
constexpr DWORD kCaptureAfterMs = 2000;

// Kept at file scope because GetLaunchedProcessId is static and can be asked without a panel.
std::atomic<DWORD> s_dwLaunchedProcessId{0};

// Posting queues the message and returns, so the caller doesn't wait for the UI window to handle
// it. Without that window the message is dropped.
void PostToUI(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, msg, wParam, lParam);
}

} // namespace

CPanelApp::CPanelApp(int idBackgroundTex, BOOL bShowIcon)
    : CPanelLauncher(u"CPanelApp", u"PanelApp", bShowIcon), m_idBackgroundTex(idBackgroundTex) {
    m_strName = u"Navigation";
}

CPanelApp::~CPanelApp() {
    // Has to happen here and not only in the base: once this destructor is done, the overrides
    // LaunchAppProc, OnProgramEnded and OnWindowHidden and the atomic members no longer exist for
    // a running thread to use.
    StopThreads();
}

DWORD CPanelApp::GetLaunchedProcessId() {
    return s_dwLaunchedProcessId;
}

BOOL CPanelApp::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                           HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                           int nCmdShow) {
    BOOL result = CPanelLauncher::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance,
                                             hPrevInstance, lpCmdLine, nCmdShow);
    SetShowStatusBar(FALSE);
    if (m_idBackgroundTex != 0 && pTexManager) {
        // Nothing is added when the id is there already.
        pTexManager->AddTextureFromFile(m_idBackgroundTex, kBackgroundFile, ScreenWidth, ScreenHeight, FALSE,
                                        GL_LINEAR, FALSE, 0);
        CTextureGL* pTexture = pTexManager->GetTexture(m_idBackgroundTex);
        if (!pTexture)
            NKDbgPrintfW(u"MSG:[CPanelApp::Initialize] background texture FAILED!\r\n");
        // Drawn upright: our decoders give pictures top row first.
        m_imgBackground.Initialize(kBackgroundControl, this, pTexture);
    }
    return result;
}

void CPanelApp::Render() {
    if (!BeginRender())
        return;
    if (m_bAppShown) {
        if (m_idBackgroundTex != 0) {
            m_imgBackground.SetAlpha(m_fAlpha, FALSE);
            m_imgBackground.Render();
        }
    } else {
        // The icon is left out when the panel is entered without animation and a process is
        // already held.
        DrawBlankAndIcon(m_bShowIcon && (m_bEnterAnimated || !m_hProcess));
    }
    // Comes after the drawing, so the frame with the blank or the icon is complete before a launch
    // can begin.
    StartLaunchIfDue();
    EndRender();
}

void CPanelApp::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    EnterFade(iParam, idAnimation, pZoomTarget);
    // Setting 2 ties speech to this panel: it goes on here, unless a call is active, and off in
    // OnQuitPanel. Other settings are left alone by both.
    if (!m_bInCall && SpeechConfig() == 2)
        EnableNaviSpeech(1, 1);
    m_dwEnterTick = GetTickCount();
    StopAndroidAutoLaunch(u"CPanelApp::OnEnterPanel");
    NKDbgPrintfW(u"MSG:[PanelApp::OnEnterPanel] --\r\n");
}

void CPanelApp::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    QuitFade(iParam, idAnimation, pZoomTarget);
    StopDetecting();
    HWND hWnd = m_hAppWnd;
    // The capture needs the program's window still on screen, so it precedes HideVisibleAppWindow.
    // The unsigned tick difference survives the counter's wrap: entered at 0xFFFFFF00 and left at
    // 0x700 gives 0x800, or 2048 ms, which is above the 2000 ms limit.
    if (m_idBackgroundTex != 0 && GetTickCount() - m_dwEnterTick > kCaptureAfterMs && m_hProcess &&
        System()->IsWindowVisible(hWnd)) {
        NKDbgPrintfW(u"MSG:[PanelApp::OnQuitPanel]: ReloadFormScreen..,%x\r\n",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)));
        if (CTextureGL* pTexture = CTexManagerGL::TextureOf(m_pTexManager, m_idBackgroundTex))
            pTexture->CaptureScreen();
    }
    HideVisibleAppWindow();
    if (SpeechConfig() == 2)
        EnableNaviSpeech(0, 1);
    if (m_pDropBar)
        m_pDropBar->Show(0, static_cast<DWORD>(-1));
    RestoreAndroidAutoLaunch(u"CPanelApp::OnQuitPanel");
    NKDbgPrintfW(u"MSG:[PanelApp::OnQuitPanel] --\r\n");
}

void CPanelApp::StopAndroidAutoLaunch(const char16_t* pszWhere) {
    NKDbgPrintfW(u"MSG:[%s]: Stop AA auto launch\r\n", pszWhere);
    SetAndroidAutoAutoStart(0);
    SetProjectionAutoSwitch(0);
    PostToUI(WM_MSG_ANDROID_AUTO_AUTOSTART, 0, 0);
}

void CPanelApp::RestoreAndroidAutoLaunch(const char16_t* pszWhere) {
    NKDbgPrintfW(u"MSG:[%s]: Restore AA auto launch setting\r\n", pszWhere);
    // Without a texture manager or configuration, auto start goes back as off, while the
    // projection switch below is turned on regardless.
    BOOL bAutoLaunch = m_pTexManager && m_pTexManager->GetConfig()
                           ? m_pTexManager->GetConfig()->GetData().bAAPAutoLaunch
                           : 0;
    SetAndroidAutoAutoStart(bAutoLaunch);
    SetProjectionAutoSwitch(1);
    PostToUI(WM_MSG_ANDROID_AUTO_AUTOSTART, static_cast<WPARAM>(bAutoLaunch), 0);
}

void CPanelApp::NotifyTile(int plugged) {
    if (IsStopping())
        return;
    System()->OperateHomeWidget(63, 0, 16, reinterpret_cast<LPARAM>(&plugged));
}

void CPanelApp::LaunchAppProc() {
    StopAndroidAutoLaunch(u"CPanelApp::LaunchAppProc");
    if (!m_bLaunched) {
        System()->EnableSwap(0);
        if (LaunchApp()) {
            AfterLaunch();
        } else if (!IsStopping()) {
            SetAvailable(1);
            NKDbgPrintfW(u"ERR:[CPanelApp::LaunchAppProc] SwitchPage UI_CLASS_HOME 1\r\n");
            SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
        }
        // Set after a failed launch as well, so a further call doesn't try again while the flag
        // stands.
        m_bLaunched = 1;
    }
    if (!IsStopping())
        RestoreAndroidAutoLaunch(u"CPanelApp::LaunchAppProc");
}

void CPanelApp::AfterLaunch() {
    CCarplayAdapter::GetInstance()->SetUserSelectNativeNavi(1);
    int result = CarplayAPIChangeAppState(0, 0, 1, "Native map open");
    NKDbgPrintfW(u"$$$$$$$$$$$ take turn-by-turn, 0x%x...\r\n", result);
    // The tile gets its 1 before detection starts, so that the 0 from OnProgramEnded can only
    // follow it.
    if (PrepareDetectThread()) {
        NotifyTile(1);
        StartDetectThread();
    }
    m_bAppShown = 1;
    PostToUI(WM_MSG_NAVI_APP_STATE, 1, 1);
}

void CPanelApp::ForgetNavigation() {
    ForgetProgram();
    s_dwLaunchedProcessId = 0;
    // Back to 0 so that the next program gets its priority steps; setProcessThreadsPriority
    // ignores a step equal to the last one.
    m_nPriorityDiff = 0;
}

// Runs the start as a chain of waits and steps, and a FALSE from any of the checked ones ends it.
// A window already known skips the chain and is only shown again.
BOOL CPanelApp::LaunchApp() {
    if (m_hProcess && System()->HasEnded(m_hProcess))
        ForgetNavigation(); // an ended program is started again, not "shown"
    if (m_hAppWnd)
        return ShowKnownWindow(kShownSettleMs);
    if (!StartProgram()) {
        s_dwLaunchedProcessId = 0;
        m_nPriorityDiff = 0;
        return FALSE;
    }
    DWORD dwProcessId = m_findWnd.dwProcessId;
    s_dwLaunchedProcessId = dwProcessId;
    if (!Pause(kBeforeSearchMs))
        return FALSE;
    // Taken after the first pause, so the program's first second isn't part of the elapsed time
    // the two limits are computed from.
    DWORD t0 = GetTickCount();
    if (!Pause(kBeforeHideMs))
        return FALSE;
    NKDbgPrintfW(u"MSG:[%s]:Hide MainWnd \r\n", u"CPanelApp::LaunchApp");
    HideShell();
    if (!SearchWindows(kSearchRetryMs))
        return FALSE;
    // The limit is a third of the time since t0. If the window is found after 6000 ms, threads
    // with over 2000 ms of user time are lowered by 1.
    setProcessThreadsPriority(dwProcessId, 1, (GetTickCount() - t0) / 3);
    if (!WaitForPowerOn())
        return FALSE;
    HandOverWindow();
    System()->ResetGpsTimeSync();
    if (!Pause(kSecondStepMs))
        return FALSE;
    // The later step uses half the time since t0: at 14000 ms, threads above 7000 ms are lowered,
    // this time with a difference of 2.
    setProcessThreadsPriority(dwProcessId, 2, (GetTickCount() - t0) / 2);
    return TRUE;
}

void CPanelApp::setProcessThreadsPriority(DWORD dwProcessId, int priorityDiff, DWORD limitMs) {
    // Each difference is applied once in a row, and process id 0 means there is no program to act
    // on.
    if (priorityDiff == m_nPriorityDiff || dwProcessId == 0)
        return;
    m_nPriorityDiff = priorityDiff;
    NKDbgPrintfW(u"##setProcessThreadsPriority: priorityDiff=%d, limitMs=%d \r\n", priorityDiff,
                 static_cast<int>(limitMs));
    System()->StepThreadPriorities(dwProcessId, priorityDiff, limitMs);
}

void CPanelApp::OnWindowHidden() {
    // The last value tells the program's state: 1 after launch, 2 when its window is hidden, 0
    // when it has ended.
    PostToUI(WM_MSG_NAVI_APP_STATE, 1, 2);
}

void CPanelApp::OnProgramEnded() {
    // Copied first because the log line below still prints the handle after the program has been
    // forgotten.
    HANDLE hProcess = m_hProcess;
    ForgetNavigation();
    SetAvailable(1);
    NKDbgPrintfW(u"MSG:[CPanelApp::OnAppWindowDetect]: quit..,%x\r\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(hProcess)));
    System()->EnableSwap(1);
    NotifyTile(0);
    SwitchPage(UI_CLASS_HOME, -1, 0, 0, nullptr, 0);
    m_bDetectRunning = 0;
    m_bAppShown = 0;
    PostToUI(WM_MSG_NAVI_APP_STATE, 1, 0);
    CCarplayAdapter::GetInstance()->SetUserSelectNativeNavi(0);
    CarplayAPIChangeAppState(0, 0, -1, "Native map close");
}
