/*
 * Translates between what Linux keeps about a file and what the Windows-style file API reports.
 * Queries take one statx result and merge its mode with attribute bits read from an extended
 * attribute, then convert times and size into the Windows structure. SetAttributes goes the other
 * way, splitting the flags between that extended attribute and the write permission. Failures pass
 * through one errno table and end up as the last error. No state is held here apart from what the
 * host file system stores.
 */
#include "HostFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "HostFd.h"

namespace velmora {
namespace {

constexpr char kAttributeName[] = "user.velmora.attributes";
// These flags have no counterpart in the host's mode bits, so they are stored; the directory and
// read-only flags are worked out from the mode each time instead.
constexpr DWORD kStoredBits =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;
// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;

// "/a/b" gives "/a"; "/a", a bare name and an empty string all give "/".
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Bits kept beside the file path names; files that never had any report archive, as the unit's FAT
// does. A descriptor's path is a link to follow; a name in a folder is the entry itself.
DWORD StoredBitsOf(const std::string& path, bool isDirectory, bool follow) {
    uint32_t bits = 0;
    const ssize_t got = follow ? getxattr(path.c_str(), kAttributeName, &bits, sizeof bits)
                               : lgetxattr(path.c_str(), kAttributeName, &bits, sizeof bits);
    // A missing attribute, a failed read or a value of another length all fall through to the
    // default. The mask drops stored bits outside the supported set.
    if (got == static_cast<ssize_t>(sizeof bits))
        return bits & kStoredBits;
    return isDirectory ? 0 : FILE_ATTRIBUTE_ARCHIVE;
}

// Bits kept beside the file fd holds.
DWORD StoredBits(int fd, bool isDirectory) {
    return StoredBitsOf(HostFd::PathOf(fd), isDirectory, true);
}

// A file with mode 0444 and no stored attribute becomes archive plus read-only.
DWORD Compose(DWORD stored, const struct stat& st) {
    DWORD a = stored;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    if (HostFileInfo::IsReadOnly(st))
        a |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in just when no other flag is
    // set.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

void FillFromStatx(const struct statx& sx, DWORD attributes, WIN32_FILE_ATTRIBUTE_DATA* data) {
    auto ts = [](const statx_timestamp& t) { return timespec{static_cast<time_t>(t.tv_sec), t.tv_nsec}; };
    data->dwFileAttributes = attributes;
    data->ftLastWriteTime = HostFileInfo::ToFileTime(ts(sx.stx_mtime));
    data->ftLastAccessTime = HostFileInfo::ToFileTime(ts(sx.stx_atime));
    // Not every file system records a birth time; the mask tells whether stx_btime was filled, and
    // the last write time replaces it otherwise.
    data->ftCreationTime =
        (sx.stx_mask & STATX_BTIME) ? HostFileInfo::ToFileTime(ts(sx.stx_btime)) : data->ftLastWriteTime;
    // Folders report size 0. For a file of 5 GiB, 0x140000000 bytes, the high half is 1 and the
    // low half 0x40000000.
    uint64_t size = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : sx.stx_size;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
}

// Carries the mode alone, for the S_IS macros and IsReadOnly; the other fields are zero and must
// not be read as facts about the file.
struct stat StatFromStatx(const struct statx& sx) {
    struct stat st;
    std::memset(&st, 0, sizeof st);
    st.st_mode = sx.stx_mode;
    return st;
}

} // namespace

BOOL HostFileInfo::Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Call it straight after the failed host call, before anything else can overwrite errno.
BOOL HostFileInfo::FailErrno(const std::string& path) {
    return Fail(ErrorFromErrno(errno, path));
}

DWORD HostFileInfo::MissingError(const std::string& path) {
    struct stat st;
    if (stat(ParentOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

DWORD HostFileInfo::ErrorFromErrno(int err, const std::string& path) {
    switch (err) {
    case ENOENT:
        return MissingError(path);
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

FILETIME HostFileInfo::ToFileTime(const timespec& t) {
    // FILETIME counts 100 ns steps, so the last two digits of tv_nsec are lost. One second after
    // the Unix epoch gives 116444736010000000; times before 1601 become 0.
    int64_t v = kUnixEpochAsFileTime + static_cast<int64_t>(t.tv_sec) * 10000000LL + t.tv_nsec / 100;
    if (v < 0)
        v = 0;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(static_cast<uint64_t>(v) >> 32)};
}

timespec HostFileInfo::FromFileTime(const FILETIME& ft) {
    int64_t v = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    int64_t rel = v - kUnixEpochAsFileTime;
    int64_t sec = rel / 10000000LL;
    int64_t rem = rel % 10000000LL;
    // Division truncates toward zero, but tv_nsec must not be negative. One step before 1970 has
    // rel -1, giving sec 0 and rem -1, which become sec -1 and 999999900 ns.
    if (rem < 0) {
        rem += 10000000LL;
        --sec;
    }
    return timespec{static_cast<time_t>(sec), static_cast<long>(rem * 100)};
}

bool HostFileInfo::IsReadOnly(const struct stat& st) {
    // Only the owner's write bit counts; group and other permissions do not matter.
    return (st.st_mode & S_IWUSR) == 0;
}

bool HostFileInfo::Query(int fd, WIN32_FILE_ATTRIBUTE_DATA* data) {
    struct statx sx;
    // The empty name with AT_EMPTY_PATH makes statx describe the descriptor itself, so no path is
    // resolved again.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(ErrorFromErrno(errno, ""));
        return false;
    }
    struct stat st = StatFromStatx(sx);
    FillFromStatx(sx, Compose(StoredBits(fd, S_ISDIR(st.st_mode)), st), data);
    return true;
}

bool HostFileInfo::QueryAt(int folder, const std::string& name, WIN32_FILE_ATTRIBUTE_DATA* data,
                           bool* isLink) {
    struct statx sx;
    if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(ErrorFromErrno(errno, name));
        return false;
    }
    struct stat st = StatFromStatx(sx);
    *isLink = S_ISLNK(st.st_mode);
    if (!*isLink)
        FillFromStatx(sx, Compose(StoredBitsOf(HostFd::PathOf(folder, name), S_ISDIR(st.st_mode), false), st),
                      data);
    return true;
}

bool HostFileInfo::SetAttributes(int fd, DWORD attributes) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno, ""));
        return false;
    }
    // The calls below take paths; this one names the entry fd holds, not whatever a path names now.
    std::string path = HostFd::PathOf(fd);
    uint32_t bits = attributes & kStoredBits;
    // A failed write is accepted when the file already reports the wanted bits: without extended
    // attributes, setting plain archive on a file succeeds while hidden fails.
    if (setxattr(path.c_str(), kAttributeName, &bits, sizeof bits, 0) != 0 &&
        bits != StoredBits(fd, S_ISDIR(st.st_mode))) {
        SetLastError(ErrorFromErrno(errno, ""));
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    // Read-only removes write permission for everyone, 0664 to 0444; clearing it gives it back to
    // the owner alone, 0444 to 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    // An unchanged mode skips chmod, which would fail for a process that does not own the file.
    if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0) {
        SetLastError(ErrorFromErrno(errno, ""));
        return false;
    }
    return true;
}

} // namespace velmora
