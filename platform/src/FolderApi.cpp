// Folders of the unit's storage and the searches over them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileFind.h"
#include "HandleTable.h"
#include "HostFileInfo.h"
#include "UnitPathWalk.h"
#include "winfile.h"

using velmora::FileFind;
using velmora::HandleTable;
using velmora::HostFileInfo;
using Walk = velmora::UnitPathWalk;

BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
    Walk::Entry entry;
    if (!Walk::Walk(name, Walk::Last::Keep, &entry))
        return FALSE;
    if (entry.exists)
        return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
    if (!entry.folder.Valid())
        return HostFileInfo::Fail(ERROR_PATH_NOT_FOUND);
    // The name may have been taken, or the folder removed, since the walk, so EEXIST and ENOENT
    // are mapped here again to the errors the checks above give. The process umask narrows the
    // mode 0777.
    if (mkdirat(entry.folder.Get(), entry.name.c_str(), 0777) != 0)
        return HostFileInfo::Fail(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                                  : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                    : HostFileInfo::ErrorFromErrno(errno, entry.hostPath));
    return TRUE;
}

BOOL RemoveDirectory(LPCWSTR name) {
    Walk::Entry entry;
    if (!Walk::Walk(name, Walk::Last::Keep, &entry))
        return FALSE;
    // The root is refused before the other checks, so it gives ERROR_ACCESS_DENIED whatever it
    // holds.
    if (entry.isRoot)
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    if (!entry.exists)
        return HostFileInfo::Fail(entry.MissingError());
    if (!S_ISDIR(entry.st.st_mode))
        return HostFileInfo::Fail(ERROR_DIRECTORY);
    // AT_REMOVEDIR removes only an empty directory, and the host does that check itself. POSIX
    // lets a full one be reported as EEXIST, which must not come out as an "already exists" error
    // here.
    if (unlinkat(entry.folder.Get(), entry.name.c_str(), AT_REMOVEDIR) != 0)
        return HostFileInfo::Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                  : HostFileInfo::ErrorFromErrno(errno, entry.hostPath));
    return TRUE;
}

// Failure is INVALID_HANDLE_VALUE, not null. The first result is fetched before the search goes
// into the handle table, so FindNextFile continues with the second.
HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATA data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto find = FileFind::Start(pattern);
    if (!find)
        return INVALID_HANDLE_VALUE;
    find->Next(data);
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::move(find));
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data) {
    auto find = HandleTable::GetAs<FileFind>(handle);
    // When both the handle and data are bad, the handle's error wins.
    if (!find || !data)
        return HostFileInfo::Fail(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return find->Next(data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle) {
    // The type check keeps a handle of another kind, such as an open file's, from being closed
    // through this call.
    if (!HandleTable::GetAs<FileFind>(handle))
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    return HandleTable::Close(handle);
}
