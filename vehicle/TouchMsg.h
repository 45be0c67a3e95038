// The touch driver's 36-byte record in the shared memory "TOUCH_SHARE_MEM_NAME".
#pragma once

#include "windows.h"

struct TouchMsg {
    BYTE reserved0;
    BYTE status;  // '/' or '.' down; ' ', '"' or 'O' up; 0xFF also ends a touch
    BYTE channel; // 1: the screen
    BYTE reserved3[5];
    LONG x;
    LONG y;
    BYTE reserved16[20];
};
static_assert(sizeof(TouchMsg) == 36, "the driver writes 36 bytes");
