// Loading stream drivers by their registry key.
#pragma once

#include "wintypes.h"

// Activates the driver of HKEY_LOCAL_MACHINE\lpszDevKey as the device manager does
// (DeviceManager::ActivateRegistryDevice: "Dll", "Prefix", "Index"): a handle once its device
// "PrefixIndex:" is served, else null with the last error (ERROR_ALREADY_EXISTS when it is already).
HANDLE ActivateDevice(LPCWSTR lpszDevKey, DWORD dwClientInfo);
