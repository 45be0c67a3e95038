// Folders of the unit's storage and the searches over them.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileFind.h"
#include "HandleTable.h"
#include "HostFileInfo.h"
#include "velmora/UnitPath.h"
#include "winfile.h"

using velmora::FileFind;
using velmora::HandleTable;
using velmora::HostFileInfo;
using velmora::UnitPath;

BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
    std::string host;
    bool exists = false;
    if (!UnitPath::ToHost(name, &host, &exists))
        return FALSE;
    if (exists)
        return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
    if (mkdir(host.c_str(), 0777) != 0)
        return HostFileInfo::Fail(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                                  : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                    : HostFileInfo::ErrorFromErrno(errno, host));
    return TRUE;
}

BOOL RemoveDirectory(LPCWSTR name) {
    std::string host;
    if (!UnitPath::ToHost(name, &host))
        return FALSE;
    if (host == UnitPath::RootFolder())
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return HostFileInfo::FailErrno(host);
    if (!S_ISDIR(st.st_mode))
        return HostFileInfo::Fail(ERROR_DIRECTORY);
    if (rmdir(host.c_str()) != 0)
        return HostFileInfo::Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                  : HostFileInfo::ErrorFromErrno(errno, host));
    return TRUE;
}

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
    if (!find || !data)
        return HostFileInfo::Fail(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return find->Next(data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle) {
    if (!HandleTable::GetAs<FileFind>(handle))
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    return HandleTable::Close(handle);
}
