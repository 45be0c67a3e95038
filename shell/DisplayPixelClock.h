// The LCD pixel clock through the display driver's escapes.
#pragma once

#include "windows.h"

// What the set escape takes; the driver reads the clock from the first word.
struct DisplayPixelClockSetting {
    DWORD dwPixelClock;
    DWORD dwReserved[3];
};
static_assert(sizeof(DisplayPixelClockSetting) == 16, "the driver's record is 16 bytes");

// Both answer the last escape's result: > 0 done, 0 when the driver lacks the escape, < 0 on a bad
// argument; -1 without a screen DC.
int SetDisplayPixelClock(DisplayPixelClockSetting setting);
int GetDisplayPixelClock(DWORD* pdwPixelClock);
