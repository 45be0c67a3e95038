/*
 * Makes mappings out of memory behind a descriptor: shared memory objects for named ones, memfds
 * for the rest. A named mapping is set up in the callback given to SlotRef::Open, and its slot
 * records the size for later openers. A file's bytes are copied in at creation, so later changes
 * to the file do not show, and WriteBack carries bytes the other way. Both directions seek the
 * caller's file and put its position back afterwards.
 */
#include "FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "PrivateShm.h"
#include "winbase.h"
#include "winhandle.h"

namespace velmora {
namespace {

// The new memory reads as zeros. The caller owns the descriptor; -1 means failure, with the last
// error set.
int NewMemory(uint64_t size) {
    int fd = memfd_create("velmora-mapping", MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        fd = -1;
    }
    if (fd < 0)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return fd;
}

// The file's position as it stands, so that mapping it does not move it.
struct SavedPosition {
    KernelObject& file;
    LONG high = 0;
    DWORD low;
    // high must stay declared before low, because the call that initialises low writes the upper
    // half into it.
    explicit SavedPosition(KernelObject& f) : file(f), low(f.Seek(0, &high, FILE_CURRENT)) {}
    ~SavedPosition() {
        if (low != INVALID_SET_FILE_POINTER)
            file.Seek(static_cast<LONG>(low), &high, FILE_BEGIN);
    }
};

// A low half of 0xFFFFFFFF can be a valid result, so the last error, cleared first, decides.
// Offset 0x180000000 is passed as high 1 and low 0x80000000, which is negative as a LONG but which
// FileObject::Seek joins again as unsigned.
bool SeekTo(KernelObject& file, uint64_t offset) {
    SetLastError(0);
    LONG high = static_cast<LONG>(offset >> 32);
    return file.Seek(static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == 0;
}

} // namespace

std::shared_ptr<FileMapping> FileMapping::CreateNamed(const WCHAR* name, uint64_t size, bool openOnly) {
    int fd = -1;
    uint64_t actual = size;
    auto setup = [&](KernelSegment& segment, int slot, bool created) {
        auto* state = static_cast<MappingState*>(segment.State(slot));
        std::string data = segment.DataName(slot);
        if (created) {
            if (size == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            shm_unlink(data.c_str()); // left by a holder that died before cleaning up
            // O_EXCL makes this fail if the name has been taken again, so a creator starts from
            // fresh, zeroed memory.
            fd = shm_open(data.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
                close(fd);
                fd = -1;
            }
            state->size = size;
        } else {
            fd = shm_open(data.c_str(), O_RDWR | O_CLOEXEC, 0600);
            // Returns at once, so that ERROR_ACCESS_DENIED is not replaced by the memory error
            // below.
            if (fd >= 0 && !OwnedByUsAlone(fd)) {
                close(fd);
                fd = -1;
                SetLastError(ERROR_ACCESS_DENIED);
                return false;
            }
            // The size asked for does not count here: opening a mapping made with 4,096 bytes
            // gives 4,096, even for a request of 100.
            actual = state->size;
        }
        if (fd < 0)
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return fd >= 0;
    };
    auto ref = SlotRef::Open(name, KernelSegment::Kind::Mapping,
                             openOnly ? SlotRef::Mode::OpenOnly : SlotRef::Mode::CreateOrOpen, setup);
    if (!ref)
        return nullptr;
    std::shared_ptr<FileMapping> mapping(new FileMapping(fd, actual));
    mapping->ref_ = std::move(ref);
    return mapping;
}

std::shared_ptr<FileMapping> FileMapping::CreateLocal(uint64_t size) {
    if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = NewMemory(size);
    if (fd < 0)
        return nullptr;
    SetLastError(0);
    return std::shared_ptr<FileMapping>(new FileMapping(fd, size));
}

std::shared_ptr<FileMapping> FileMapping::CreateForFile(std::shared_ptr<KernelObject> file, uint64_t size,
                                                        bool writeBack) {
    DWORD high = 0;
    SetLastError(0);
    DWORD low = file->Size(&high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t fileSize = (static_cast<uint64_t>(high) << 32) | low;
    // 0 asks for the whole file, so a size that is still 0 below means an empty file.
    if (size == 0)
        size = fileSize;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    int fd = NewMemory(size);
    if (fd < 0)
        return nullptr;
    {
        SavedPosition keep(*file);
        std::vector<char> chunk(64 * 1024);
        // Asking for 100,000 bytes of a 70,000-byte file copies 65,536 and then 4,464; the last
        // 30,000 stay zero and the file is not extended.
        uint64_t done = 0, want = std::min(size, fileSize);
        if (want && !SeekTo(*file, 0)) {
            close(fd);
            return nullptr;
        }
        while (done < want) {
            DWORD got = 0;
            DWORD n = static_cast<DWORD>(std::min<uint64_t>(chunk.size(), want - done));
            if (!file->Read(chunk.data(), n, &got) || got == 0)
                break;
            if (pwrite(fd, chunk.data(), got, static_cast<off_t>(done)) != static_cast<ssize_t>(got))
                break;
            done += got;
        }
    }
    std::shared_ptr<FileMapping> mapping(new FileMapping(fd, size));
    mapping->file_ = std::move(file);
    mapping->writeBack_ = writeBack;
    SetLastError(0);
    return mapping;
}

FileMapping::~FileMapping() {
    if (fd_ >= 0)
        close(fd_);
}

bool FileMapping::WriteBack(uint64_t offset, const void* data, size_t n) {
    // Also true when the mapping was made without writeBack: its changes stay in memory.
    if (!file_ || !writeBack_)
        return true;
    SavedPosition keep(*file_);
    if (!SeekTo(*file_, offset))
        return false;
    DWORD written = 0;
    return file_->Write(data, static_cast<DWORD>(n), &written) && written == n;
}

} // namespace velmora
