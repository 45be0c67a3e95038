// The chip's power line, GPIO pin 63 of "GPD1:", and the uncalibrated busy-waits around it.
#pragma once

#include "windows.h"

class CChipPower {
public:
    static constexpr DWORD kPin = 63;

    // Level 0 holds the chip off, 1 lets it run.
    static void Set(DWORD level);
    static void GpioSet(DWORD pin, DWORD level);
    // units × 100,000 turns of an empty loop, then a line with the time they took.
    static void BusyDelay(DWORD units, const char* tag = "[lanyard]");
};
