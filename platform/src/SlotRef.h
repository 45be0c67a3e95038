// One process's hold on a named object in the shared segment; released when destroyed.
#pragma once

#include <functional>
#include <memory>

#include "KernelSegment.h"
#include "wintypes.h"

namespace velmora {

class SlotRef {
public:
    enum class Mode { CreateOrOpen, OpenOnly };
    // Runs under the segment lock with the slot's state; created tells a new object from an
    // existing one. Returning false undoes the hold (the callback sets the last error).
    using Setup = std::function<bool(KernelSegment& segment, int slot, bool created)>;

    // Finds or makes the object called name of the given kind. Sets the last error to
    // ERROR_ALREADY_EXISTS when it existed, 0 when it was made; on failure returns null with
    // ERROR_FILE_NOT_FOUND, ERROR_INVALID_HANDLE (another kind has the name),
    // ERROR_FILENAME_EXCED_RANGE or ERROR_NOT_ENOUGH_MEMORY.
    static std::unique_ptr<SlotRef> Open(const WCHAR* name, KernelSegment::Kind kind, Mode mode,
                                         const Setup& setup);

    ~SlotRef();
    SlotRef(const SlotRef&) = delete;
    SlotRef& operator=(const SlotRef&) = delete;

    KernelSegment* Segment() const { return segment_.get(); }
    int Slot() const { return slot_; }
    void* State() const { return segment_->State(slot_); }

private:
    SlotRef(std::shared_ptr<KernelSegment> segment, int slot) : segment_(std::move(segment)), slot_(slot) {}

    std::shared_ptr<KernelSegment> segment_;
    int slot_;
};

} // namespace velmora
