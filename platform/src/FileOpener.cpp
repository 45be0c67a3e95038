/*
 * Turns a walked path entry into an open file, in the order the dispositions need. The entry is
 * looked up again, the disposition is checked against what is there, the host file is opened or
 * created, and the open is registered with the share modes. Only then is an existing file emptied
 * and are attributes written, so an open refused by an earlier step leaves existing contents
 * alone.
 */
#include "FileOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSharing.h"
#include "HostFileInfo.h"
#include "RegularFile.h"
#include "winfile.h"

namespace velmora {
namespace {

constexpr DWORD kCreationAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;

// Sets neither O_CREAT nor O_TRUNC: CreateOrOpen adds creation, and emptying waits until the share
// modes agree. An access that neither reads nor writes still gets O_RDONLY, because Open needs a
// descriptor for fstat and the attributes.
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
bool CheckDisposition(const UnitPathWalk::Entry& entry, bool exists, const struct stat& st, DWORD access,
                      DWORD disposition) {
    bool writes = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!exists) {
        if (!entry.folder.Valid() || disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)
            return Fail(entry.MissingError());
        return true;
    }
    // Comes before the CREATE_NEW test, so a folder of that name gives ERROR_ACCESS_DENIED and not
    // ERROR_FILE_EXISTS. It also stops an entry with an empty name, which Open looks up as the
    // folder itself.
    if (!S_ISREG(st.st_mode))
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

void ApplyCreationAttributes(int fd, DWORD flags) {
    DWORD wanted = flags & kCreationAttributes;
    if (wanted)
        HostFileInfo::SetAttributes(fd, wanted | FILE_ATTRIBUTE_ARCHIVE);
}

// Creates the file, or opens it when it appeared meanwhile and the disposition allows.
int CreateOrOpen(const UnitPathWalk::Entry& entry, int flags, DWORD disposition, bool* created) {
    int folder = entry.folder.Get();
    // O_EXCL lets the host decide who made the file, so created is true only for the opener that
    // did. If another got there first, the second try drops both creation flags.
    int fd = RegularFile::Open(folder, entry.name, flags | O_CREAT | O_EXCL);
    *created = fd >= 0;
    if (fd < 0 && errno == EEXIST && disposition != CREATE_NEW)
        fd = RegularFile::Open(folder, entry.name, flags);
    return fd;
}

} // namespace

std::shared_ptr<FileObject> FileOpener::Open(const UnitPathWalk::Entry& entry, DWORD access, DWORD share,
                                             DWORD disposition, DWORD flags) {
    // Looked at again, not taken from the walk: the entry may have changed since.
    struct stat st;
    bool exists =
        entry.folder.Valid() &&
        (entry.name.empty() ? fstat(entry.folder.Get(), &st) == 0
                            : fstatat(entry.folder.Get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0);
    if (!CheckDisposition(entry, exists, st, access, disposition))
        return nullptr;
    int openFlags = OpenFlags(access, flags);
    bool created = false;
    int fd = exists ? RegularFile::Open(entry.folder.Get(), entry.name, openFlags)
                    : CreateOrOpen(entry, openFlags, disposition, &created);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS
                                     : HostFileInfo::ErrorFromErrno(errno, entry.hostPath));
        return nullptr;
    }
    // Read from the descriptor, not the name, so the share modes are registered for the file
    // really opened even if the name was replaced since the lookup.
    fstat(fd, &st);
    uint64_t token = FileSharing::Acquire(st.st_dev, st.st_ino, access, share);
    if (!token) {
        close(fd);
        return nullptr;
    }
    // The FileObject owns the descriptor from here, so the failure below has no close of its own.
    auto file = std::make_shared<FileObject>(fd, access, token, entry.hostPath);
    // A file that appeared between the lookup and the creation has created false and is emptied
    // like any other existing one.
    bool empties = !created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (empties && ftruncate(fd, 0) != 0) {
        SetLastError(HostFileInfo::ErrorFromErrno(errno, entry.hostPath));
        return nullptr;
    }
    if (created || disposition == CREATE_ALWAYS)
        ApplyCreationAttributes(fd, flags);
    bool existed = !created && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return file;
}

} // namespace velmora
