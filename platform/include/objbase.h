// COM start-up as the shell calls it. No COM servers run on this platform, so initialising only
// counts per thread, as the unit's COM does for its callers.
#pragma once

#include "wintypes.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

// S_OK the first time on a thread, S_FALSE when that thread has already initialised COM.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// Undoes one successful CoInitializeEx of the calling thread.
void CoUninitialize();
