// The table of named kernel objects shared by every process of one user and one data root:
// POSIX shared memory with a robust process-shared lock and a futex word that changes on every
// state change, so waiters in any process wake.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "KernelState.h"

namespace velmora {

struct SegmentHeader;

class KernelSegment {
public:
    enum class Kind : uint32_t { Free = 0, Event, Mutex, Semaphore, Mapping };
    static constexpr int kSlots = 256;
    static constexpr int kNameChars = 260; // with the terminator
    static constexpr int kProcessRefs = 32;

    // The segment of Config().root's namespace; null (last error set) when shared memory fails.
    static std::shared_ptr<KernelSegment> Current();
    // "velmora-UID-HASH": the user's id and a hash of the root's real path.
    static std::string NamespaceOf(const std::string& root);
    // Removes a namespace's segment and mapping data (tests clean up their temporary roots).
    static void RemoveNamespace(const std::string& root);
    // Wakes the waiters of this process that sleep on any attached segment.
    static void WakeAllAttached();

    ~KernelSegment();
    KernelSegment(const KernelSegment&) = delete;
    KernelSegment& operator=(const KernelSegment&) = delete;

    // Robust: a process that died holding the lock leaves it usable.
    void Lock();
    void Unlock();

    // The change counter; read under the lock, then wait for it to move on.
    uint32_t Sequence() const;
    void MarkChangedLocked();
    void WakeWaiters();
    void WaitForChange(uint32_t seen, uint32_t maxMs);

    // Under the lock. A slot whose every holder has ended is freed when met.
    int Find(std::u16string_view name);
    int Allocate(std::u16string_view name, Kind kind); // -1 when the table is full
    Kind KindOf(int slot) const;
    bool AddRef(int slot); // false when too many processes hold it
    void Release(int slot);
    void* State(int slot);
    // Shared-memory name of a mapping's bytes.
    std::string DataName(int slot) const;

private:
    KernelSegment(SegmentHeader* header, std::string ns);
    static std::shared_ptr<KernelSegment> Attach(const std::string& ns);
    void Purge(int slot);
    void FreeSlot(int slot);

    SegmentHeader* header_;
    std::string namespace_;
};

} // namespace velmora
