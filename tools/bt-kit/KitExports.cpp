// The kit stand-in's stream-driver entry points, exported by BtKit.so: "KIT1:" as the device manager
// activates it.
#include <memory>

#include "base/RegistryKey.h"
#include "tools/bt-kit/KitStandIn.h"
#include "windows.h"

#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The static pointer is made on first use. It is null until KIT_Init succeeds and again after
// KIT_Deinit, which KIT_IOControl relies on.
std::unique_ptr<velmora::sim::KitStandIn>& Kit() {
    static std::unique_ptr<velmora::sim::KitStandIn> kit;
    return kit;
}

} // namespace

// The wave driver's own key is the one the active key's "Key" names.
KIT_EXPORT DWORD KIT_Init(LPCWSTR activeKey, LPCVOID) {
    CRegistryKey active;
    const WCHAR* own =
        active.Open(HKEY_LOCAL_MACHINE, activeKey, KEY_READ) ? active.QueryValue(u"Key") : nullptr;
    if (!own)
        return 0;
    Kit() = std::make_unique<velmora::sim::KitStandIn>(own);
    return 1;
}

KIT_EXPORT BOOL KIT_Deinit(DWORD) {
    Kit().reset();
    return TRUE;
}

// No state is kept per open: the constant 1 is just a nonzero handle, and the controls ignore it.
KIT_EXPORT DWORD KIT_Open(DWORD, DWORD, DWORD) {
    return 1;
}

KIT_EXPORT BOOL KIT_Close(DWORD) {
    return TRUE;
}

KIT_EXPORT DWORD KIT_Read(DWORD, LPVOID, DWORD) {
    return 0;
}

KIT_EXPORT DWORD KIT_Write(DWORD, LPCVOID, DWORD) {
    return 0;
}

KIT_EXPORT DWORD KIT_Seek(DWORD, long, DWORD) {
    return 0;
}

KIT_EXPORT void KIT_PowerUp(DWORD) {}

KIT_EXPORT void KIT_PowerDown(DWORD) {}

KIT_EXPORT BOOL KIT_IOControl(DWORD, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                              PDWORD returned) {
    if (!Kit()) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE;
    }
    return Kit()->IoControl(code, in, inSize, out, outSize, returned);
}

KIT_EXPORT BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(static_cast<HMODULE>(module));
    return TRUE;
}
