// The FM and AM bands of each radio region: limits in Hz, FM steps in 10 kHz, AM steps in kHz.
#pragma once

#include "windows.h"

struct RadioRegionBand {
    int iRegion;
    DWORD dwFMMin, dwFMMax, dwFMStep;
    DWORD dwAMMin, dwAMMax, dwAMStep;

    // The band table's row of a region; null for regions without one (14 and above), which keep the
    // bands they had.
    static const RadioRegionBand* Find(int region);
};
