/*
 * Keeps the named objects in a fixed-size table in POSIX shared memory, mapped by each process
 * that has the same user id and data root. Current attaches on first use or when the configured
 * root changes. A caller then takes Lock, uses Find or Allocate, AddRef and State, and calls
 * Unlock. Slots count their holders per process, so Purge can free those whose holders have ended.
 * State changes bump the sequence word under the lock, and a futex on that word carries them to
 * sleeping processes.
 */
#include "KernelSegment.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "PrivateShm.h"
#include "velmora/CaseFold.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {

namespace {

// Stored last by the creator; until another process reads it, the lock in the header may not be
// initialised.
constexpr uint32_t kReadyMagic = 0x564B5331; // "VKS1"
// Part of the shared memory name, so processes built with another tag use a table of their own.
constexpr const char* kLayoutTag = "-kernel1";

struct ProcessRef {
    ProcessId process;
    uint32_t count;
};

// Processes may map the table at different addresses, so a slot holds no pointers. Fresh shared
// memory is all zero, which reads as Kind::Free.
struct SharedSlot {
    KernelSegment::Kind kind;
    uint32_t generation;
    char16_t name[KernelSegment::kNameChars];
    // One entry per process, however many handles it has; count 0 marks an empty entry.
    ProcessRef refs[KernelSegment::kProcessRefs];
    union {
        EventState event;
        MutexState mutex;
        SemaphoreState semaphore;
        MappingState mapping;
    } state;
};

// For ms below 1000 only: the whole delay goes into the nanosecond field, which must stay under
// one second.
void SleepRealMs(int ms) {
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

bool SameName(const char16_t* stored, std::u16string_view name) {
    size_t length = 0;
    while (length < KernelSegment::kNameChars && stored[length])
        ++length;
    return CaseFold::Equal(std::u16string_view(stored, length), name);
}

// Allocated once and not destroyed, so it can still be used while static objects are torn down at
// exit.
std::mutex& AttachLock() {
    static auto* m = new std::mutex;
    return *m;
}

// Weak references, so this list does not keep a segment mapped after its last user.
std::vector<std::weak_ptr<KernelSegment>>& Attached() {
    static auto* v = new std::vector<std::weak_ptr<KernelSegment>>;
    return *v;
}

} // namespace

// The size check in Attach notices a layout change only if the size changes too; otherwise
// kLayoutTag has to change with the layout.
struct SegmentHeader {
    std::atomic<uint32_t> ready;
    uint32_t slotCount;
    pthread_mutex_t lock;
    std::atomic<uint32_t> sequence;
    SharedSlot slots[KernelSegment::kSlots];
};

KernelSegment::KernelSegment(SegmentHeader* header, std::string ns)
    : header_(header), namespace_(std::move(ns)) {}

KernelSegment::~KernelSegment() {
    // Only this process's mapping goes; the shared memory and its name stay for other processes.
    munmap(header_, sizeof(SegmentHeader));
}

std::string KernelSegment::NamespaceOf(const std::string& root) {
    char real[PATH_MAX];
    // Links are resolved so that two spellings of one folder share a namespace. A root that cannot
    // be resolved is hashed as given.
    std::string path = realpath(root.c_str(), real) ? std::string(real) : root;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[64];
    std::snprintf(text, sizeof text, "velmora-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(hash));
    return text;
}

std::shared_ptr<KernelSegment> KernelSegment::Attach(const std::string& ns) {
    std::string name = "/" + ns + kLayoutTag;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool creator = true;
        // O_EXCL makes exactly one process the creator, which sizes and initialises the segment;
        // the others wait for it.
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            creator = false;
            fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
        }
        if (fd < 0)
            return nullptr;
        if (!creator && !OwnedByUsAlone(fd)) {
            close(fd);
            OutputDebugStringA("velmora: the named-object table is open to others; named objects refused\n");
            return nullptr;
        }
        if (creator && ftruncate(fd, sizeof(SegmentHeader)) != 0) {
            close(fd);
            shm_unlink(name.c_str());
            return nullptr;
        }
        // Another process may be between creating and sizing it.
        struct stat st {};
        // Up to 2000 sleeps of 1 ms, so about two seconds at least before the creator is given up.
        for (int i = 0;
             i < 2000 && fstat(fd, &st) == 0 && st.st_size < static_cast<off_t>(sizeof(SegmentHeader)); ++i)
            SleepRealMs(1);
        if (st.st_size != static_cast<off_t>(sizeof(SegmentHeader)) && !creator) {
            close(fd);
            shm_unlink(name.c_str()); // left half made by a process that died, or of another layout
            continue;
        }
        void* p = mmap(nullptr, sizeof(SegmentHeader), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // The mapping stays valid without the descriptor.
        close(fd);
        if (p == MAP_FAILED)
            return nullptr;
        auto* header = static_cast<SegmentHeader*>(p);
        if (creator) {
            header->slotCount = kSlots;
            // The slots need no set-up: ftruncate extended the new object with zeros.
            new (&header->sequence) std::atomic<uint32_t>(0);
            pthread_mutexattr_t attr;
            pthread_mutexattr_init(&attr);
            pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
            pthread_mutex_init(&header->lock, &attr);
            pthread_mutexattr_destroy(&attr);
            // The release store pairs with the acquire loads below: whoever sees the magic also
            // sees the initialised lock.
            header->ready.store(kReadyMagic, std::memory_order_release);
        } else {
            for (int i = 0; i < 2000 && header->ready.load(std::memory_order_acquire) != kReadyMagic; ++i)
                SleepRealMs(1);
            if (header->ready.load(std::memory_order_acquire) != kReadyMagic) {
                munmap(p, sizeof(SegmentHeader));
                shm_unlink(name.c_str());
                continue;
            }
        }
        return std::shared_ptr<KernelSegment>(new KernelSegment(header, ns));
    }
    return nullptr;
}

std::shared_ptr<KernelSegment> KernelSegment::Current() {
    static std::string* root = new std::string;
    static auto* current = new std::shared_ptr<KernelSegment>;
    std::lock_guard<std::mutex> g(AttachLock());
    if (!*current || *root != Config().root) {
        auto segment = Attach(NamespaceOf(Config().root));
        if (!segment) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The old one stays mapped while objects opened in it live.
        *current = segment;
        *root = Config().root;
        Attached().push_back(segment);
    }
    return *current;
}

void KernelSegment::RemoveNamespace(const std::string& root) {
    std::string ns = NamespaceOf(root);
    auto segment = Attach(ns);
    if (segment) {
        // The data names contain slot generations, so they must be read from the table before its
        // own name is removed.
        for (int i = 0; i < kSlots; ++i)
            if (segment->header_->slots[i].kind == Kind::Mapping)
                shm_unlink(segment->DataName(i).c_str());
    }
    shm_unlink(("/" + ns + kLayoutTag).c_str());
}

void KernelSegment::WakeAllAttached() {
    std::vector<std::shared_ptr<KernelSegment>> live;
    {
        // Strong references are collected first, so no segment is unmapped during its wake and
        // AttachLock is not held across the system calls.
        std::lock_guard<std::mutex> g(AttachLock());
        for (auto& weak : Attached())
            if (auto s = weak.lock())
                live.push_back(std::move(s));
    }
    for (auto& s : live) {
        // A waiter that has read the counter but is not yet asleep would miss a bare wake; the
        // changed value makes its futex wait return at once.
        s->header_->sequence.fetch_add(1);
        s->WakeWaiters();
    }
}

void KernelSegment::Lock() {
    int rc = pthread_mutex_lock(&header_->lock);
    // The lock is held at this point. Without the consistent call, the next unlock would make the
    // mutex permanently unusable.
    if (rc == EOWNERDEAD) {
        // Its holder died mid-update; each update is small and leaves the table readable.
        pthread_mutex_consistent(&header_->lock);
        MarkChangedLocked();
    }
}

void KernelSegment::Unlock() {
    pthread_mutex_unlock(&header_->lock);
}

uint32_t KernelSegment::Sequence() const {
    return header_->sequence.load();
}

// Only moves the counter; sleepers stay asleep until WakeWaiters is called.
void KernelSegment::MarkChangedLocked() {
    header_->sequence.fetch_add(1);
}

void KernelSegment::WakeWaiters() {
    // The futex operation is not the process-private one, so it reaches sleepers in other
    // processes.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header_->sequence), FUTEX_WAKE, INT_MAX, nullptr, nullptr,
            0);
}

