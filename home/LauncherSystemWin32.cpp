/*
 * Passes the launcher's outside calls on to one of four places: the Win32 function of the same
 * name, CThreadPriorityStep, the global main window handle, or the shell's GUI controller. The
 * controller is looked up through m_pTexManager at each call, so those calls do nothing while the
 * texture manager or its owner is missing.
 */
#include "LauncherSystemWin32.h"

#include "gui/TexManagerGL.h"
#include "shell/GUI_Quillon.h"
#include "shell/WinMain.h"
#include "ThreadPriorityStep.h"

BOOL CLauncherSystemWin32::CreateProcess(LPCWSTR pszPath, PROCESS_INFORMATION* pInfo) {
    // The leading :: selects the platform's function, as the bare name would find this member. On
    // success pInfo receives a process and a thread handle, which the caller has to close.
    return ::CreateProcess(pszPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, pInfo);
}

BOOL CLauncherSystemWin32::HasEnded(HANDLE hProcess) {
    // A zero timeout makes this a poll that returns at once. A failed wait differs from
    // WAIT_TIMEOUT too, so an invalid handle counts as ended.
    return WaitForSingleObject(hProcess, 0) != WAIT_TIMEOUT;
}

BOOL CLauncherSystemWin32::TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    // Success means that termination has begun; a caller that needs the process gone still has to
    // ask HasEnded.
    return ::TerminateProcess(hProcess, uExitCode);
}

void CLauncherSystemWin32::CloseHandle(HANDLE h) {
    ::CloseHandle(h);
}

BOOL CLauncherSystemWin32::EnumWindows(WNDENUMPROC pfnEnum, LPARAM lParam) {
    return ::EnumWindows(pfnEnum, lParam);
}

DWORD CLauncherSystemWin32::GetWindowThreadProcessId(HWND hWnd, LPDWORD pdwProcessId) {
    return ::GetWindowThreadProcessId(hWnd, pdwProcessId);
}

BOOL CLauncherSystemWin32::IsWindow(HWND hWnd) {
    return ::IsWindow(hWnd);
}

BOOL CLauncherSystemWin32::IsWindowVisible(HWND hWnd) {
    return ::IsWindowVisible(hWnd);
}

BOOL CLauncherSystemWin32::ShowWindow(HWND hWnd, int nCmdShow) {
    return ::ShowWindow(hWnd, nCmdShow);
}

BOOL CLauncherSystemWin32::SetForegroundWindow(HWND hWnd) {
    return ::SetForegroundWindow(hWnd);
}

HWND CLauncherSystemWin32::GetForegroundWindow() {
    return ::GetForegroundWindow();
}

BOOL CLauncherSystemWin32::SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                                        UINT uFlags) {
    return ::SetWindowPos(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags);
}

void CLauncherSystemWin32::StepThreadPriorities(DWORD dwProcessId, int priorityDiff, DWORD limitMs) {
    CThreadPriorityStep::Apply(dwProcessId, priorityDiff, limitMs);
}

HWND CLauncherSystemWin32::GetShellWindow() {
    return g_hMainWnd;
}

void CLauncherSystemWin32::EnableSwap(BOOL bEnable) {
    if (CGUI_Quillon* pGUI = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        pGUI->EnableSwap(bEnable);
}

// lParam carries an address. CPanelApp::NotifyTile passes that of a local int, which lives only
// until this call returns.
void CLauncherSystemWin32::OperateHomeWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) {
    if (CGUI_Quillon* pGUI = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        pGUI->OperateHomeWidget(static_cast<UINT>(idWidget), static_cast<UINT>(idControl), idOperation,
                                reinterpret_cast<LPVOID>(lParam));
}

void CLauncherSystemWin32::ResetGpsTimeSync() {
    if (CGUI_Quillon* pGUI = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        pGUI->ResetGpsTimeSync();
}
