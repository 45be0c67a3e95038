// CreateFile and the calls that create, copy, move and delete files.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "FileOpener.h"
#include "FileSharing.h"
#include "HandleTable.h"
#include "HostFileInfo.h"
#include "velmora/StreamDriver.h"
#include "velmora/UnitPath.h"
#include "winfile.h"
#include "winstring.h"

using velmora::FileOpener;
using velmora::FileSharing;
using velmora::HostFileInfo;
using velmora::UnitPath;

namespace {

// Copies the bytes of one open file into another.
BOOL CopyContents(velmora::FileObject& from, velmora::FileObject& to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0, put = 0;
        if (!from.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &got))
            return FALSE;
        if (got == 0)
            return TRUE;
        if (!to.Write(buffer.data(), got, &put))
            return FALSE;
    }
}

BOOL CopyHostFile(const std::string& from, const std::string& to, BOOL failIfExists) {
    auto source = FileOpener::Open(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    if (!source)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!HostFileInfo::QueryOpen(source->Descriptor(), &info))
        return FALSE;
    auto target = FileOpener::Open(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0);
    if (!target)
        return FALSE;
    if (!CopyContents(*source, *target))
        return FALSE;
    // The copy keeps the source's time of last write and its attributes, as on the unit.
    timespec times[2] = {{0, UTIME_OMIT}, HostFileInfo::FromFileTime(info.ftLastWriteTime)};
    futimens(target->Descriptor(), times);
    target.reset();
    if (!HostFileInfo::SetAttributes(to, info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL))
        return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FolderOf(const std::string& hostPath) {
    return hostPath.substr(0, hostPath.find_last_of('/'));
}

// The name as the caller wrote it: a move that only changes the case of a name keeps the new case.
std::string GivenLastComponent(LPCWSTR unitPath) {
    std::u16string_view p(unitPath);
    size_t sep = p.find_last_of(u"\\/");
    return velmora::Utf16ToUtf8(sep == std::u16string_view::npos ? p : p.substr(sep + 1));
}

} // namespace

HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                  DWORD flags, HANDLE) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (velmora::DeviceManager::IsDeviceName(name)) {
        auto device = velmora::DeviceManager::Open(name, access, share);
        if (!device)
            return INVALID_HANDLE_VALUE;
        SetLastError(ERROR_SUCCESS);
        return velmora::HandleTable::Insert(std::move(device));
    }
    std::string host;
    if (!UnitPath::ToHost(name, &host))
        return INVALID_HANDLE_VALUE;
    auto file = FileOpener::Open(host, access, share, disposition, flags);
    if (!file)
        return INVALID_HANDLE_VALUE;
    DWORD error = GetLastError();
    HANDLE h = velmora::HandleTable::Insert(std::move(file));
    SetLastError(error);
    return h;
}

BOOL DeleteFile(LPCWSTR name) {
    std::string host;
    if (!UnitPath::ToHost(name, &host))
        return FALSE;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return HostFileInfo::FailErrno(host);
    if (S_ISDIR(st.st_mode) || HostFileInfo::IsReadOnly(st))
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    if (!FileSharing::AllowsDelete(st.st_dev, st.st_ino))
        return HostFileInfo::Fail(ERROR_SHARING_VIOLATION);
    if (unlink(host.c_str()) != 0)
        return HostFileInfo::FailErrno(host);
    return TRUE;
}

BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    std::string source, target;
    if (!UnitPath::ToHost(from, &source) || !UnitPath::ToHost(to, &target))
        return FALSE;
    struct stat a, b;
    if (stat(source.c_str(), &a) == 0 && stat(target.c_str(), &b) == 0 && SameEntry(a, b))
        return HostFileInfo::Fail(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return CopyHostFile(source, target, failIfExists);
}

BOOL MoveFile(LPCWSTR from, LPCWSTR to) {
    std::string source, target;
    if (!UnitPath::ToHost(from, &source) || !UnitPath::ToHost(to, &target))
        return FALSE;
    struct stat a, b;
    if (lstat(source.c_str(), &a) != 0)
        return HostFileInfo::FailErrno(source);
    if (lstat(target.c_str(), &b) == 0) {
        if (!SameEntry(a, b))
            return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
        target = FolderOf(target) + "/" + GivenLastComponent(to);
    }
    if (!FileSharing::AllowsDelete(a.st_dev, a.st_ino))
        return HostFileInfo::Fail(ERROR_SHARING_VIOLATION);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno == EEXIST)
        return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
    // Another volume (a USB drive): files move by copy and delete; folders cannot.
    if (errno == EXDEV && S_ISREG(a.st_mode)) {
        if (!CopyHostFile(source, target, TRUE))
            return FALSE;
        if (unlink(source.c_str()) != 0)
            return HostFileInfo::FailErrno(source);
        return TRUE;
    }
    if (errno == EXDEV)
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    return HostFileInfo::FailErrno(target);
}
