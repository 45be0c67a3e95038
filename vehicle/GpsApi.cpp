/*
 * Opens the GPS port named by the registry and answers position, time and speed requests through
 * it. StartGpsApi reads the key, builds the device name and stores the handle; the getters share
 * Query, which fails until that has happened. s_lock guards the handle from opening to closing.
 */
#include "GpsApi.h"

#include <mutex>

namespace {

constexpr DWORD kDefaultPort = 7;

std::mutex s_lock;
HANDLE s_hPort = nullptr;
DWORD s_dwDebug = 1;

// Only bit 0 of the switch counts: 2 mutes the lines, 3 prints them. The argument carries its own
// parentheses because RETAILMSG expects a whole argument list.
#define GPSMSG(printf_exp) RETAILMSG(s_dwDebug & 1, printf_exp)

struct PortKey {
    bool opened = false;
    bool indexRead = false;
    DWORD index = kDefaultPort;
};

// Read before the first line is written: the key's debug switch decides every line, that one too.
PortKey ReadPortKey() {
    PortKey port;
    HKEY key = nullptr;
    // Without the key the port is 7 and the debug switch keeps its present value, which is 1 at
    // start.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\GPS", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return port;
    port.opened = true;
    DWORD size = sizeof port.index;
    port.indexRead = RegQueryValueEx(key, u"Index", nullptr, nullptr, reinterpret_cast<BYTE*>(&port.index),
                                     &size) == ERROR_SUCCESS;
    // Puts the default back in case the failed query touched the variable.
    if (!port.indexRead)
        port.index = kDefaultPort;
    DWORD debug = 1;
    size = sizeof debug;
    if (RegQueryValueEx(key, u"DbgMsgEnable", nullptr, nullptr, reinterpret_cast<BYTE*>(&debug), &size) !=
        ERROR_SUCCESS)
        debug = 1;
    s_dwDebug = debug;
    RegCloseKey(key);
    return port;
}

void LogPortKey(const PortKey& port) {
    if (!port.opened)
        GPSMSG((u"Failed open key,set to default 7"));
    else if (!port.indexRead)
        GPSMSG((u"RegQueryValueEx Failed ! set to default 7"));
    else
        GPSMSG((u"RegQueryValueEx OK ! %d", port.index));
}

BOOL Query(DWORD code, void* out, DWORD size, const WCHAR* failure) {
    // Held across the device control, so StopGpsApi cannot close the handle in the middle of a
    // request; requests also run one at a time.
    std::lock_guard<std::mutex> g(s_lock);
    DWORD returned = 0;
    if (s_hPort && DeviceIoControl(s_hPort, code, nullptr, 0, out, size, &returned, nullptr))
        return TRUE;
    GPSMSG((failure));
    return FALSE;
}

} // namespace

BOOL StartGpsApi() {
    const PortKey key = ReadPortKey();
    GPSMSG((u"Enter StartGpsApi...\n"));
    LogPortKey(key);
    // Just large enough: "COM", at most 11 characters for a %d number, the colon and the
    // terminator make 16.
    WCHAR name[16];
    wsprintf(name, u"COM%d:", key.index);
    GPSMSG((u"%s", name));
    std::lock_guard<std::mutex> g(s_lock);
    HANDLE port = CreateFile(name, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        s_hPort = nullptr;
        GPSMSG((u"Unable to open COM7 to establish buffer.\n"));
        return FALSE;
    }
    s_hPort = port;
    GPSMSG((u"Createfile succeeded...\n"));
    return TRUE;
}

BOOL StopGpsApi() {
    std::lock_guard<std::mutex> g(s_lock);
    if (!s_hPort)
        return FALSE;
    // When closing fails the handle is kept, so the stop can be tried again.
    if (!CloseHandle(s_hPort)) {
        GPSMSG((u"CloseHandle on GPS port failed: 0x%x.\n", GetLastError()));
        return FALSE;
    }
    s_hPort = nullptr;
    return TRUE;
}

BOOL GpsGetPosition(BYTE* pRecord) {
    return Query(IOCTL_GPS_GET_POSITION, pRecord, kGpsRecordSize, u"Get Position failed!\r\n");
}

BOOL GpsGetUTC(BYTE* pRecord) {
    return Query(IOCTL_GPS_GET_UTC, pRecord, kGpsRecordSize, u"Get UTC failed!\r\n");
}

double GpsGetGroundSpeed() {
    double speed = -1.0;
    // Returns the constant rather than speed, which a failed request might have altered.
    if (!Query(IOCTL_GPS_GET_GROUND_SPEED, &speed, sizeof speed, u"Get Ground Speed failed!\r\n"))
        return -1.0;
    return speed;
}
