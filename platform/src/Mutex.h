// A mutex: owned by one thread, recursive, abandoned when its owner ends (or its owner's process
// dies) while holding it.
#pragma once

#include <memory>

#include "KernelState.h"
#include "SlotRef.h"
#include "WaitableObject.h"

namespace velmora {

class Mutex : public WaitableObject, public std::enable_shared_from_this<Mutex> {
public:
    // Null with the last error set on failure; ERROR_ALREADY_EXISTS when a named one existed.
    static std::shared_ptr<Mutex> Create(bool initialOwner, const WCHAR* name);
    // Mutexes the calling thread still owns become abandoned (the thread is ending).
    static void AbandonOwnedByCurrentThread();

    Mutex();
    explicit Mutex(std::unique_ptr<SlotRef> ref);

    // FALSE with ERROR_NOT_OWNER unless the calling thread owns it.
    BOOL Release();

    KernelSegment* Segment() const override { return ref_ ? ref_->Segment() : nullptr; }
    const void* Identity() const override { return state_; }
    bool NeedsRecheck() const override { return ref_ != nullptr; }
    bool IsSignalledFor(DWORD tid, uint64_t cookie) override;
    bool Acquire(DWORD tid, uint64_t cookie) override;

private:
    bool OwnedBy(DWORD tid) const;
    void Remember();
    void Forget();

    MutexState own_{};
    std::unique_ptr<SlotRef> ref_;
    MutexState* state_;
};

} // namespace velmora
