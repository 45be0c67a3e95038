// The one place threads block: waits on objects, Sleep and the stop points of suspended or
// terminated threads. Time-outs come from the Clock, and Advance wakes the waiters.
#pragma once

#include <memory>
#include <vector>

#include "WaitableObject.h"

namespace velmora {

class WaitEngine {
public:
    // The thread was asked to end (TerminateThread): the caller must end it now.
    static constexpr DWORD kTerminated = 0xFFFFFFFEu;

    // WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT or kTerminated. With no objects it
    // just waits out the time (Sleep). A suspended thread stays inside until it is resumed.
    static DWORD Wait(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll,
                      DWORD timeoutMs);
    // The same up to a clock time (UINT64_MAX: for ever) fixed by the caller.
    static DWORD WaitUntil(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll,
                           uint64_t deadline);
    // Ends the calling thread when it is asked to; holds it while it is suspended.
    static void StopPoint();

    // Threads of this process blocked in a wait right now (past their first look at the objects).
    static int Blocked();

    // A waiter on a named mutex looks again this often, to notice an owner process that died.
    static constexpr uint32_t kOwnerRecheckMs = 100;
    // Other waiters on named objects are woken by every change; this only bounds a lost wake-up.
    static constexpr uint32_t kIdleRecheckMs = 30000;
};

} // namespace velmora
