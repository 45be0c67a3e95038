// The AK7738's board data: the start-up register image and the seven DSP images. Made at build time
// by tools/ak7738-data from assets/dsp/ak7738-board.txt, the one table that real data replaces.
#pragma once

#include "windows.h"

struct Ak7738Register {
    BYTE reg;
    BYTE value;
};

// Each image: the command byte, the start address (high byte first), then the data.
struct Ak7738Image {
    const BYTE* pData;
    DWORD dwLength;
};

constexpr int kAk7738RegisterCount = 141;
constexpr int kAk7738ImageCount = 7;

extern const Ak7738Register g_Ak7738Registers[kAk7738RegisterCount];
// In download order.
extern const Ak7738Image g_Ak7738Images[kAk7738ImageCount];
