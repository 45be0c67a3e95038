// An event, manual or auto reset, with the DWORD of event data the unit's drivers pass along.
#pragma once

#include <memory>

#include "KernelState.h"
#include "SlotRef.h"
#include "WaitableObject.h"

namespace velmora {

class Event : public WaitableObject {
public:
    // Null with the last error set on failure; ERROR_ALREADY_EXISTS when a named one existed
    // (its reset mode and state are then kept).
    static std::shared_ptr<Event> Create(bool manualReset, bool initialState, const WCHAR* name);
    static std::shared_ptr<Event> Open(const WCHAR* name);

    Event(bool manualReset, bool initialState);
    explicit Event(std::unique_ptr<SlotRef> ref);

    void Set();
    void Reset();
    void Pulse();
    void SetData(DWORD data);
    DWORD Data();

    KernelSegment* Segment() const override { return ref_ ? ref_->Segment() : nullptr; }
    const void* Identity() const override { return state_; }
    uint64_t BeginWait() override { return state_->pulseGeneration; }
    bool IsSignalledFor(DWORD tid, uint64_t cookie) override;
    bool Acquire(DWORD tid, uint64_t cookie) override;

private:
    EventState own_{};
    std::unique_ptr<SlotRef> ref_;
    EventState* state_;
};

} // namespace velmora
