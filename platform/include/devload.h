// Loading stream drivers by their registry key.
#pragma once

#include "wintypes.h"

// The driver of HKEY_LOCAL_MACHINE\lpszDevKey ("Prefix" text, "Index" number, default 1) made ready:
// a handle while its device "PrefixIndex:" is served here, else null with ERROR_FILE_NOT_FOUND.
HANDLE ActivateDevice(LPCWSTR lpszDevKey, DWORD dwClientInfo);
