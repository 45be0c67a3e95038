// A periodic multimedia timer whose ticks do their work on the thread that made it: the timer's thread
// only posts each tick to a hidden window of that thread, whose message loop runs the work. Starting
// again or killing drops the ticks of the earlier timer still on their way, so one timer runs at a time.
#pragma once

#include <atomic>
#include <functional>

#include "windows.h"

class CGuiThreadTimer {
public:
    explicit CGuiThreadTimer(std::function<void()> onTick);
    ~CGuiThreadTimer();
    CGuiThreadTimer(const CGuiThreadTimer&) = delete;
    CGuiThreadTimer& operator=(const CGuiThreadTimer&) = delete;

    // Kills a running timer first; the first tick comes `periodMs` on.
    void Start(UINT periodMs);
    void Kill();
    BOOL IsRunning() const { return m_idTimer != 0; }

private:
    static void CALLBACK TimerProc(UINT idTimer, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateTickWindow();

    std::function<void()> m_onTick;
    HWND m_hWnd = nullptr;
    std::atomic<UINT> m_idTimer{0};
};
