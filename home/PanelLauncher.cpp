/*
 * Starts an external program from a panel, gives it the screen and takes the screen back. Render's
 * launch rule starts a launch thread, whose LaunchAppProc is put together from the steps here:
 * start the process, find its window, show it on top. A detection thread then looks at the process
 * and window about once a second and reacts when either goes away. The GUI thread and these two
 * share the window, the process and the run flags as atomics; each run flag goes up before its
 * thread is created and comes down when the work is over.
 */
#include "PanelLauncher.h"

#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"

namespace {

constexpr int kIconTexture = 118;
constexpr float kIconScale = 1.6f;
constexpr DWORD kLaunchAfterMs = 500;
constexpr DWORD kDetectEveryMs = 1000;
constexpr int kGestureHome = 52;
constexpr int kPowerOn = 1;
constexpr int kPowerIdle = 3;
const float kClear[4] = {0, 0, 0, 0};

} // namespace

CPanelLauncher::CPanelLauncher(const char16_t* pszName, const char16_t* pszShortName, BOOL bShowIcon)
    : m_bShowIcon(bShowIcon), m_pszName(pszName), m_pszShortName(pszShortName) {
    // Manual reset: once set it stays signalled, so both threads and each later Pause see the
    // stop, not just the first wait.
    m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPanelLauncher::~CPanelLauncher() {
    // The threads wait on the events closed below, so they must be joined first. After a subclass
    // destructor has already done this, the call finds both thread handles empty and joins
    // nothing.
    StopThreads();
    if (m_hDetectEvent != INVALID_HANDLE_VALUE)
        CloseHandle(m_hDetectEvent);
    if (m_hStopEvent)
        CloseHandle(m_hStopEvent);
}

void CPanelLauncher::StopThreads() {
    // The flags change before the event is set, so a thread woken by it already reads them as
    // stopped.
    m_bStopping = TRUE;
    m_bDetectRunning = 0;
    if (m_hStopEvent)
        SetEvent(m_hStopEvent);
    // The two handles have different empty values, null for the launch thread and
    // INVALID_HANDLE_VALUE for the detection thread; the test below accepts neither.
    for (HANDLE* pThread : {&m_hLaunchThread, &m_hDetectThread}) {
        if (*pThread && *pThread != INVALID_HANDLE_VALUE) {
            // The thread may be sending to this (the GUI) thread, the home tile's notice: answered meanwhile.
            while (WaitForSingleObject(*pThread, 10) == WAIT_TIMEOUT) {
                MSG msg;
                // PeekMessage delivers messages sent from other threads even with PM_NOREMOVE,
                // while posted ones stay queued. A single endless wait here would deadlock with a
                // thread blocked in SendMessage.
                PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            }
            CloseHandle(*pThread);
        }
        *pThread = pThread == &m_hLaunchThread ? nullptr : INVALID_HANDLE_VALUE;
    }
}

BOOL CPanelLauncher::Pause(DWORD ms) {
    return !m_hStopEvent || WaitForSingleObject(m_hStopEvent, ms) == WAIT_TIMEOUT;
}

BOOL CPanelLauncher::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    BOOL result = CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                       lpCmdLine, nCmdShow);
    m_system.SetTexManager(pTexManager);
    // Auto reset, unlike the stop event: the wait that takes the signal clears it.
    m_hDetectEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_imgIcon.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, kIconTexture));
    m_imgIcon.SetUniformScale(kIconScale);
    return result;
}

void CPanelLauncher::OnBack() {
    SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
}

void CPanelLauncher::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == kGestureHome)
        SwitchPage(UI_CLASS_HOME, -1, 3, 0, nullptr, 0);
}

void CPanelLauncher::OnSystemPowerStatePrepare(int idState) {
    CPanelGL::OnSystemPowerStatePrepare(idState);
    NKDbgPrintfW(u"MSG:[%s::OnSystemPowerStatePrepare] idState:%d\r\n", m_pszName, idState);
    // Cleared before the new state is stored, so WaitForPowerOn cannot see the idle state together
    // with the done flag of an earlier change.
    m_bPowerDone = 0;
    m_idPowerState = idState;
}

