// C streams on the unit's paths.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "HostFileInfo.h"
#include "velmora/UnitPath.h"
#include "winfile.h"
#include "winstring.h"

namespace {

bool Writes(const std::string& mode) {
    return mode.find_first_of("wa+") != std::string::npos;
}

FILE* OpenHost(const std::string& host, const std::string& mode) {
    struct stat st;
    // The read-only attribute holds even when the host lets a privileged process write.
    if (Writes(mode) && stat(host.c_str(), &st) == 0 && velmora::HostFileInfo::IsReadOnly(st)) {
        errno = EACCES;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    FILE* f = std::fopen(host.c_str(), mode.c_str());
    if (!f)
        SetLastError(velmora::HostFileInfo::ErrorFromErrno(errno, host));
    return f;
}

} // namespace

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string host;
    if (!velmora::UnitPath::ToHost(path, &host)) {
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EINVAL;
        return nullptr;
    }
    return OpenHost(host, velmora::Utf16ToUtf8(mode));
}

namespace velmora {

FILE* UnitFopen(const char* unitPath, const char* mode) {
    if (!unitPath || !mode) {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string wide = Utf8ToUtf16(unitPath);
    return _wfopen(wide.c_str(), Utf8ToUtf16(mode).c_str());
}

} // namespace velmora
