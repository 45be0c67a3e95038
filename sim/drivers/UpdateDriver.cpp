/*
 * Passes each image sent by I/O control to an UpdateStore built afresh for the request, so a delay
 * or failure set on disk counts from the next one.
 */
#include "sim/drivers/UpdateDriver.h"

#include <chrono>
#include <thread>

#include "sim/drivers/UpdateStore.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace velmora::sim {

DWORD UpdateDriver::Open(DWORD, DWORD) {
    return 1;
}

BOOL UpdateDriver::Close(DWORD) {
    return TRUE;
}

BOOL UpdateDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    *returned = 0;
    std::string why;
    if (!in || !inSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UpdateStore store(Config().root);
    if (const uint32_t delay = store.DelayMs())
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // An unknown code gives ERROR_NOT_SUPPORTED; a known one that the store could not take, or was
    // told to refuse, gives ERROR_WRITE_FAULT.
    if (!store.Take(code, static_cast<const uint8_t*>(in), inSize, &why)) {
        SetLastError(UpdateStore::KindOf(code).empty() ? ERROR_NOT_SUPPORTED : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

} // namespace velmora::sim
