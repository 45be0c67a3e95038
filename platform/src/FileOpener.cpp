#include "FileOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSharing.h"
#include "HostFileInfo.h"
#include "winfile.h"

namespace velmora {
namespace {

constexpr DWORD kCreationAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;

int OpenFlags(DWORD access, DWORD flags) {
    if (access & GENERIC_ALL)
        access |= GENERIC_READ | GENERIC_WRITE;
    bool r = access & GENERIC_READ, w = access & GENERIC_WRITE;
    int f = (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    if (flags & FILE_FLAG_WRITE_THROUGH)
        f |= O_DSYNC;
    return f | O_CLOEXEC;
}

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

// The checks a disposition makes before anything on disk changes.
bool CheckDisposition(const std::string& path, bool exists, const struct stat& st, DWORD access,
                      DWORD disposition) {
    bool writes = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!exists) {
        if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)
            return Fail(HostFileInfo::MissingError(path));
        if (HostFileInfo::MissingError(path) == ERROR_PATH_NOT_FOUND)
            return Fail(ERROR_PATH_NOT_FOUND);
        return true;
    }
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (disposition == CREATE_NEW)
        return Fail(ERROR_FILE_EXISTS);
    if (disposition == TRUNCATE_EXISTING && !writes)
        return Fail(ERROR_INVALID_PARAMETER);
    // The process may be privileged on the host; the unit's read-only attribute still holds.
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if ((writes || truncates) && HostFileInfo::IsReadOnly(st))
        return Fail(ERROR_ACCESS_DENIED);
    return true;
}

void ApplyCreationAttributes(const std::string& path, DWORD flags) {
    DWORD wanted = flags & kCreationAttributes;
    if (wanted)
        HostFileInfo::SetAttributes(path, wanted | FILE_ATTRIBUTE_ARCHIVE);
}

} // namespace

std::shared_ptr<FileObject> FileOpener::Open(const std::string& path, DWORD access, DWORD share,
                                             DWORD disposition, DWORD flags) {
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (!CheckDisposition(path, exists, st, access, disposition))
        return nullptr;
    int openFlags = OpenFlags(access, flags);
    int fd = -1;
    bool created = false;
    if (!exists) {
        fd = open(path.c_str(), openFlags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST && disposition != CREATE_NEW)
            fd = open(path.c_str(), openFlags);
    } else {
        fd = open(path.c_str(), openFlags);
    }
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : HostFileInfo::ErrorFromErrno(errno, path));
        return nullptr;
    }
    fstat(fd, &st);
    uint64_t token = FileSharing::Acquire(st.st_dev, st.st_ino, access, share);
    if (!token) {
        close(fd);
        return nullptr;
    }
    auto file = std::make_shared<FileObject>(fd, access, token, path);
    bool empties = !created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (empties && truncate(path.c_str(), 0) != 0) {
        SetLastError(HostFileInfo::ErrorFromErrno(errno, path));
        return nullptr;
    }
    if (created || disposition == CREATE_ALWAYS)
        ApplyCreationAttributes(path, flags);
    bool existed = !created && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return file;
}

} // namespace velmora
