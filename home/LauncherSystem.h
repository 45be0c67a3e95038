// What a launcher panel does outside itself: the program's process, the windows of the unit, the
// program's threads and the shell's own window and drawing. The panel calls these by their Win32
// names; LauncherSystemWin32 is the unit's, tests put a recording fake in its place.
#pragma once

#include "windows.h"

class CLauncherSystem {
public:
    virtual ~CLauncherSystem() = default;

    // The program: started with no command line, no inheritance and no creation flags.
    virtual BOOL CreateProcess(LPCWSTR pszPath, PROCESS_INFORMATION* pInfo) = 0;
    // The process handle is signalled (the program ended) or cannot be waited for.
    virtual BOOL HasEnded(HANDLE hProcess) = 0;
    virtual BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) = 0;
    virtual void CloseHandle(HANDLE h) = 0;

    // The unit's windows.
    virtual BOOL EnumWindows(WNDENUMPROC pfnEnum, LPARAM lParam) = 0;
    virtual DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pdwProcessId) = 0;
    virtual BOOL IsWindow(HWND hWnd) = 0;
    virtual BOOL IsWindowVisible(HWND hWnd) = 0;
    virtual BOOL ShowWindow(HWND hWnd, int nCmdShow) = 0;
    virtual BOOL SetForegroundWindow(HWND hWnd) = 0;
    virtual HWND GetForegroundWindow() = 0;
    virtual BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) = 0;

    // Lowers by priorityDiff the threads of the process whose user time exceeds limitMs.
    virtual void StepThreadPriorities(DWORD dwProcessId, int priorityDiff, DWORD limitMs) = 0;

    // The shell: its top-level window, its drawing (the render thread), the home tiles and the
    // counter that lets the clock be set from GPS again.
    virtual HWND GetShellWindow() = 0;
    virtual void EnableSwap(BOOL bEnable) = 0;
    virtual void OperateHomeWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) = 0;
    virtual void ResetGpsTimeSync() = 0;
};
