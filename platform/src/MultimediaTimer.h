// The multimedia timers: one timer thread of the process calls each timer's callback when the
// program's clock reaches its due time (the manual clock drives them in tests).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include "winbase.h"

namespace velmora {

class MultimediaTimer {
public:
    // 0 when the arguments are refused.
    static UINT Set(UINT delayMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
    // Waits for a running callback of the timer to finish, unless called from that callback.
    static MMRESULT Kill(UINT id);

private:
    struct Timer {
        uint64_t dueMs;
        UINT periodMs; // 0: one shot
        LPTIMECALLBACK callback;
        DWORD_PTR user;
        UINT flags;
    };

    static MultimediaTimer& Instance();
    MultimediaTimer();
    void Run();
    void Fire(UINT id, const Timer& timer);

    std::mutex lock_;
    std::condition_variable changed_;
    std::map<UINT, Timer> timers_;
    UINT nextId_ = 1;
    UINT running_ = 0; // id whose callback runs now
    DWORD threadId_ = 0;
};

} // namespace velmora
