// Attributes and times of the unit's files.
#include <sys/stat.h>

#include <cerrno>

#include "FileObject.h"
#include "HandleTable.h"
#include "HostFileInfo.h"
#include "UnitPathWalk.h"
#include "winfile.h"

using velmora::FileObject;
using velmora::HandleTable;
using velmora::HostFileInfo;
using Walk = velmora::UnitPathWalk;

// Goes through GetFileAttributesEx, so both calls give the same attributes and last errors.
DWORD GetFileAttributes(LPCWSTR name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesEx(name, GetFileExInfoStandard, &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

namespace {

// The existing entry a unit path names, a last link followed, held open; invalid with the last error set.
velmora::HostFd PinnedEntry(LPCWSTR name, bool* isRoot) {
    // The callers work on the returned descriptor, so what is checked here is what they query or
    // change, even if the name is given to another file meanwhile. isRoot is written once the
    // entry is known to exist, so callers set it beforehand.
    Walk::Entry entry;
    if (!Walk::Walk(name, Walk::Last::Follow, &entry))
        return {};
    if (!entry.exists) {
        SetLastError(entry.MissingError());
        return {};
    }
    *isRoot = entry.isRoot;
    velmora::HostFd pinned = entry.Pin();
    struct stat st;
    // A link put in its place since the walk is not followed.
    if (!pinned.Valid() || fstat(pinned.Get(), &st) != 0 || S_ISLNK(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return pinned;
}

} // namespace

BOOL GetFileAttributesEx(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (level != GetFileExInfoStandard || !info)
        return HostFileInfo::Fail(ERROR_INVALID_PARAMETER);
    // The root may be queried, unlike in SetFileAttributes, so isRoot is not looked at afterwards.
    bool isRoot = false;
    velmora::HostFd entry = PinnedEntry(name, &isRoot);
    if (!entry.Valid())
        return FALSE;
    return HostFileInfo::Query(entry.Get(), static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info)) ? TRUE : FALSE;
}

BOOL SetFileAttributes(LPCWSTR name, DWORD attributes) {
    bool isRoot = false;
    velmora::HostFd entry = PinnedEntry(name, &isRoot);
    if (!entry.Valid())
        return FALSE;
    if (isRoot)
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    return HostFileInfo::SetAttributes(entry.Get(), attributes) ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
    auto file = HandleTable::GetAs<FileObject>(h);
    if (!file)
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    // One query supplies all three times, so they belong to the same moment. A null pointer skips
    // a time that is not wanted.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!HostFileInfo::Query(file->Descriptor(), &data))
        return FALSE;
    if (creation)
        *creation = data.ftCreationTime;
    if (access)
        *access = data.ftLastAccessTime;
    if (write)
        *write = data.ftLastWriteTime;
    return TRUE;
}

// The creation time is ignored, as futimens has places for just the access and write times.
BOOL SetFileTime(HANDLE h, const FILETIME*, const FILETIME* access, const FILETIME* write) {
    auto file = HandleTable::GetAs<FileObject>(h);
    if (!file)
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    // futimens takes the access time first, then the write time. Both start as UTIME_OMIT, so a
    // null argument leaves that time unchanged: with write alone given, times[0] stays omitted and
    // times[1] is set.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access)
        times[0] = HostFileInfo::FromFileTime(*access);
    if (write)
        times[1] = HostFileInfo::FromFileTime(*write);
    if (futimens(file->Descriptor(), times) != 0)
        return HostFileInfo::FailErrno(file->HostPath());
    return TRUE;
}
