// Idle time, memory and the object store, from the host: /proc and the data root's file system.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "SystemFigures.h"
#include "velmora/PlatformConfig.h"
#include "winbase.h"

namespace {

// Reads to the end of the stream instead of asking for a size, which /proc files report as 0. A
// file that does not open gives an empty text.
std::string ReadWhole(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Clamps rather than truncates: 8 GiB would otherwise keep only its low 32 bits and read as 0.
DWORD Capped(unsigned long long bytes) {
    return static_cast<DWORD>(std::min<unsigned long long>(bytes, 0xFFFFFFFFull));
}

} // namespace

DWORD GetIdleTime() {
    auto idle = velmora::SystemFigures::IdleMilliseconds(ReadWhole("/proc/stat"), sysconf(_SC_CLK_TCK));
    return idle ? static_cast<DWORD>(*idle) : 0;
}

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
    if (!lpBuffer)
        return;
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    // Without a MemTotal figure the load, physical and page-file fields keep the zeros of
    // status{}.
    if (auto m = velmora::SystemFigures::Memory(ReadWhole("/proc/meminfo"))) {
        status.dwMemoryLoad = m->LoadPercent();
        status.dwTotalPhys = static_cast<SIZE_T>(m->totalBytes);
        status.dwAvailPhys = static_cast<SIZE_T>(m->availableBytes);
        status.dwTotalPageFile = static_cast<SIZE_T>(m->swapTotalBytes);
        status.dwAvailPageFile = static_cast<SIZE_T>(m->swapFreeBytes);
    }
    // One process's address space, as the unit's 32-bit slot has.
    status.dwTotalVirtual = 0x80000000u;
    status.dwAvailVirtual = status.dwTotalVirtual;
    *lpBuffer = status;
}

BOOL GetStoreInformation(LPSTORE_INFORMATION lpsi) {
    if (!lpsi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct statvfs fs {};
    if (statvfs(velmora::Config().root.c_str(), &fs) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // f_blocks counts units of f_frsize, not of f_bsize; the cast makes the product 64-bit before
    // it is capped.
    lpsi->dwStoreSize = Capped(static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize);
    // f_bavail counts the blocks open to unprivileged users, leaving out those reserved for root.
    lpsi->dwFreeSize = Capped(static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize);
    return TRUE;
}
