// The program's one clock: behind GetTickCount, timers, Sleep and every timed wait.
// Tests switch it to a manual clock and advance it instead of sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace velmora {

class Clock {
public:
    // Milliseconds since an arbitrary start; never goes back.
    static uint64_t NowMs();

    static void UseManual(uint64_t startMs = 0);
    static void UseReal();
    static bool IsManual();
    // Moves the manual clock on and wakes every timed wait, timer and Sleep that is now due.
    static void Advance(uint64_t ms);

    // Called after each Advance; waiting code registers one to wake its sleepers.
    static int AddWakeListener(std::function<void()> listener);
    static void RemoveWakeListener(int id);

    // Waits on cv until pred() holds or the clock reaches deadlineMs (UINT64_MAX: forever).
    // Returns pred(). With the manual clock only Advance moves time on.
    template <typename Pred>
    static bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs,
                          Pred pred) {
        while (!pred()) {
            uint64_t now = NowMs();
            if (deadlineMs != UINT64_MAX && now >= deadlineMs)
                return pred();
            if (deadlineMs == UINT64_MAX)
                cv.wait(lock);
            else if (IsManual())
                cv.wait_for(lock, std::chrono::milliseconds(ManualPollMs));
            else
                cv.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
        }
        return true;
    }

    // Deadline for a wait of ms from now; INFINITE (0xFFFFFFFF) maps to UINT64_MAX.
    static uint64_t DeadlineAfter(uint32_t ms);

    // A manual-clock waiter that missed a wake-up still looks again this often (real time).
    static constexpr int ManualPollMs = 20;
};

} // namespace velmora
