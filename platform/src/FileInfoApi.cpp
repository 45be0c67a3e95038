// Attributes and times of the unit's files.
#include <sys/stat.h>

#include <cerrno>

#include "FileObject.h"
#include "HandleTable.h"
#include "HostFileInfo.h"
#include "velmora/UnitPath.h"
#include "winfile.h"

using velmora::FileObject;
using velmora::HandleTable;
using velmora::HostFileInfo;
using velmora::UnitPath;

DWORD GetFileAttributes(LPCWSTR name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesEx(name, GetFileExInfoStandard, &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

BOOL GetFileAttributesEx(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (level != GetFileExInfoStandard || !info)
        return HostFileInfo::Fail(ERROR_INVALID_PARAMETER);
    std::string host;
    if (!UnitPath::ToHost(name, &host))
        return FALSE;
    return HostFileInfo::Query(host, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info)) ? TRUE : FALSE;
}

BOOL SetFileAttributes(LPCWSTR name, DWORD attributes) {
    std::string host;
    if (!UnitPath::ToHost(name, &host))
        return FALSE;
    if (host == UnitPath::RootFolder())
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    return HostFileInfo::SetAttributes(host, attributes) ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
    auto file = HandleTable::GetAs<FileObject>(h);
    if (!file)
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!HostFileInfo::QueryOpen(file->Descriptor(), &data))
        return FALSE;
    if (creation)
        *creation = data.ftCreationTime;
    if (access)
        *access = data.ftLastAccessTime;
    if (write)
        *write = data.ftLastWriteTime;
    return TRUE;
}

BOOL SetFileTime(HANDLE h, const FILETIME*, const FILETIME* access, const FILETIME* write) {
    auto file = HandleTable::GetAs<FileObject>(h);
    if (!file)
        return HostFileInfo::Fail(ERROR_INVALID_HANDLE);
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access)
        times[0] = HostFileInfo::FromFileTime(*access);
    if (write)
        times[1] = HostFileInfo::FromFileTime(*write);
    if (futimens(file->Descriptor(), times) != 0)
        return HostFileInfo::FailErrno(file->HostPath());
    return TRUE;
}