void CPanelLauncher::OnSystemPowerStateDone(int) {
    m_bPowerDone = 1;
}

void CPanelLauncher::EnterFade(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"MSG:[%s::OnEnterPanel] ++\r\n", m_pszShortName);
    m_bEnterAnimated = idAnimation != 0;
    SetAlpha(idAnimation != 0 ? 0.1f : 1.0f, FALSE);
    if (idAnimation != 0)
        SetAlpha(1.0f, TRUE);
    // Allows one new launch for this visit.
    m_bLaunched = 0;
}

void CPanelLauncher::QuitFade(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"MSG:[%s::OnQuitPanel] ++\r\n", m_pszShortName);
    SetAlpha(1.0f, FALSE);
    SetAlpha(0.0f, TRUE);
}

void CPanelLauncher::DrawBlankAndIcon(BOOL bIcon) {
    DrawColorRect(0, 0, 800, 480, kClear);
    if (bIcon) {
        m_imgIcon.SetAlpha(m_fAlpha, FALSE);
        m_imgIcon.Render();
    }
}

// The tick difference is unsigned and so survives the wrap of GetTickCount: entered at 0xFFFFFF00
// and now at 0x100 gives 512 ms, which is over 500 and due. While m_bLaunched is still 0, the next
// call after a launch thread has ended starts another.
void CPanelLauncher::StartLaunchIfDue() {
    if (!IsAnimationDone() || GetTickCount() - m_dwEnterTick <= kLaunchAfterMs || m_bLaunchRunning ||
        m_bLaunched || m_bStopping)
        return;
    if (m_hLaunchThread) {
        WaitForSingleObject(m_hLaunchThread, INFINITE); // it has ended: only its handle was left
        CloseHandle(m_hLaunchThread);
    }
    // Set before the thread exists, because the thread clears it at its end. Set afterwards, it
    // could overwrite the clear of a quick thread and block later launches.
    m_bLaunchRunning = 1;
    m_hLaunchThread = CreateThread(nullptr, 0, LaunchThreadPro, this, 0, nullptr);
    if (!m_hLaunchThread)
        m_bLaunchRunning = 0;
}

DWORD WINAPI CPanelLauncher::LaunchThreadPro(LPVOID pParam) {
    auto* self = static_cast<CPanelLauncher*>(pParam);
    self->SetAvailable(0);
    NKDbgPrintfW(u"MSG:[%s::LaunchThreadPro] enter...\r\n", self->m_pszName);
    self->LaunchAppProc();
    NKDbgPrintfW(u"MSG:[%s::LaunchThreadPro] quit...\r\n", self->m_pszName);
    self->SetAvailable(1);
    // Cleared as the last step: from here StartLaunchIfDue may join this thread, and its endless
    // wait then lasts only until the return.
    self->m_bLaunchRunning = 0;
    return 0;
}

// Closing a process handle does not end the process; the panel only loses track of it.
void CPanelLauncher::ForgetProgram() {
    if (m_hProcess)
        System()->CloseHandle(m_hProcess);
    m_hProcess = nullptr;
    m_hAppWnd = nullptr;
}

void CPanelLauncher::HideShell() {
    if (HWND hShell = System()->GetShellWindow())
        System()->ShowWindow(hShell, SW_HIDE);
}

// FALSE means only that the panel is stopping. A window that is already visible is not touched,
// just given the settle time.
BOOL CPanelLauncher::ShowKnownWindow(DWORD settleMs) {
    HWND hWnd = m_hAppWnd;
    NKDbgPrintfW(u"MSG:[%s::LaunchApp] window exist,%x,show window\r\n", m_pszName,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)));
    HideShell();
    if (!Pause(10))
        return FALSE;
    if (!System()->IsWindowVisible(hWnd)) {
        System()->ShowWindow(hWnd, SW_SHOW);
        // On Windows CE the low bit set in the handle brings the windows it owns forward too; the
        // plain call after it activates the window itself.
        System()->SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hWnd) | 1));
        System()->SetForegroundWindow(hWnd);
        if (!Pause(100))
            return FALSE;
        System()->SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, ScreenWidth, ScreenHeight, SWP_SHOWWINDOW);
    }
    return Pause(settleMs);
}

