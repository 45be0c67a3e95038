// ActivateDevice: the device manager's registry-driven activation of the driver a key names.
#include <memory>
#include <string>

#include "devload.h"
#include "HandleTable.h"
#include "KernelObject.h"
#include "velmora/StreamDriver.h"

HANDLE ActivateDevice(LPCWSTR lpszDevKey, DWORD) {
    if (!lpszDevKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!velmora::DeviceManager::ActivateRegistryDevice(lpszDevKey, nullptr))
        return nullptr; // the last error says why
    // The device stays active whatever becomes of the handle.
    return velmora::HandleTable::Insert(std::make_shared<velmora::KernelObject>());
}
