// The timers of every thread. Due times come from the Clock; a WM_TIMER is made when a timer is
// due and the owner looks for messages, so at most one is ever pending per timer.
#pragma once

#include <cstdint>
#include <vector>

#include "MessageFilter.h"

namespace velmora {

// Used with the window-system lock held.
class TimerTable {
public:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        DWORD threadId; // the thread that gets its WM_TIMER
        uint32_t elapse;
        uint64_t due;
        TIMERPROC proc;
    };

    // Sets or resets the timer (hwnd, id); a thread timer (hwnd null) with an unknown id gets a new one.
    UINT_PTR Set(HWND hwnd, UINT_PTR id, DWORD threadId, uint32_t elapse, TIMERPROC proc, uint64_t now);
    bool Kill(HWND hwnd, UINT_PTR id, DWORD callerThread);
    void KillWindow(HWND hwnd);
    void KillThread(DWORD threadId);

    // The earliest due timer of the thread that the filter lets through.
    const Timer* Due(DWORD threadId, const MessageFilter& filter, uint64_t now) const;
    // The timer's WM_TIMER was taken: its next due time is the next period after now.
    void Rearm(HWND hwnd, UINT_PTR id, DWORD threadId, uint64_t now);
    // UINT64_MAX when the thread has no timer that the filter lets through.
    uint64_t NextDue(DWORD threadId, const MessageFilter& filter) const;
    bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;

private:
    Timer* FindTimer(HWND hwnd, UINT_PTR id, DWORD threadId);

    std::vector<Timer> timers_;
    UINT_PTR nextThreadTimerId_ = 0x7F00;
};

} // namespace velmora
