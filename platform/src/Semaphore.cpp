/*
 * Keeps the count either in the object itself (own_) or, for a named semaphore, in the state of an
 * opened slot. The constructors point state_ at one of the two, and everything after that goes
 * through state_ alone. Create checks the range before either kind is made.
 */
#include "Semaphore.h"

#include "KernelLock.h"

namespace velmora {

Semaphore::Semaphore(LONG initial, LONG maximum) : state_(&own_) {
    own_.count = initial;
    own_.maximum = maximum;
}

// ref_ is declared before state_ and so is initialised first; state_ reads from it.
Semaphore::Semaphore(std::unique_ptr<SlotRef> ref)
    : ref_(std::move(ref)), state_(static_cast<SemaphoreState*>(ref_->State())) {}

std::shared_ptr<Semaphore> Semaphore::Create(LONG initial, LONG maximum, const WCHAR* name) {
    if (maximum <= 0 || initial < 0 || initial > maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!name || !*name) {
        SetLastError(0);
        return std::make_shared<Semaphore>(initial, maximum);
    }
    auto ref = SlotRef::Open(name, KernelSegment::Kind::Semaphore, SlotRef::Mode::CreateOrOpen,
                             [&](KernelSegment& segment, int slot, bool created) {
                                 // A slot that existed already keeps its count and maximum; the
                                 // arguments then matter only for the range check above.
                                 if (created) {
                                     auto* s = static_cast<SemaphoreState*>(segment.State(slot));
                                     s->count = initial;
                                     s->maximum = maximum;
                                 }
                                 return true;
                             });
    return ref ? std::make_shared<Semaphore>(std::move(ref)) : nullptr;
}

BOOL Semaphore::Release(LONG count, LONG* previous) {
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelLock lock(Segment());
    // Subtracting avoids the overflow that adding could cause. With maximum 3 and count 2,
    // releasing 2 fails because 2 > 1.
    if (count > state_->maximum - state_->count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (previous)
        *previous = state_->count;
    state_->count += count;
    lock.Changed();
    return TRUE;
}

} // namespace velmora
