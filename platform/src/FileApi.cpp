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
#include "UnitPathWalk.h"
#include "velmora/StreamDriver.h"
#include "winfile.h"
#include "winstring.h"

using velmora::FileOpener;
using velmora::FileSharing;
using velmora::HostFileInfo;
using Walk = velmora::UnitPathWalk;

namespace {

// Copies the bytes of one open file into another.
BOOL CopyContents(velmora::FileObject& from, velmora::FileObject& to) {
    // A read of 0 bytes is the end of the file: a source of 150,000 bytes takes reads of 65,536,
    // 65,536 and 18,928, then the empty one. Write returns TRUE once it has taken all the bytes,
    // so put is not checked.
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

// The source is opened and queried before the target, so that a source that cannot be read fails
// before the target is created or emptied.
BOOL CopyHostFile(const Walk::Entry& from, const Walk::Entry& to, BOOL failIfExists) {
    auto source = FileOpener::Open(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    if (!source)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!HostFileInfo::Query(source->Descriptor(), &info))
        return FALSE;
    auto target = FileOpener::Open(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0);
    if (!target)
        return FALSE;
    if (!CopyContents(*source, *target))
        return FALSE;
    // The copy keeps the source's time of last write and its attributes, as on the unit.
    timespec times[2] = {{0, UTIME_OMIT}, HostFileInfo::FromFileTime(info.ftLastWriteTime)};
    // Set after the contents, since writing moves the time of last write. UTIME_OMIT leaves the
    // access time alone.
    futimens(target->Descriptor(), times);
    // FILE_ATTRIBUTE_NORMAL stands for having no other attribute, so it is dropped from the mask.
    if (!HostFileInfo::SetAttributes(target->Descriptor(), info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL))
        return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
    // Inode numbers repeat between volumes, so the device must match too.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name as the caller wrote it: a move that only changes the case of a name keeps the new case.
std::string GivenLastComponent(LPCWSTR unitPath) {
    std::u16string_view p(unitPath);
    size_t sep = p.find_last_of(u"\\/");
    return velmora::Utf16ToUtf8(sep == std::u16string_view::npos ? p : p.substr(sep + 1));
}

// An existing entry, not the root, for the calls that change it; else FALSE with the last error set.
BOOL ExistingEntry(const Walk::Entry& entry) {
    if (!entry.exists)
        return HostFileInfo::Fail(entry.MissingError());
    if (entry.isRoot)
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    return TRUE;
}

// Another volume (a USB drive): files move by copy and delete; folders cannot.
BOOL MoveAcrossVolumes(const Walk::Entry& source, const Walk::Entry& target) {
    if (!S_ISREG(source.st.st_mode))
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    // TRUE makes the copy fail if a target has appeared since the walk. The source is unlinked
    // after the whole copy has succeeded, so a failed copy does not lose it.
    if (!CopyHostFile(source, target, TRUE))
        return FALSE;
    if (unlinkat(source.folder.Get(), source.name.c_str(), 0) != 0)
        return HostFileInfo::FailErrno(source.hostPath);
    return TRUE;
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
    Walk::Entry entry;
    if (!Walk::Walk(name, Walk::Last::Follow, &entry))
        return INVALID_HANDLE_VALUE;
    auto file = FileOpener::Open(entry, access, share, disposition, flags);
    if (!file)
        return INVALID_HANDLE_VALUE;
    // Insert may change the last error, and the one the open left on success belongs to the
    // caller's answer.
    DWORD error = GetLastError();
    HANDLE h = velmora::HandleTable::Insert(std::move(file));
    SetLastError(error);
    return h;
}

BOOL DeleteFile(LPCWSTR name) {
    Walk::Entry entry;
    // A link in the last place is not followed: the link goes and what it leads to stays.
    if (!Walk::Walk(name, Walk::Last::Keep, &entry) || !ExistingEntry(entry))
        return FALSE;
    const struct stat& st = entry.st;
    if (S_ISDIR(st.st_mode) || HostFileInfo::IsReadOnly(st))
        return HostFileInfo::Fail(ERROR_ACCESS_DENIED);
    // Opens are looked up by device and inode, not by name. The host's unlinkat would not refuse a
    // file that is still in use.
    if (!FileSharing::AllowsDelete(st.st_dev, st.st_ino))
        return HostFileInfo::Fail(ERROR_SHARING_VIOLATION);
    if (unlinkat(entry.folder.Get(), entry.name.c_str(), 0) != 0)
        return HostFileInfo::FailErrno(entry.hostPath);
    return TRUE;
}

BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    Walk::Entry source, target;
    if (!Walk::Walk(from, Walk::Last::Follow, &source) || !Walk::Walk(to, Walk::Last::Follow, &target))
        return FALSE;
    // Must come before the target is opened: CREATE_ALWAYS would empty the very file that is about
    // to be read.
    if (source.exists && target.exists && SameEntry(source.st, target.st))
        return HostFileInfo::Fail(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return CopyHostFile(source, target, failIfExists);
}

BOOL MoveFile(LPCWSTR from, LPCWSTR to) {
    return MoveFileEx(from, to, 0);
}

// Renames within a volume and falls back to copy and delete when the host reports EXDEV. Last
// links are kept on both sides, so a link is moved and not its target.
BOOL MoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
    Walk::Entry source, target;
    if (!Walk::Walk(from, Walk::Last::Keep, &source) || !Walk::Walk(to, Walk::Last::Keep, &target) ||
        !ExistingEntry(source))
        return FALSE;
    if (!target.folder.Valid())
        return HostFileInfo::Fail(ERROR_PATH_NOT_FOUND);
    // Replacing swaps a file in whole: a reader sees the old file or the new one, never a mix.
    bool replace = (flags & MOVEFILE_REPLACE_EXISTING) && target.exists && !SameEntry(source.st, target.st) &&
                   S_ISREG(target.st.st_mode) && S_ISREG(source.st.st_mode);
    // A target that exists gets past here if it is to be replaced or is the source itself. In the
    // second case the name as given is used: moving skin.skn to SKIN.SKN renames it to SKIN.SKN.
    if (target.exists && !replace) {
        if (!SameEntry(source.st, target.st))
            return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
        target.name = GivenLastComponent(to);
    }
    if (!FileSharing::AllowsDelete(source.st.st_dev, source.st.st_ino) ||
        (replace && !FileSharing::AllowsDelete(target.st.st_dev, target.st.st_ino)))
        return HostFileInfo::Fail(ERROR_SHARING_VIOLATION);
    // RENAME_NOREPLACE makes the host refuse, with EEXIST, a target created since the walk; a
    // replacing move passes 0 and takes the target's place in one step.
    if (renameat2(source.folder.Get(), source.name.c_str(), target.folder.Get(), target.name.c_str(),
                  replace ? 0 : RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno == EEXIST)
        return HostFileInfo::Fail(ERROR_ALREADY_EXISTS);
    // A replacing move is not turned into a copy, as readers could then meet a part-written
    // target.
    if (errno == EXDEV && !replace)
        return MoveAcrossVolumes(source, target);
    return HostFileInfo::FailErrno(target.hostPath);
}
