// The stream-driver entry points of "BLC1:" as the device manager calls them, exported by Lanyard.so. The
// driver keeps no per-open state and moves no data through its stream functions.
#include "LanyardDriver.h"
#include "windows.h"

#define BLC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CLanyardDriver& Driver() {
    static CLanyardDriver driver;
    return driver;
}

} // namespace

// The active key the device manager passes is not used.
BLC_EXPORT DWORD BLC_Init(LPCWSTR, LPCVOID) {
    return Driver().Init();
}

BLC_EXPORT BOOL BLC_Deinit(DWORD) {
    return TRUE;
}

BLC_EXPORT DWORD BLC_Open(DWORD, DWORD, DWORD) {
    return 1;
}

BLC_EXPORT BOOL BLC_Close(DWORD) {
    return TRUE;
}

BLC_EXPORT DWORD BLC_Read(DWORD, LPVOID, DWORD) {
    return 0;
}

BLC_EXPORT DWORD BLC_Write(DWORD, LPCVOID, DWORD) {
    return 0;
}

BLC_EXPORT DWORD BLC_Seek(DWORD, long, DWORD) {
    return 0;
}

BLC_EXPORT BOOL BLC_IOControl(DWORD, DWORD code, PBYTE, DWORD, PBYTE, DWORD, PDWORD) {
    return Driver().IoControl(code);
}

BLC_EXPORT void BLC_PowerUp(DWORD) {
    Driver().PowerUp();
}

BLC_EXPORT void BLC_PowerDown(DWORD) {}

BLC_EXPORT BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(static_cast<HMODULE>(module));
    else if (reason == DLL_PROCESS_DETACH)
        Driver().Detach();
    return TRUE;
}