BOOL CPanelLauncher::StartProgram() {
    PROCESS_INFORMATION info = {};
    if (!System()->CreateProcess(m_strAppPath.GetBuffer(), &info)) {
        NKDbgPrintfW(u"MSG:[%s::LaunchApp] CreateProcess failed:%s,next.\r\n", m_pszName,
                     m_strAppPath.GetBuffer() ? m_strAppPath.GetBuffer() : u"");
        m_hAppWnd = nullptr;
        m_hProcess = nullptr;
        return FALSE;
    }
    if (info.hThread)
        System()->CloseHandle(info.hThread);
    // Emptied before the new process id goes in, so that windows collected for an earlier run are
    // not taken for this one's.
    m_findWnd = {};
    m_hProcess = info.hProcess;
    m_findWnd.dwProcessId = info.dwProcessId;
    NKDbgPrintfW(u"MSG:[%s::LaunchApp] CreateProcess succeed:%s.hProcess:%x,dwProcessId:%x,\r\n", m_pszName,
                 m_strAppPath.GetBuffer(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(info.hProcess)),
                 info.dwProcessId);
    return TRUE;
}

// Returns TRUE in every case, since FALSE would end the enumeration. Hidden windows are passed
// over, so a program still starting up counts only once it shows something. Windows found in an
// earlier pass are not added twice, and those beyond kMaxWindows are dropped.
BOOL CALLBACK CPanelLauncher::CollectWindow(HWND hWnd, LPARAM lParam) {
    auto* self = reinterpret_cast<CPanelLauncher*>(lParam);
    FindWindowRecord& find = self->m_findWnd;
    DWORD dwProcessId = 0;
    self->System()->GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != find.dwProcessId || !self->System()->IsWindowVisible(hWnd))
        return TRUE;
    for (int i = 0; i < find.nCount; ++i)
        if (find.ahWnd[i] == hWnd)
            return TRUE;
    if (find.nCount < kMaxWindows)
        find.ahWnd[find.nCount++] = hWnd;
    return TRUE;
}

// Needs the process id that StartProgram stored. TRUE does not mean found: after five empty passes
// m_hAppWnd is null, so the caller must test it. With retryMs 1000 that takes about five seconds,
// as the last pass is followed by a pause too.
BOOL CPanelLauncher::SearchWindows(DWORD retryMs) {
    for (int pass = 0; pass < kSearchPasses; ++pass) {
        System()->EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(this));
        if (m_findWnd.nCount > 0) {
            for (int i = 0; i < m_findWnd.nCount; ++i)
                NKDbgPrintfW(u"MSG:[%s]:Get wnd: 0x%x, total cnt:%d\r\n", m_pszName,
                             static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_findWnd.ahWnd[i])),
                             m_findWnd.nCount);
            break;
        }
        if (!Pause(retryMs))
            return FALSE;
    }
    NKDbgPrintfW(u"MSG:[%s]: End while\r\n", m_pszName);
    m_hAppWnd = m_findWnd.nCount > 0 ? m_findWnd.ahWnd[0] : nullptr;
    return TRUE;
}

BOOL CPanelLauncher::WaitForPowerOn() {
    // Only the idle state holds the launch, and only between its prepare and done notices; other
    // states pass at once.
    while (m_idPowerState == kPowerIdle && !m_bPowerDone)
        if (!Pause(1000))
            return FALSE;
    return TRUE;
}

void CPanelLauncher::HandOverWindow() {
    HWND hWnd = m_hAppWnd;
    NKDbgPrintfW(u"MSG:[%s]: ShowWindow \r\n", m_pszName);
    System()->ShowWindow(hWnd, SW_SHOW);
    System()->SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hWnd) | 1));
    System()->SetForegroundWindow(hWnd);
    System()->SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, ScreenWidth, ScreenHeight, SWP_SHOWWINDOW);
}

