// C streams on the unit's paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "HostFileInfo.h"
#include "RegularFile.h"
#include "UnitPathWalk.h"
#include "winfile.h"
#include "winstring.h"

using Walk = velmora::UnitPathWalk;

namespace {

// open(2) flags of an fopen mode; false for a mode fopen refuses.
bool ModeFlags(const std::string& mode, int* flags) {
    if (mode.empty())
        return false;
    // The plus counts wherever it stands: "r+b" and "rb+" both give O_RDWR.
    bool plus = mode.find('+') != std::string::npos;
    switch (mode[0]) {
    case 'r':
        *flags = plus ? O_RDWR : O_RDONLY;
        return true;
    case 'w':
        *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        return true;
    case 'a':
        *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

// Reports a failure both ways, as errno and as the last error, and returns the null stream for the
// caller to pass on.
FILE* Refuse(int err, DWORD error) {
    errno = err;
    SetLastError(error);
    return nullptr;
}

FILE* OpenEntry(const Walk::Entry& entry, const std::string& mode) {
    int flags = 0;
    if (!ModeFlags(mode, &flags))
        return Refuse(EINVAL, ERROR_INVALID_PARAMETER);
    if (!entry.folder.Valid())
        return Refuse(ENOENT, ERROR_PATH_NOT_FOUND);
    // The read-only attribute holds even when the host lets a privileged process write.
    bool writes = (flags & O_ACCMODE) != O_RDONLY;
    // Has to come before the open, because "w" carries O_TRUNC and opening would already empty the
    // file.
    if (writes && entry.exists && velmora::HostFileInfo::IsReadOnly(entry.st))
        return Refuse(EACCES, ERROR_ACCESS_DENIED);
    int fd = velmora::RegularFile::Open(entry.folder.Get(), entry.name, flags);
    if (fd < 0) {
        // A folder is refused as the unit's C library refuses it.
        int err = errno == EISDIR ? EACCES : errno;
        return Refuse(err, velmora::HostFileInfo::ErrorFromErrno(err, entry.hostPath));
    }
    // fdopen neither creates nor truncates; the flags given to the open have done that. On success
    // the stream owns fd. On failure fd is closed here, with errno saved first because close can
    // change it.
    FILE* f = fdopen(fd, mode.c_str());
    if (!f) {
        int err = errno;
        close(fd);
        return Refuse(err, velmora::HostFileInfo::ErrorFromErrno(err, entry.hostPath));
    }
    return f;
}

} // namespace

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
    if (!path || !mode)
        return Refuse(EINVAL, ERROR_INVALID_PARAMETER);
    Walk::Entry entry;
    if (!Walk::Walk(path, Walk::Last::Follow, &entry)) {
        // The last error stays as the walk left it; errno is derived from it and becomes EACCES or
        // EINVAL.
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EINVAL;
        return nullptr;
    }
    return OpenEntry(entry, velmora::Utf16ToUtf8(mode));
}

namespace velmora {

// Goes through _wfopen so that both entry points share one walk and one set of checks and errors.
FILE* UnitFopen(const char* unitPath, const char* mode) {
    if (!unitPath || !mode)
        return Refuse(EINVAL, ERROR_INVALID_PARAMETER);
    std::u16string wide = Utf8ToUtf16(unitPath);
    return _wfopen(wide.c_str(), Utf8ToUtf16(mode).c_str());
}

} // namespace velmora
