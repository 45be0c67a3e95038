// A counting semaphore with a maximum count.
#pragma once

#include <memory>

#include "KernelState.h"
#include "SlotRef.h"
#include "WaitableObject.h"

namespace velmora {

class Semaphore : public WaitableObject {
public:
    // Null with ERROR_INVALID_PARAMETER unless 0 <= initial <= maximum and maximum > 0.
    static std::shared_ptr<Semaphore> Create(LONG initial, LONG maximum, const WCHAR* name);

    Semaphore(LONG initial, LONG maximum);
    explicit Semaphore(std::unique_ptr<SlotRef> ref);

    // FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum (count unchanged).
    BOOL Release(LONG count, LONG* previous);

    KernelSegment* Segment() const override { return ref_ ? ref_->Segment() : nullptr; }
    const void* Identity() const override { return state_; }
    bool IsSignalledFor(DWORD, uint64_t) override { return state_->count > 0; }
    bool Acquire(DWORD, uint64_t) override {
        --state_->count;
        return false;
    }

private:
    SemaphoreState own_{};
    std::unique_ptr<SlotRef> ref_;
    SemaphoreState* state_;
};

} // namespace velmora
