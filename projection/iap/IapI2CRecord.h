// The transaction record the "I2C1:" driver takes as the output buffer of IOCTL_I2C_TRANSACT: fourteen
// words, pointers pointer-sized on the host. Words 2/3 and 4/5 are the driver's two phase sequences.
#pragma once

#include "windows.h"

constexpr DWORD IOCTL_I2C_TRANSACT = 0x220004;

struct IapI2CRecord {
    DWORD writeAddress;
    DWORD readAddress;
    const void* readPhase; // word 2
    DWORD readPhaseLength;
    const void* addressPhase; // word 4
    DWORD addressPhaseLength;
    DWORD reserved6[2];
    DWORD reserved8;
    DWORD speed;
    DWORD reg;
    DWORD read; // word 11: 1 on the data phase of a read
    BYTE* data;
    DWORD length;
};
