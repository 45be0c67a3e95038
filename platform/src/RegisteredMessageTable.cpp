#include "RegisteredMessageTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "KernelSegment.h"
#include "PrivateShm.h"
#include "velmora/CaseFold.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

constexpr UINT kIds = RegisteredMessageTable::Last - RegisteredMessageTable::First + 1;

std::string ShmName(const std::string& root) {
    return "/" + KernelSegment::NamespaceOf(root) + ".messages";
}

std::u16string Key(const WCHAR* name) {
    return CaseFold::Fold(name);
}

UINT Preferred(const std::u16string& key) {
    uint32_t hash = 2166136261u; // FNV-1a over the UTF-16 units
    for (char16_t c : key) {
        hash ^= c;
        hash *= 16777619u;
    }
    return RegisteredMessageTable::First + hash % kIds;
}

// The first id from preferred on (wrapping round) that taken() says is free; 0 when none is.
template <typename Taken> UINT FreeFrom(UINT preferred, Taken taken) {
    for (UINT i = 0; i < kIds; ++i) {
        UINT id = RegisteredMessageTable::First + (preferred - RegisteredMessageTable::First + i) % kIds;
        if (!taken(id))
            return id;
    }
    return 0;
}

uint16_t Get16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}

void Put16(std::string* out, uint16_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

// How long a holder of the table's lock that is stopped, not dead, is waited for.
constexpr auto kLockGuard = std::chrono::seconds(2);

bool LockWithinGuard(int fd) {
    auto giveUp = std::chrono::steady_clock::now() + kLockGuard;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The root's table, opened and locked for as long as it lives.
class LockedTable {
public:
    LockedTable() {
        fd_ = shm_open(ShmName(Config().root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && !OwnedByUsAlone(fd_)) {
            OutputDebugStringA(
                "velmora: the registered message table is open to others; going on without it\n");
            close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0 && !LockWithinGuard(fd_)) {
            OutputDebugStringA("velmora: the registered message table stays locked; going on without it\n");
            close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            Load();
    }
    ~LockedTable() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;
    bool Open() const { return fd_ >= 0; }
    bool Has(UINT id) const { return byId_.count(id) != 0; }

    // name's id in the root, given it now (preferring `preferred`) when it has none; 0 when full.
    UINT Claim(const std::u16string& name, UINT preferred) {
        for (auto& [id, n] : byId_)
            if (n == name)
                return id;
        UINT id = FreeFrom(preferred, [&](UINT i) { return Has(i); });
        if (!id || name.size() > 0xFFFF)
            return 0;
        std::string record;
        Put16(&record, static_cast<uint16_t>(id));
        Put16(&record, static_cast<uint16_t>(name.size()));
        for (char16_t c : name)
            Put16(&record, c);
        if (pwrite(fd_, record.data(), record.size(), static_cast<off_t>(end_)) !=
            static_cast<ssize_t>(record.size()))
            return 0;
        end_ += record.size();
        byId_[id] = name;
        return id;
    }

private:
    // A record cut short by a writer that died is dropped from the file.
    void Load() {
        struct stat st {};
        if (fstat(fd_, &st) != 0)
            return;
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        if (pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            return;
        size_t at = 0;
        while (bytes.size() - at >= 4) {
            UINT id = Get16(bytes, at);
            size_t length = Get16(bytes, at + 2);
            if ((bytes.size() - at - 4) / 2 < length)
                break;
            std::u16string name;
            for (size_t i = 0; i < length; ++i)
                name.push_back(static_cast<char16_t>(Get16(bytes, at + 4 + 2 * i)));
            byId_[id] = std::move(name);
            at += 4 + 2 * length;
        }
        end_ = at;
        if (at != bytes.size())
            (void)!ftruncate(fd_, static_cast<off_t>(at));
    }

    int fd_ = -1;
    size_t end_ = 0;
    std::map<UINT, std::u16string> byId_;
};

// What this process has registered, and the names it gave ids before the root's table was in use.
struct Registered {
    std::mutex lock;
    std::map<std::u16string, UINT> ids;
    std::map<std::u16string, UINT> unshared;
};

Registered& State() {
    static Registered* state = new Registered; // static initialisers and exit-time code register too
    return *state;
}

// Puts the names registered before sharing into the root's table, asking for the ids they were given.
void ClaimUnshared(Registered& r, LockedTable& table) {
    for (auto& [name, id] : r.unshared) {
        UINT there = table.Claim(name, id);
        if (there != id)
            OutputDebugStringA(
                ("velmora: registered message " + Utf16ToUtf8(name) + " has another id in the root\n")
                    .c_str());
    }
    r.unshared.clear();
}

bool IdInUse(const Registered& r, UINT id) {
    for (auto& [name, i] : r.ids)
        if (i == id)
            return true;
    return false;
}

// key's id in the root's table; 0 when the table cannot be used.
UINT RegisterShared(Registered& r, const std::u16string& key) {
    LockedTable table;
    if (!table.Open())
        return 0;
    ClaimUnshared(r, table);
    return table.Claim(key, Preferred(key));
}

} // namespace

UINT RegisteredMessageTable::Register(const WCHAR* name) {
    if (!name || !*name)
        return 0;
    std::u16string key = Key(name);
    Registered& r = State();
    std::lock_guard<std::mutex> g(r.lock);
    auto known = r.ids.find(key);
    if (known != r.ids.end())
        return known->second;
    UINT id = Config().crossProcessWindows ? RegisterShared(r, key) : 0;
    if (!id) {
        id = FreeFrom(Preferred(key), [&](UINT i) { return IdInUse(r, i); });
        if (id)
            r.unshared[key] = id;
    }
    if (id)
        r.ids[key] = id;
    return id;
}

bool RegisteredMessageTable::IsRegistered(UINT id) {
    if (id < First || id > Last)
        return false;
    Registered& r = State();
    std::lock_guard<std::mutex> g(r.lock);
    if (!Config().crossProcessWindows)
        return IdInUse(r, id);
    LockedTable table;
    if (!table.Open())
        return false;
    ClaimUnshared(r, table);
    return table.Has(id);
}

void RegisteredMessageTable::ShareEarlierNames() {
    if (!Config().crossProcessWindows)
        return;
    Registered& r = State();
    std::lock_guard<std::mutex> g(r.lock);
    if (r.unshared.empty())
        return;
    LockedTable table;
    if (table.Open())
        ClaimUnshared(r, table);
}

UINT RegisteredMessageTable::PreferredId(const WCHAR* name) {
    return name && *name ? Preferred(Key(name)) : 0;
}

void RegisteredMessageTable::RemoveNamespace(const std::string& root) {
    shm_unlink(ShmName(root).c_str());
}

} // namespace velmora
