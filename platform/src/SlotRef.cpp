/*
 * Opens or makes a named slot in the shared segment and holds one reference to it for the object's
 * lifetime. Lookup, allocation, reference and setup happen under a single hold of the segment
 * lock, so no other holder of the lock meets a half-made slot; the destructor releases the
 * reference under the same lock.
 */
#include "SlotRef.h"

#include "winbase.h"
#include "winstring.h"

namespace velmora {

std::unique_ptr<SlotRef> SlotRef::Open(const WCHAR* name, KernelSegment::Kind kind, Mode mode,
                                       const Setup& setup) {
    std::u16string_view text(name);
    if (text.size() >= static_cast<size_t>(KernelSegment::kNameChars)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    auto segment = KernelSegment::Current();
    if (!segment)
        return nullptr;
    DWORD error = 0;
    segment->Lock();
    int slot = segment->Find(text);
    bool created = slot < 0;
    if (!created && segment->KindOf(slot) != kind) {
        error = ERROR_INVALID_HANDLE;
    } else if (created && mode == Mode::OpenOnly) {
        error = ERROR_FILE_NOT_FOUND;
    } else {
        if (created)
            slot = segment->Allocate(text, kind);
        if (slot < 0) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        } else if (!segment->AddRef(slot)) {
            error = ERROR_NOT_ENOUGH_MEMORY;
            segment->Release(slot); // frees a slot made just now
        } else if (!setup(*segment, slot, created)) {
            // Read before Release, so that the callback's own error is the one kept; a last error
            // of 0 becomes ERROR_NOT_ENOUGH_MEMORY.
            error = GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
            segment->Release(slot);
        }
    }
    segment->Unlock();
    if (error) {
        SetLastError(error);
        return nullptr;
    }
    SetLastError(created ? 0 : ERROR_ALREADY_EXISTS);
    return std::unique_ptr<SlotRef>(new SlotRef(std::move(segment), slot));
}

SlotRef::~SlotRef() {
    segment_->Lock();
    segment_->Release(slot_);
    segment_->Unlock();
}

} // namespace velmora
