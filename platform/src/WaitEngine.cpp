/*
 * Each wait is a loop: under the local lock and the segment locks it checks the thread's own
 * state, tries to take the objects, looks at the deadline, and then sleeps until something may
 * have changed. Objects without a segment are waited for on the local condition variable, others
 * through a segment's sequence number. A wake-up proves nothing by itself, so each pass checks
 * everything again.
 */
#include "WaitEngine.h"

#include <algorithm>
#include <atomic>

#include "KernelLock.h"
#include "KernelSegment.h"
#include "Thread.h"
#include "velmora/Clock.h"
#include "winbase.h"

namespace velmora {
namespace {

// Means "keep waiting" inside this file and differs from kTerminated; callers do not get to see
// it.
constexpr DWORD kNotYet = 0xFFFFFFFDu;

std::atomic<int> g_blocked{0};

// Counts the thread as blocked from its first sleep until it leaves the wait.
class BlockedMark {
public:
    void Set() {
        if (!set_)
            g_blocked.fetch_add(1);
        set_ = true;
    }
    ~BlockedMark() {
        if (set_)
            g_blocked.fetch_sub(1);
    }

private:
    bool set_ = false;
};

void ListenToClock() {
    // The static makes the registration happen once per process, at the first wait.
    static const int id = Clock::AddWakeListener([] {
        // Pass through the lock so a waiter between its check and its sleep cannot miss this.
        { std::lock_guard<std::mutex> g(KernelLock::LocalMutex()); }
        KernelLock::WakeLocal();
    });
    (void)id;
}

// Locks the segments of one wait in address order, after the local lock.
class SegmentLocks {
public:
    explicit SegmentLocks(const std::vector<KernelSegment*>& segments) : segments_(segments) {
        for (auto* s : segments_)
            s->Lock();
    }
    ~SegmentLocks() { Unlock(); }
    void Unlock() {
        // The wait loop unlocks early before it sleeps; locked_ keeps the destructor from
        // unlocking a second time.
        if (locked_)
            for (auto it = segments_.rbegin(); it != segments_.rend(); ++it)
                (*it)->Unlock();
        locked_ = false;
    }

private:
    const std::vector<KernelSegment*>& segments_;
    bool locked_ = true;
};

DWORD TryTake(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll,
              const std::vector<uint64_t>& cookies, DWORD tid) {
    if (!waitAll) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->IsSignalledFor(tid, cookies[i]))
                return (objects[i]->Acquire(tid, cookies[i]) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) +
                       static_cast<DWORD>(i);
        return kNotYet;
    }
    // Without this, a wait for all of nothing would succeed at once instead of running to its
    // deadline.
    if (objects.empty())
        return kNotYet;
    // All objects are checked before the first is acquired, so a failed try takes none of them.
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->IsSignalledFor(tid, cookies[i]))
            return kNotYet;
    DWORD result = WAIT_OBJECT_0;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->Acquire(tid, cookies[i]) && result == WAIT_OBJECT_0)
            result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
    return result;
}

uint32_t StepMs(uint64_t deadline, uint32_t cap) {
    // A manual clock does not follow real time, so the distance to the deadline says nothing about
    // how long to sleep.
    if (Clock::IsManual())
        return std::min<uint32_t>(cap, Clock::ManualPollMs);
    if (deadline == UINT64_MAX)
        return cap;
    uint64_t now = Clock::NowMs();
    return deadline <= now ? 0 : static_cast<uint32_t>(std::min<uint64_t>(cap, deadline - now));
}

void SleepLocal(std::unique_lock<std::mutex>& local, uint64_t deadline) {
    auto& cv = KernelLock::LocalChanged();
    if (deadline == UINT64_MAX)
        cv.wait(local);
    else
        cv.wait_for(local, std::chrono::milliseconds(StepMs(deadline, UINT32_MAX)));
}

} // namespace

DWORD WaitEngine::Wait(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll,
                       DWORD timeoutMs) {
    return WaitUntil(objects, waitAll, Clock::DeadlineAfter(timeoutMs));
}

DWORD WaitEngine::WaitUntil(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll,
                            uint64_t deadline) {
    ListenToClock();
    auto self = Thread::Current();
    const DWORD tid = GetCurrentThreadId();
    std::vector<KernelSegment*> segments;
    uint32_t recheckMs = kIdleRecheckMs;
    for (auto& o : objects) {
        if (o->Segment())
            segments.push_back(o->Segment());
        if (o->NeedsRecheck())
            recheckMs = kOwnerRecheckMs;
    }
    // A fixed order keeps two waits from locking the same segments crosswise, and removing
    // duplicates keeps a segment shared by two objects from being locked twice.
    std::sort(segments.begin(), segments.end());
    segments.erase(std::unique(segments.begin(), segments.end()), segments.end());

    std::vector<uint64_t> cookies(objects.size());
    bool begun = false;
    BlockedMark blocked;
    std::unique_lock<std::mutex> local(KernelLock::LocalMutex());
    for (;;) {
        SegmentLocks locks(segments);
        if (!begun) {
            for (size_t i = 0; i < objects.size(); ++i)
                cookies[i] = objects[i]->BeginWait();
            begun = true;
        }
        // Comes before the suspend check, so a suspended thread can still be ended.
        if (self->TerminatePendingLocked())
            return kTerminated;
        const bool suspended = self->SuspendCountLocked() > 0;
        // While suspended, the thread neither takes an object nor times out. Otherwise the objects
        // are tried before the deadline, so even a time-out of 0 gets one try.
        if (!suspended) {
            DWORD r = TryTake(objects, waitAll, cookies, tid);
            if (r != kNotYet)
                return r;
            if (deadline != UINT64_MAX && Clock::NowMs() >= deadline)
                return WAIT_TIMEOUT;
        }
        const uint64_t until = suspended ? UINT64_MAX : deadline;
        blocked.Set();
        if (segments.empty()) {
            SleepLocal(local, until);
            continue;
        }
        // Read while the segment is still locked, so that a change between the unlock and the
        // sleep can be told from the number seen here.
        uint32_t seen = segments.front()->Sequence();
        KernelLock::SegmentWaiters().fetch_add(1);
        locks.Unlock();
        local.unlock();
        segments.front()->WaitForChange(seen, StepMs(until, recheckMs));
        local.lock();
        KernelLock::SegmentWaiters().fetch_sub(1);
    }
}

int WaitEngine::Blocked() {
    return g_blocked.load();
}

void WaitEngine::StopPoint() {
    // With no objects and no time this returns at once, unless the thread is suspended or asked to
    // end.
    if (Wait({}, false, 0) == kTerminated)
        Thread::EndCurrentTerminated();
}

} // namespace velmora
