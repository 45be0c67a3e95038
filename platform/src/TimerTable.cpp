/*
 * Keeps all timers in one vector that is searched linearly. Set stores a due time, NextDue gives
 * the time to wait for, Due picks the timer to report, and Rearm moves that timer on once its
 * message is taken. Due changes nothing, so without Rearm it would return the same timer again.
 * Pointers into the vector hold only until a timer is added or removed.
 */
#include "TimerTable.h"

#include <algorithm>

namespace velmora {

// A window timer is identified by window and id alone; thread timers have no window, so the thread
// id keeps equal ids of different threads apart.
TimerTable::Timer* TimerTable::FindTimer(HWND hwnd, UINT_PTR id, DWORD threadId) {
    for (auto& t : timers_)
        if (t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == threadId))
            return &t;
    return nullptr;
}

UINT_PTR TimerTable::Set(HWND hwnd, UINT_PTR id, DWORD threadId, uint32_t elapse, TIMERPROC proc,
                         uint64_t now) {
    // Rearm divides by the period, so it must never be 0.
    elapse = std::max<uint32_t>(elapse, 1);
    // Setting an existing timer restarts its period from now and replaces its procedure, even with
    // null.
    if (Timer* t = FindTimer(hwnd, id, threadId)) {
        t->elapse = elapse;
        t->due = now + elapse;
        t->proc = proc;
    } else {
        if (!hwnd) {
            // The id the caller passed is dropped. The counter is raised first, so the first id is
            // 0x7F01; 0, which would read as failure, and ids this thread still uses are skipped.
            do
                id = ++nextThreadTimerId_;
            while (id == 0 || FindTimer(nullptr, id, threadId));
        }
        timers_.push_back(Timer{hwnd, id, threadId, elapse, now + elapse, proc});
    }
    // A window timer answers its id (nonzero even for id 0); a thread timer its new id.
    return hwnd && !id ? 1 : id;
}

bool TimerTable::Kill(HWND hwnd, UINT_PTR id, DWORD callerThread) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == callerThread);
    });
    if (it == timers_.end())
        return false;
    timers_.erase(it);
    return true;
}

void TimerTable::KillWindow(HWND hwnd) {
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void TimerTable::KillThread(DWORD threadId) {
    // Takes the thread's window timers as well as those without a window.
    std::erase_if(timers_, [&](const Timer& t) { return t.threadId == threadId; });
}

const TimerTable::Timer* TimerTable::Due(DWORD threadId, const MessageFilter& filter, uint64_t now) const {
    if (!filter.MatchesMessage(WM_TIMER))
        return nullptr;
    // The strict comparison below lets the timer that stands first in the vector win when two are
    // due at the same time.
    const Timer* best = nullptr;
    for (auto& t : timers_)
        if (t.threadId == threadId && t.due <= now && filter.MatchesWindow(t.hwnd) &&
            (!best || t.due < best->due))
            best = &t;
    return best;
}

void TimerTable::Rearm(HWND hwnd, UINT_PTR id, DWORD threadId, uint64_t now) {
    for (auto& t : timers_) {
        // A timer that is not due yet is left alone, for example one that was set again after Due
        // had picked it. For a due one, with due 100, period 30 and now 175, two whole periods
        // plus one are added: 100 + 60 + 30 = 190.
        if (t.hwnd != hwnd || t.id != id || t.threadId != threadId || t.due > now)
            continue;
        // Keeps the timer's phase; periods missed while nobody looked give no extra WM_TIMER.
        t.due += (now - t.due) / t.elapse * t.elapse + t.elapse;
        return;
    }
}

// The result may lie in the past when a timer is already due, so callers must not subtract the
// current time from it unchecked.
uint64_t TimerTable::NextDue(DWORD threadId, const MessageFilter& filter) const {
    uint64_t next = UINT64_MAX;
    if (!filter.MatchesMessage(WM_TIMER))
        return next;
    for (auto& t : timers_)
        if (t.threadId == threadId && filter.MatchesWindow(t.hwnd))
            next = std::min(next, t.due);
    return next;
}

bool TimerTable::IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
    // A null procedure never matches, so a timer set without one is not mistaken for a match.
    return proc && std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
               return t.hwnd == hwnd && t.id == id && t.proc == proc;
           });
}

} // namespace velmora
