/*
 * Runs timers on one detached thread that sleeps until the earliest is due. Set and Kill edit the
 * shared map under the lock, and the thread picks from it, unlocks, and fires. The running id ties
 * them together: it lets Kill wait for a callback already under way. One condition variable serves
 * new timers, finished callbacks and clock wake-ups.
 */
#include "MultimediaTimer.h"

#include <thread>

#include "velmora/Clock.h"

namespace velmora {

MultimediaTimer& MultimediaTimer::Instance() {
    // Never destroyed: the timer thread lives until the process ends.
    static auto* instance = new MultimediaTimer;
    return *instance;
}

MultimediaTimer::MultimediaTimer() {
    // Taking the lock first closes a gap: the timer thread holds it from reading the clock until
    // it waits, so the notification cannot fall in between and be lost.
    Clock::AddWakeListener([this] {
        { std::lock_guard<std::mutex> g(lock_); }
        changed_.notify_all();
    });
    std::thread([this] { Run(); }).detach();
}

UINT MultimediaTimer::Set(UINT delayMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (delayMs == 0 || !callback)
        return 0;
    MultimediaTimer& self = Instance();
    std::lock_guard<std::mutex> g(self.lock_);
    UINT id = self.nextId_++;
    // After wrapping, 0 is skipped: it means failure to callers and "none" in running_.
    if (self.nextId_ == 0)
        self.nextId_ = 1;
    uint64_t due = Clock::NowMs() + delayMs;
    self.timers_[id] = Timer{due, (flags & TIME_PERIODIC) ? delayMs : 0, callback, user, flags};
    self.changed_.notify_all();
    return id;
}

// A one-shot timer leaves the map before its callback runs, so running_ is checked too. On the
// timer thread the wait is skipped, as it would wait for itself.
MMRESULT MultimediaTimer::Kill(UINT id) {
    MultimediaTimer& self = Instance();
    std::unique_lock<std::mutex> g(self.lock_);
    if (!self.timers_.erase(id) && self.running_ != id)
        return MMSYSERR_INVALPARAM;
    // The caller may free what the callback uses once this returns.
    if (GetCurrentThreadId() != self.threadId_)
        self.changed_.wait(g, [&] { return self.running_ != id; });
    return TIMERR_NOERROR;
}

// With an event flag, the callback field holds an event handle instead of a function.
void MultimediaTimer::Fire(UINT id, const Timer& timer) {
    if (timer.flags & TIME_CALLBACK_EVENT_SET)
        SetEvent(reinterpret_cast<HANDLE>(timer.callback));
    else if (timer.flags & TIME_CALLBACK_EVENT_PULSE)
        PulseEvent(reinterpret_cast<HANDLE>(timer.callback));
    else
        timer.callback(id, 0, timer.user, 0, 0);
}

// With a 10 ms period due at 100 and the clock at 135, successive passes fire for 100, 110, 120
// and 130, then wait for 140.
void MultimediaTimer::Run() {
    std::unique_lock<std::mutex> g(lock_);
    threadId_ = GetCurrentThreadId();
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (next == timers_.end() || it->second.dueMs < next->second.dueMs)
                next = it;
        uint64_t now = Clock::NowMs();
        if (next == timers_.end()) {
            changed_.wait(g);
            continue;
        }
        if (next->second.dueMs > now) {
            // Real waiting time says nothing about a manual clock, so it is polled instead.
            uint64_t wait = Clock::IsManual() ? Clock::ManualPollMs : next->second.dueMs - now;
            changed_.wait_for(g, std::chrono::milliseconds(wait));
            continue;
        }
        UINT id = next->first;
        // A copy, because Kill may erase the entry while the lock is released.
        Timer timer = next->second;
        // A periodic timer keeps its rhythm: each missed period fires in turn.
        if (timer.periodMs)
            next->second.dueMs += timer.periodMs;
        else
            timers_.erase(next);
        // Set before unlocking, so Kill never finds a one-shot timer both gone from the map and
        // not running.
        running_ = id;
        g.unlock();
        Fire(id, timer);
        g.lock();
        running_ = 0;
        changed_.notify_all();
    }
}

} // namespace velmora

using velmora::MultimediaTimer;

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent) {
    return MultimediaTimer::Set(uDelay, lpTimeProc, dwUser, fuEvent);
}

MMRESULT timeKillEvent(UINT uTimerID) {
    return MultimediaTimer::Kill(uTimerID);
}

// Only checks for a nonzero period; no timer setting changes.
MMRESULT timeBeginPeriod(UINT uPeriod) {
    return uPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT uPeriod) {
    return uPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
