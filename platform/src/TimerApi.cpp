// Window and thread timers.
#include "velmora/Clock.h"
#include "WindowSystem.h"

using velmora::WindowSystem;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    DWORD threadId = 0;
    if (hWnd) {
        auto window = ws.Find(hWnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // WM_TIMER goes to the thread that owns the window, even when another thread sets the
        // timer.
        threadId = window->threadId;
    } else {
        threadId = ws.CurrentQueue()->ThreadId();
    }
    UINT_PTR id = ws.timers.Set(hWnd, nIDEvent, threadId, uElapse, lpTimerFunc, velmora::Clock::NowMs());
    // The owner may already be waiting with a time limit worked out before this timer was set.
    ws.WakeThread(threadId);
    return id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // The caller's thread id counts only for thread timers; a window's timer can be killed from
    // another thread.
    if (ws.timers.Kill(hWnd, uIDEvent, GetCurrentThreadId()))
        return TRUE;
    // The window is looked up only after a failed kill, to tell a bad window from an unknown timer
    // id.
    SetLastError(hWnd && !ws.Find(hWnd) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
}
