// What the two launchers (the navigation's and its updater's) share: the launch of the program on a
// thread of its own, the search for its window, the hand-over of the screen to that window, and the
// detection thread that notices the window hide or the program end. Both threads wait on a stop
// event, so that deleting the panel ends them at once and the destructor can join them.
#pragma once

#include <atomic>

#include "base/WideString.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "LauncherSystemWin32.h"

class CPanelLauncher : public CPanelGL {
public:
    // pszName names the class in the log lines ("CPanelApp"), pszShortName the entry and quit lines
    // ("PanelApp").
    CPanelLauncher(const char16_t* pszName, const char16_t* pszShortName, BOOL bShowIcon);
    ~CPanelLauncher() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnBack() override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void OnSystemPowerStatePrepare(int idState) override;
    void OnSystemPowerStateDone(int idState) override;

    void SetProgramPath(const WCHAR* pszPath) {
        m_strAppPath = pszPath;
    }
    void SetProgramName(const WCHAR* pszName) {
        m_strName = pszName;
    }
    const CWideString& GetProgramPath() const {
        return m_strAppPath;
    }
    const CWideString& GetProgramName() const {
        return m_strName;
    }
    // Tests put a recording system in place of the unit's.
    void SetLauncherSystem(CLauncherSystem* pSystem) {
        m_pSystem = pSystem;
    }
    HWND GetAppWindow() const {
        return m_hAppWnd;
    }
    HANDLE GetProcess() const {
        return m_hProcess;
    }
    BOOL IsLaunching() const {
        return m_bLaunchRunning;
    }
    BOOL IsLaunched() const {
        return m_bLaunched;
    }
    BOOL IsDetecting() const {
        return m_bDetectRunning;
    }

    static constexpr int kMaxWindows = 15;
    static constexpr int kSearchPasses = 5;

protected:
    struct FindWindowRecord {
        HWND ahWnd[kMaxWindows];
        DWORD dwProcessId;
        int nCount;
    };

    // The launch thread's work; it runs once per visit.
    virtual void LaunchAppProc() = 0;
    // The detection thread saw the program end; its handles are still held.
    virtual void OnProgramEnded() = 0;
    // The detection thread saw the program hide its window; the home screen has been asked for.
    virtual void OnWindowHidden() {}

    CLauncherSystem* System() const {
        return m_pSystem;
    }
    // Stops and joins both threads; every destructor of a launcher calls it first, while its own
    // members still stand.
    void StopThreads();
    // Waits ms on the clock unless the panel is being deleted; FALSE then.
    BOOL Pause(DWORD ms);
    BOOL IsStopping() const {
        return m_bStopping;
    }
    // Render's launch rule: after the entry animation and 500 ms, no launch thread, not launched.
    void StartLaunchIfDue();
    void EnterFade(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    void DrawBlankAndIcon(BOOL bIcon);
    void QuitFade(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // Quitting: the detection thread ends after its wait; a visible program window is hidden.
    void StopDetecting();
    void HideVisibleAppWindow();

    // The launch steps (on the launch thread).
    // Step 1: the program's window known: the shell hides, the window shows again. settleMs is the
    // wait after it.
    BOOL ShowKnownWindow(DWORD settleMs);
    // CreateProcess; FALSE (logged, window and process cleared) when it cannot start.
    BOOL StartProgram();
    void HideShell();
    // Up to five passes over the windows; retryMs after a pass that found none. FALSE when stopped.
    BOOL SearchWindows(DWORD retryMs);
    // While the unit is going idle and the state is not done, the window waits. FALSE when stopped.
    BOOL WaitForPowerOn();
    void HandOverWindow();
    // The detection thread, unless it runs: the old handle closed, 10 ms, then (bStart) the new one.
    BOOL PrepareDetectThread();
    void StartDetectThread();
    void ForgetProgram();

    CImageGL m_imgIcon;
    CWideString m_strName;
    BOOL m_bShowIcon;
    std::atomic<DWORD> m_dwEnterTick{0};
    std::atomic<BOOL> m_bLaunched{0};
    CWideString m_strAppPath;
    std::atomic<HWND> m_hAppWnd{nullptr};
    std::atomic<HANDLE> m_hProcess{nullptr};
    HANDLE m_hLaunchThread = nullptr;
    HANDLE m_hDetectThread = INVALID_HANDLE_VALUE;
    std::atomic<BOOL> m_bDetectRunning{0};
    HANDLE m_hDetectEvent = INVALID_HANDLE_VALUE;
    FindWindowRecord m_findWnd = {};
    std::atomic<BOOL> m_bEnterAnimated{1};
    std::atomic<int> m_idPowerState{1};
    std::atomic<BOOL> m_bPowerDone{1};
    const char16_t* m_pszName;
    const char16_t* m_pszShortName;

private:
    static DWORD WINAPI LaunchThreadPro(LPVOID pParam);
    static DWORD WINAPI WindowDetectThreadPro(LPVOID pParam);
    // One look of the detection thread (about once a second).
    void OnAppWindowDetect();
    static BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam);

    CLauncherSystemWin32 m_system;
    CLauncherSystem* m_pSystem = &m_system;
    HANDLE m_hStopEvent = nullptr;
    std::atomic<BOOL> m_bStopping{0};
    std::atomic<BOOL> m_bLaunchRunning{0};
};