// TRUE means that StartDetectThread may follow; FALSE means a thread is already watching or the
// panel is stopping. The detection thread must not call this after its flag is down, as it would
// wait for its own end.
BOOL CPanelLauncher::PrepareDetectThread() {
    if (m_bDetectRunning)
        return FALSE;
    if (m_hDetectThread != INVALID_HANDLE_VALUE) {
        WaitForSingleObject(m_hDetectThread, INFINITE); // it left its loop: only its handle was left
        CloseHandle(m_hDetectThread);
        m_hDetectThread = INVALID_HANDLE_VALUE;
    }
    return Pause(10);
}

void CPanelLauncher::StartDetectThread() {
    // Raised first, because the new thread leaves its loop when it finds the flag down.
    m_bDetectRunning = 1;
    m_hDetectThread = CreateThread(nullptr, 0, WindowDetectThreadPro, this, 0, nullptr);
    if (!m_hDetectThread) {
        m_hDetectThread = INVALID_HANDLE_VALUE;
        m_bDetectRunning = 0;
    }
}

DWORD WINAPI CPanelLauncher::WindowDetectThreadPro(LPVOID pParam) {
    auto* self = static_cast<CPanelLauncher*>(pParam);
    NKDbgPrintfW(u"MSG:[%s::WindowDetectThreadPro] ++\r\n", self->m_pszName);
    HANDLE waits[2] = {self->m_hDetectEvent, self->m_hStopEvent};
    for (;;) {
        // A time-out is the normal way to the next look. With both events signalled the wait
        // reports the lower index, the detect event, so a stop is also tested through m_bStopping.
        DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kDetectEveryMs);
        if (woke == WAIT_OBJECT_0 + 1 || self->m_bStopping || !self->m_bDetectRunning ||
            self->m_idPowerState != kPowerOn)
            break;
        self->OnAppWindowDetect();
    }
    // Also after a power change: the next launch must see that nothing watches the program now.
    self->m_bDetectRunning = 0;
    NKDbgPrintfW(u"MSG:[%s::WindowDetectThreadPro] --\r\n", self->m_pszName);
    return 0;
}

void CPanelLauncher::OnAppWindowDetect() {
    HANDLE hProcess = m_hProcess;
    if (!hProcess)
        return;
    // Tested before the window, because an ended program has no window left and would otherwise
    // pass unnoticed. The run flag stays up here, so the next look reports the end again unless
    // OnProgramEnded forgets the process or lowers the flag.
    if (System()->HasEnded(hProcess)) {
        OnProgramEnded();
        return;
    }
    HWND hWnd = m_hAppWnd;
    // Only a window that still exists but is hidden means that the program has given the screen
    // back.
    if (!hWnd || !System()->IsWindow(hWnd) || System()->IsWindowVisible(hWnd))
        return;
    NKDbgPrintfW(u"MSG:[%s::OnAppWindowDetect]: window hide,%x,GetForegroundWindow wnd:%x\r\n", m_pszName,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)),
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(System()->GetForegroundWindow())));
    System()->EnableSwap(1);
    SetAvailable(1);
    SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
    m_bDetectRunning = 0;
    OnWindowHidden();
}

// Does not wait for the thread; its handle is left for PrepareDetectThread or StopThreads to join.
void CPanelLauncher::StopDetecting() {
    if (!m_bDetectRunning)
        return;
    SetEvent(m_hDetectEvent);
    m_bDetectRunning = 0;
}

// Call StopDetecting before this: a running detection thread would take the hidden window for the
// program's own doing and ask for the home screen. The handle is kept, so ShowKnownWindow can
// bring the window back.
void CPanelLauncher::HideVisibleAppWindow() {
    HWND hWnd = m_hAppWnd;
    if (hWnd && System()->IsWindow(hWnd) && System()->IsWindowVisible(hWnd))
        System()->ShowWindow(hWnd, SW_HIDE);
}
