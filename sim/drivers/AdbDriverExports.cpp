// The stream-driver entry points of "ADB1:" as the device manager calls them when the shell activates
// "Drivers\USB\ClientDrivers\ADB_Driver", exported by AdbDriver.so (installed as \Windows\AdbDriver.dll).
#include <memory>

#include "sim/drivers/PhoneLinkDriver.h"
#include "windows.h"

#define ADB_EXPORT extern "C" __attribute__((visibility("default")))

using velmora::sim::PhoneLinkDriver;

namespace {

std::unique_ptr<PhoneLinkDriver>& Driver() {
    static std::unique_ptr<PhoneLinkDriver> driver;
    return driver;
}

} // namespace

ADB_EXPORT DWORD ADB_Init(LPCWSTR, LPCVOID) {
    Driver() = std::make_unique<PhoneLinkDriver>(PhoneLinkDriver::Kind::Adb);
    return 1;
}

ADB_EXPORT BOOL ADB_Deinit(DWORD) {
    Driver().reset();
    return TRUE;
}

ADB_EXPORT DWORD ADB_Open(DWORD, DWORD access, DWORD shareMode) {
    return Driver() ? Driver()->Open(access, shareMode) : 0;
}

ADB_EXPORT BOOL ADB_Close(DWORD openContext) {
    return Driver() ? Driver()->Close(openContext) : FALSE;
}

ADB_EXPORT BOOL ADB_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                              PDWORD returned) {
    return Driver() ? Driver()->IoControl(openContext, code, in, inSize, out, outSize, returned) : FALSE;
}
