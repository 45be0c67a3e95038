// A launcher's outside world for its tests: a program that starts (or not), shows a window (or not)
// and ends when told, and a record of every call the launcher made, in order.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "home/LauncherSystem.h"

// Plays one program for the launcher, with flags for whether it has ended and whether its window
// exists and is visible. CreateProcess sets them from startFails and showsWindow, EndProgram and
// TerminateProcess end the program, and the queries answer from them. Calls that act append a text
// to m_calls, so a test can check their order, while queries such as HasEnded and IsWindow add
// nothing. m_lock lets the launcher and the test work on different threads; the two public
// switches are outside it, so set them before the start.
class FakeLauncherSystem : public CLauncherSystem {
public:
    static constexpr DWORD kPid = 4242;
    HWND Window() const {
        // Each start gives a new handle, 0x7A010 and then 0x7A020, so one kept from an earlier
        // start no longer matches.
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7A000 + 0x10 * m_nStarted));
    }
    static HWND Shell() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5E11)); }

    // What the program does.
    bool startFails = false;
    // Read at the start of a program, so a later change affects the next start.
    bool showsWindow = true;

    // The exists flag stays set; EnumWindows and IsWindow also test m_bEnded, which makes the
    // window disappear for them.
    void EndProgram() {
        std::lock_guard<std::mutex> g(m_lock);
        m_bEnded = true;
        m_bWindowVisible = false;
    }
    // The window still exists afterwards, as when a program hides itself. Nothing is recorded,
    // because the launcher did not do it.
    void HideProgramWindow() {
        std::lock_guard<std::mutex> g(m_lock);
        m_bWindowVisible = false;
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    bool Called(const std::string& call) {
        // Searches a copy, because Calls takes the lock itself and the mutex cannot be taken twice
        // by one thread.
        auto calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    int Count(const std::string& call) {
        auto calls = Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    int Started() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_nStarted;
    }
    std::vector<std::pair<int, DWORD>> Steps() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_steps;
    }

    BOOL CreateProcess(LPCWSTR, PROCESS_INFORMATION* pInfo) override {
        std::lock_guard<std::mutex> g(m_lock);
        // Recorded before the outcome is decided, so "create" also counts failed starts, while
        // Started counts successful ones.
        m_calls.push_back("create");
        if (startFails)
            return FALSE;
        ++m_nStarted;
        m_bEnded = false;
        m_bWindowVisible = showsWindow;
        m_bWindowExists = showsWindow;
        pInfo->hProcess = Process();
        pInfo->hThread = nullptr;
        pInfo->dwProcessId = kPid;
        return TRUE;
    }
    BOOL HasEnded(HANDLE) override {
        std::lock_guard<std::mutex> g(m_lock);
        return m_bEnded;
    }
    BOOL TerminateProcess(HANDLE, UINT) override {
        // Record and EndProgram each take the lock, so it must not be held here.
        Record("terminate");
        EndProgram();
        return TRUE;
    }
    void CloseHandle(HANDLE) override { Record("close"); }
    BOOL EnumWindows(WNDENUMPROC pfn, LPARAM lParam) override {
        Record("enum");
        // The shell's window comes first and belongs to process 1, so the callback has to pick the
        // program's window by its process id.
        pfn(Shell(), lParam);
        bool exists;
        {
            // The lock is released before the callback runs, since the callback may call methods
            // here that take it.
            std::lock_guard<std::mutex> g(m_lock);
            exists = m_bWindowExists && !m_bEnded;
        }
        // TRUE without a program window; otherwise the callback's own answer, so FALSE means it
        // stopped the search.
        return !exists || pfn(Window(), lParam);
    }
    DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pdwProcessId) override {
        if (pdwProcessId)
            *pdwProcessId = hWnd == Window() ? kPid : 1;
        return 1;
    }
    BOOL IsWindow(HWND hWnd) override {
        std::lock_guard<std::mutex> g(m_lock);
        return hWnd == Shell() || (hWnd == Window() && m_bWindowExists && !m_bEnded);
    }
    BOOL IsWindowVisible(HWND hWnd) override {
        std::lock_guard<std::mutex> g(m_lock);
        return hWnd == Window() && m_bWindowVisible;
    }
    BOOL ShowWindow(HWND hWnd, int nCmdShow) override {
        std::lock_guard<std::mutex> g(m_lock);
        // A handle from an earlier start is logged as "none".
        m_calls.push_back(std::string(hWnd == Shell()    ? "shell"
                                      : hWnd == Window() ? "window"
                                                         : "none") +
                          (nCmdShow == SW_HIDE ? " hide" : " show"));
        if (hWnd == Window() && m_bWindowExists)
            m_bWindowVisible = nCmdShow != SW_HIDE;
        return TRUE;
    }
    BOOL SetForegroundWindow(HWND hWnd) override {
        Record(hWnd == Window() ? "foreground" : "foreground other");
        return TRUE;
    }
    HWND GetForegroundWindow() override { return Window(); }
    BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) override {
        // Gives texts such as "window at 0,0 800x480 topmost shown", which tests must match
        // exactly.
        Record(std::string(hWnd == Window() ? "window" : "none") + " at " + std::to_string(x) + "," +
               std::to_string(y) + " " + std::to_string(cx) + "x" + std::to_string(cy) +
               (after == HWND_TOPMOST ? " topmost" : "") + ((flags & SWP_SHOWWINDOW) ? " shown" : ""));
        return TRUE;
    }
    void StepThreadPriorities(DWORD dwProcessId, int priorityDiff, DWORD limitMs) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back("step " + std::to_string(priorityDiff) +
                          (dwProcessId == kPid ? "" : " of a stranger"));
        // The time limit is missing from the text above, so it is kept here for Steps.
        m_steps.emplace_back(priorityDiff, limitMs);
    }
    HWND GetShellWindow() override { return Shell(); }
    void EnableSwap(BOOL bEnable) override { Record(bEnable ? "swap on" : "swap off"); }
    void OperateHomeWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) override {
        // The parameter is read as a pointer to int during the call, so it must not be null.
        Record("widget " + std::to_string(idWidget) + " " + std::to_string(idControl) + " " +
               std::to_string(idOperation) + " " + std::to_string(*reinterpret_cast<int*>(lParam)));
    }
    void ResetGpsTimeSync() override { Record("gps sync allowed"); }

private:
    HANDLE Process() const { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x9900 + m_nStarted)); }
    void Record(const std::string& call) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(call);
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::vector<std::pair<int, DWORD>> m_steps;
    // Atomic because Window and Process read it without locking, and some of their callers hold
    // the lock while others do not.
    std::atomic<int> m_nStarted{0};
    bool m_bEnded = false;
    bool m_bWindowExists = false;
    bool m_bWindowVisible = false;
};
