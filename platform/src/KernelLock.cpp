/*
 * Holds a segment's lock, or one process-wide mutex when there is no segment, for the lifetime of
 * the object, and wakes waiters at the end if something changed.
 */
#include "KernelLock.h"

#include "KernelSegment.h"

namespace velmora {

KernelLock::KernelLock(KernelSegment* segment) : segment_(segment) {
    if (segment_)
        segment_->Lock();
    else
        local_ = std::unique_lock<std::mutex>(LocalMutex());
}

KernelLock::~KernelLock() {
    if (segment_) {
        // The change is marked while the lock is held, but waiters are woken after it is released,
        // so they need not block on it at once.
        if (changed_)
            segment_->MarkChangedLocked();
        segment_->Unlock();
        if (changed_)
            segment_->WakeWaiters();
        return;
    }
    local_.unlock();
    if (changed_)
        WakeLocal();
}

std::mutex& KernelLock::LocalMutex() {
    // Never destroyed: threads may still wait while the process exits.
    static auto* m = new std::mutex;
    return *m;
}

std::condition_variable& KernelLock::LocalChanged() {
    static auto* cv = new std::condition_variable;
    return *cv;
}

std::atomic<int>& KernelLock::SegmentWaiters() {
    static auto* n = new std::atomic<int>(0);
    return *n;
}

void KernelLock::WakeLocal() {
    LocalChanged().notify_all();
    if (SegmentWaiters().load() > 0)
        KernelSegment::WakeAllAttached();
}

} // namespace velmora
