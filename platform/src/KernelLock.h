// Guards the state of waitable objects: the process's own lock for unnamed objects, the shared
// segment's lock for named ones. When a guard that changed something ends, waiters wake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace velmora {

class KernelSegment;

class KernelLock {
public:
    explicit KernelLock(KernelSegment* segment);
    ~KernelLock();
    KernelLock(const KernelLock&) = delete;
    KernelLock& operator=(const KernelLock&) = delete;

    void Changed() { changed_ = true; }

    // Every unnamed object's state, and every thread's suspend and end state.
    static std::mutex& LocalMutex();
    static std::condition_variable& LocalChanged();
    // Wakes every waiter of this process, wherever it sleeps. Call without LocalMutex held.
    static void WakeLocal();
    // Waiters of this process sleeping on a segment rather than LocalChanged (under LocalMutex).
    static std::atomic<int>& SegmentWaiters();

private:
    KernelSegment* segment_;
    std::unique_lock<std::mutex> local_;
    bool changed_ = false;
};

} // namespace velmora