// Returns at once if the counter is no longer seen, and otherwise after a wake, a signal or the
// timeout, so callers must check their condition again. A maxMs of 1500 becomes 1 s and 500000000
// ns.
void KernelSegment::WaitForChange(uint32_t seen, uint32_t maxMs) {
    timespec ts{static_cast<time_t>(maxMs / 1000), static_cast<long>(maxMs % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&header_->sequence), FUTEX_WAIT, seen, &ts, nullptr, 0);
}

// Drops the references of ended processes and frees the slot if none remain. A newly allocated
// slot has none either, so it needs AddRef before the lock is released, or the next Find of its
// name frees it.
void KernelSegment::Purge(int slot) {
    SharedSlot& s = header_->slots[slot];
    bool any = false;
    for (auto& ref : s.refs) {
        if (ref.count && !ProcessIdentity::IsAlive(ref.process))
            ref = ProcessRef{};
        any = any || ref.count;
    }
    if (!any)
        FreeSlot(slot);
}

void KernelSegment::FreeSlot(int slot) {
    SharedSlot& s = header_->slots[slot];
    // Must come before the slot is reused, because the next Allocate raises the generation that
    // DataName puts in the name.
    if (s.kind == Kind::Mapping)
        shm_unlink(DataName(slot).c_str());
    s.kind = Kind::Free;
    s.name[0] = 0;
    MarkChangedLocked();
}

