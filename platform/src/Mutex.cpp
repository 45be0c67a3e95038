/*
 * Implements a recursive mutex whose state lives either in the object or in a slot shared by name,
 * reached through the same pointer. A wait checks IsSignalledFor and then calls Acquire, both
 * under the kernel lock. Each first acquisition is noted in a list of the owning thread, and the
 * final Release removes it. What is still listed when the thread ends is marked abandoned, which
 * the next owner learns from Acquire.
 */
#include "Mutex.h"

#include <algorithm>
#include <vector>

#include "KernelLock.h"
#include "Thread.h"

namespace velmora {
namespace {

// The mutexes this thread owns; only the owning thread touches its list. A plain pointer, so it
// is still there while the thread's other thread-locals are torn down.
thread_local std::vector<std::weak_ptr<Mutex>>* t_owned = nullptr;

} // namespace

Mutex::Mutex() : state_(&own_) {}

// ref_ is declared before state_, so it is already set when state_ reads the slot through it.
Mutex::Mutex(std::unique_ptr<SlotRef> ref)
    : ref_(std::move(ref)), state_(static_cast<MutexState*>(ref_->State())) {}

std::shared_ptr<Mutex> Mutex::Create(bool initialOwner, const WCHAR* name) {
    std::shared_ptr<Mutex> m;
    bool created = true;
    if (name && *name) {
        auto ref = SlotRef::Open(name, KernelSegment::Kind::Mutex, SlotRef::Mode::CreateOrOpen,
                                 [](KernelSegment&, int, bool) { return true; });
        if (!ref)
            return nullptr;
        created = GetLastError() != ERROR_ALREADY_EXISTS;
        m = std::make_shared<Mutex>(std::move(ref));
    } else {
        m = std::make_shared<Mutex>();
    }
    // Saved because taking the mutex may change the last error, and callers learn from it whether
    // the name existed.
    DWORD error = GetLastError();
    // An existing mutex is opened, not taken.
    if (initialOwner && created) {
        KernelLock lock(m->Segment());
        m->Acquire(GetCurrentThreadId(), 0);
    }
    SetLastError(error);
    return m;
}

// A pid can be reused, so the process start must match as well as the thread id.
bool Mutex::OwnedBy(DWORD tid) const {
    ProcessId self = ProcessIdentity::Self();
    return state_->owner.pid == self.pid && state_->owner.start == self.start && state_->ownerTid == tid;
}

// Signalled when free (owner pid 0) or already owned by this thread, so a recursive wait does not
// block. An owner in this process needs no liveness check.
bool Mutex::IsSignalledFor(DWORD tid, uint64_t) {
    if (!state_->owner.pid || OwnedBy(tid))
        return true;
    // The owner's process died holding it.
    if (state_->owner.pid != ProcessIdentity::Self().pid && !ProcessIdentity::IsAlive(state_->owner)) {
        state_->owner = ProcessId{};
        state_->ownerTid = 0;
        state_->recursion = 0;
        state_->abandoned = 1;
        return true;
    }
    return false;
}

// Returns whether the previous owner abandoned the mutex. The flag is cleared here, so only one
// owner is told; a recursive acquisition just adds to the count.
bool Mutex::Acquire(DWORD tid, uint64_t) {
    if (OwnedBy(tid)) {
        ++state_->recursion;
        return false;
    }
    state_->owner = ProcessIdentity::Self();
    state_->ownerTid = tid;
    state_->recursion = 1;
    bool abandoned = state_->abandoned != 0;
    state_->abandoned = 0;
    Remember();
    return abandoned;
}

BOOL Mutex::Release() {
    bool freed;
    {
        KernelLock lock(Segment());
        if (!OwnedBy(GetCurrentThreadId())) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        // With a recursion of 2, the first release leaves 1 and the thread still owns it; the
        // second reaches 0 and frees it.
        freed = --state_->recursion == 0;
        if (freed) {
            state_->owner = ProcessId{};
            state_->ownerTid = 0;
            lock.Changed();
        }
    }
    if (freed)
        Forget();
    return TRUE;
}

void Mutex::Remember() {
    Thread::Current(); // so the end of the thread is noticed
    if (!t_owned)
        t_owned = new std::vector<std::weak_ptr<Mutex>>;
    // A weak reference, so the list does not keep the mutex alive.
    t_owned->push_back(weak_from_this());
}

// Matches by state rather than by object, so a release through another object on the same state
// still finds the entry.
void Mutex::Forget() {
    if (!t_owned)
        return;
    auto it = std::find_if(t_owned->begin(), t_owned->end(), [this](const std::weak_ptr<Mutex>& w) {
        auto m = w.lock();
        return !m || m->state_ == state_;
    });
    if (it != t_owned->end())
        t_owned->erase(it);
}

void Mutex::AbandonOwnedByCurrentThread() {
    std::vector<std::weak_ptr<Mutex>>* owned = t_owned;
    t_owned = nullptr;
    if (!owned)
        return;
    DWORD tid = GetCurrentThreadId();
    for (auto& weak : *owned) {
        auto m = weak.lock();
        if (!m)
            continue;
        // Locked one mutex at a time, since each may belong to a different segment or to none.
        KernelLock lock(m->Segment());
        if (m->OwnedBy(tid)) {
            m->state_->owner = ProcessId{};
            m->state_->ownerTid = 0;
            m->state_->recursion = 0;
            m->state_->abandoned = 1;
            lock.Changed();
        }
    }
    delete owned;
}

} // namespace velmora
