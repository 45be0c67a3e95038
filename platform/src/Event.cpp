/*
 * Keeps an event's state in the object itself or, when named, in a slot of a shared segment, and
 * reaches both through state_. Changes are made under a KernelLock, and those that may let a
 * waiter pass also call Changed(). A wait holds BeginWait's generation as its cookie,
 * IsSignalledFor tests it, and Acquire uses up what let it through.
 */
#include "Event.h"

#include "KernelLock.h"

namespace velmora {

Event::Event(bool manualReset, bool initialState) : state_(&own_) {
    own_.manualReset = manualReset;
    own_.signalled = initialState;
}

// state_ must stay declared after ref_, since it is read through the slot that ref_ has just taken
// over.
Event::Event(std::unique_ptr<SlotRef> ref)
    : ref_(std::move(ref)), state_(static_cast<EventState*>(ref_->State())) {}

std::shared_ptr<Event> Event::Create(bool manualReset, bool initialState, const WCHAR* name) {
    if (!name || !*name) {
        SetLastError(0);
        return std::make_shared<Event>(manualReset, initialState);
    }
    auto ref = SlotRef::Open(name, KernelSegment::Kind::Event, SlotRef::Mode::CreateOrOpen,
                             [&](KernelSegment& segment, int slot, bool created) {
                                 if (created) {
                                     auto* s = static_cast<EventState*>(segment.State(slot));
                                     s->manualReset = manualReset;
                                     s->signalled = initialState;
                                 }
                                 return true;
                             });
    return ref ? std::make_shared<Event>(std::move(ref)) : nullptr;
}

std::shared_ptr<Event> Event::Open(const WCHAR* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto ref = SlotRef::Open(name, KernelSegment::Kind::Event, SlotRef::Mode::OpenOnly,
                             [](KernelSegment&, int, bool) { return true; });
    return ref ? std::make_shared<Event>(std::move(ref)) : nullptr;
}

void Event::Set() {
    KernelLock lock(Segment());
    state_->signalled = 1;
    lock.Changed();
}

// Does not call Changed(), since clearing the event cannot let a waiter pass.
void Event::Reset() {
    KernelLock lock(Segment());
    state_->signalled = 0;
}

void Event::Pulse() {
    KernelLock lock(Segment());
    // Only waiters that began before this generation may pass; an auto-reset event lets one.
    ++state_->pulseGeneration;
    state_->pulseTokens = 1;
    state_->signalled = 0;
    lock.Changed();
}

void Event::SetData(DWORD data) {
    KernelLock lock(Segment());
    state_->data = data;
}

DWORD Event::Data() {
    KernelLock lock(Segment());
    return state_->data;
}

bool Event::IsSignalledFor(DWORD, uint64_t cookie) {
    if (state_->signalled)
        return true;
    // A waiter with cookie 4 passes a pulse that raised the generation to 5; one that begins
    // afterwards has cookie 5 and waits on.
    return cookie != state_->pulseGeneration && (state_->manualReset || state_->pulseTokens > 0);
}

bool Event::Acquire(DWORD, uint64_t) {
    // A manual-reset event stays as it is for other waiters; an auto-reset one gives up its
    // signal, or the pulse's token when it is not signalled.
    if (state_->manualReset)
        return false;
    if (state_->signalled)
        state_->signalled = 0;
    else
        state_->pulseTokens = 0;
    return false;
}

} // namespace velmora