int KernelSegment::Find(std::u16string_view name) {
    for (int i = 0; i < kSlots; ++i) {
        SharedSlot& s = header_->slots[i];
        if (s.kind == Kind::Free || !SameName(s.name, name))
            continue;
        // The match may be held only by ended processes; it is then freed and the search goes on
        // as if it had not been there.
        Purge(i);
        if (s.kind != Kind::Free)
            return i;
    }
    return -1;
}

int KernelSegment::Allocate(std::u16string_view name, Kind kind) {
    // One place is kept for the terminator, so the longest name has 259 characters.
    if (name.size() >= static_cast<size_t>(kNameChars))
        return -1;
    // The second pass runs only if the first found no free slot, after the purge below has had its
    // chance to free some.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSlots; ++i) {
            SharedSlot& s = header_->slots[i];
            if (s.kind != Kind::Free)
                continue;
            std::memset(static_cast<void*>(&s.refs), 0, sizeof s.refs);
            std::memset(static_cast<void*>(&s.state), 0, sizeof s.state);
            std::memcpy(s.name, name.data(), name.size() * sizeof(char16_t));
            s.name[name.size()] = 0;
            // Gives each use of a slot its own data name: a mapping in slot 3 at generation 5 ends
            // in "-map3-5", and the slot's next use gets 6.
            ++s.generation;
            s.kind = kind;
            return i;
        }
        // Full: reclaim the slots of processes that ended without closing.
        for (int i = 0; i < kSlots; ++i)
            if (header_->slots[i].kind != Kind::Free)
                Purge(i);
    }
    return -1;
}

KernelSegment::Kind KernelSegment::KindOf(int slot) const {
    return header_->slots[slot].kind;
}

bool KernelSegment::AddRef(int slot) {
    SharedSlot& s = header_->slots[slot];
    ProcessId self = ProcessIdentity::Self();
    ProcessRef* free = nullptr;
    for (auto& ref : s.refs) {
        // The start value is compared as well as the pid, since the system reuses pids.
        if (ref.count && ref.process.pid == self.pid && ref.process.start == self.start) {
            ++ref.count;
            return true;
        }
        if (!ref.count && !free)
            free = &ref;
    }
    // Every entry is taken, so those of ended processes are cleared before a second look.
    if (!free) {
        Purge(slot);
        for (auto& ref : s.refs)
            if (!ref.count) {
                free = &ref;
                break;
            }
    }
    if (!free)
        return false;
    *free = ProcessRef{self, 1};
    return true;
}

void KernelSegment::Release(int slot) {
    SharedSlot& s = header_->slots[slot];
    ProcessId self = ProcessIdentity::Self();
    for (auto& ref : s.refs)
        if (ref.count && ref.process.pid == self.pid && ref.process.start == self.start) {
            if (--ref.count == 0)
                ref = ProcessRef{};
            break;
        }
    // Frees the slot if that was the last reference. A process without an entry changes no count,
    // but the purge still runs.
    Purge(slot);
}

// Points into shared memory, so it is to be used under the lock; KindOf tells which union member
// applies.
void* KernelSegment::State(int slot) {
    return &header_->slots[slot].state;
}

std::string KernelSegment::DataName(int slot) const {
    return "/" + namespace_ + "-map" + std::to_string(slot) + "-" +
           std::to_string(header_->slots[slot].generation);
}

} // namespace velmora
