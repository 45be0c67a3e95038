#include "RegisteredMessageTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "AtomTable.h"
#include "KernelSegment.h"
#include "velmora/PlatformConfig.h"
#include "winstring.h"

namespace velmora {
namespace {

std::string ShmName(const std::string& root) {
    return "/" + KernelSegment::NamespaceOf(root) + ".messages";
}

std::u16string Key(const WCHAR* name) {
    std::u16string key(name);
    for (auto& c : key)
        c = towupper(c);
    return key;
}

// The table file, opened and locked for as long as it lives.
class LockedTable {
public:
    LockedTable() {
        fd_ = shm_open(ShmName(Config().root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~LockedTable() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    bool Open() const { return fd_ >= 0; }

    // The names in id order; a record cut short by a writer that died is dropped from the file.
    std::vector<std::u16string> Names() {
        struct stat st {};
        std::vector<std::u16string> names;
        if (fstat(fd_, &st) != 0)
            return names;
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        if (pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            return names;
        size_t at = 0;
        while (bytes.size() - at >= 2) {
            size_t length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                        << 8;
            if ((bytes.size() - at - 2) / 2 < length)
                break;
            std::u16string name;
            for (size_t i = 0; i < length; ++i) {
                size_t p = at + 2 + 2 * i;
                name.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[p]) |
                                                     static_cast<unsigned char>(bytes[p + 1]) << 8));
            }
            names.push_back(std::move(name));
            at += 2 + 2 * length;
        }
        end_ = at;
        if (at != bytes.size() && ftruncate(fd_, static_cast<off_t>(at)) != 0)
            names.clear();
        return names;
    }

    bool Append(const std::u16string& name) {
        std::string record;
        record.push_back(static_cast<char>(name.size() & 0xFF));
        record.push_back(static_cast<char>(name.size() >> 8));
        for (char16_t c : name) {
            record.push_back(static_cast<char>(c & 0xFF));
            record.push_back(static_cast<char>(c >> 8));
        }
        return pwrite(fd_, record.data(), record.size(), static_cast<off_t>(end_)) ==
               static_cast<ssize_t>(record.size());
    }

private:
    int fd_ = -1;
    size_t end_ = 0;
};

} // namespace

UINT RegisteredMessageTable::Register(const WCHAR* name) {
    if (!name || !*name)
        return 0;
    if (!Config().crossProcessWindows)
        return AtomTable::Add(name);
    std::u16string key = Key(name);
    if (key.size() > 0xFFFF)
        return 0;
    LockedTable table;
    if (!table.Open())
        return AtomTable::Add(name);
    std::vector<std::u16string> names = table.Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == key)
            return static_cast<UINT>(First + i);
    if (First + names.size() > Last || !table.Append(key))
        return 0;
    return static_cast<UINT>(First + names.size());
}

bool RegisteredMessageTable::IsRegistered(UINT id) {
    if (id < First || id > Last)
        return false;
    LockedTable table;
    return table.Open() && id - First < table.Names().size();
}

void RegisteredMessageTable::RemoveNamespace(const std::string& root) {
    shm_unlink(ShmName(root).c_str());
}

} // namespace velmora
