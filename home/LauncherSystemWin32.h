// The launcher's outside calls on the unit: the platform's process, window and thread calls, and the
// shell's controller reached through the panel's texture manager.
#pragma once

#include "LauncherSystem.h"

class CTexManagerGL;

// Holds one pointer and no handles, so whoever receives a process or thread handle from
// CreateProcess stays responsible for closing it.
class CLauncherSystemWin32 : public CLauncherSystem {
public:
    // Null is a valid start: the process, window and thread calls don't need the texture manager,
    // and the three controller calls stay without effect until SetTexManager supplies one.
    explicit CLauncherSystemWin32(CTexManagerGL* pTexManager = nullptr) : m_pTexManager(pTexManager) {}
    void SetTexManager(CTexManagerGL* pTexManager) { m_pTexManager = pTexManager; }

    BOOL CreateProcess(LPCWSTR pszPath, PROCESS_INFORMATION* pInfo) override;
    BOOL HasEnded(HANDLE hProcess) override;
    BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) override;
    void CloseHandle(HANDLE h) override;
    BOOL EnumWindows(WNDENUMPROC pfnEnum, LPARAM lParam) override;
    DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pdwProcessId) override;
    BOOL IsWindow(HWND hWnd) override;
    BOOL IsWindowVisible(HWND hWnd) override;
    BOOL ShowWindow(HWND hWnd, int nCmdShow) override;
    BOOL SetForegroundWindow(HWND hWnd) override;
    HWND GetForegroundWindow() override;
    BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) override;
    void StepThreadPriorities(DWORD dwProcessId, int priorityDiff, DWORD limitMs) override;
    HWND GetShellWindow() override;
    void EnableSwap(BOOL bEnable) override;
    void OperateHomeWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) override;
    void ResetGpsTimeSync() override;

private:
    // Borrowed, as nothing here deletes it. It must stay alive as long as it is set, because every
    // controller call dereferences it anew.
    CTexManagerGL* m_pTexManager;
};
