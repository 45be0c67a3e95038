// The voice processor's library interface: one process-wide FM1388 driver, started from a
// configuration record, switched between work modes and released.
#pragma once

#include "windows.h"

class CAspFM1388;

struct AspInitConfig {
    DWORD dwType; // 1; not read
    DWORD dwPortHigh, dwPortLow;
    DWORD dwResetPin, dwI2cAddress, dwI2cClock, dwSpiClock;
    const DWORD* pTables[14];
    DWORD dwTableLengths[14];
    DWORD dwFirmwareAddresses[4];
    const WCHAR* pszFirmwarePaths[4];
};

// Replaces any earlier instance; null when the start fails.
CAspFM1388* AspInit(const AspInitConfig* pConfig);
BOOL AspChangeWorkMode(int mode);
void AspDeinit();
