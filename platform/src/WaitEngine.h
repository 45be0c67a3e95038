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
    // Ends the calling thread when it is asked to; holds it while it is suspended.
    static void StopPoint();

    // Threads of this process blocked in a wait right now (past their first look at the objects).
    static int Blocked();

    // A waiter on named objects looks again at least this often, to notice owners that died.
    static constexpr uint32_t kSegmentRecheckMs = 100;
};

} // namespace velmora
