// The touch driver's 36-byte record in the shared memory "TOUCH_SHARE_MEM_NAME".
#pragma once

#include <cstddef>

#include "windows.h"

struct TouchMsg {
    BYTE pointCount; // fingers on the screen: 2 with a second point
    BYTE status;     // '/' or '.' down; ' ', '"' or 'O' up; 0xFF also ends a touch
    BYTE channel;    // 1: the screen
    BYTE reserved3[5];
    LONG x;
    LONG y;
    BYTE reserved16[4];
    LONG bSecondPoint; // x2 and y2 hold a second finger
    LONG x2;
    LONG y2;
    BYTE reserved32[4];
};
static_assert(sizeof(TouchMsg) == 36, "the driver writes 36 bytes");
static_assert(offsetof(TouchMsg, bSecondPoint) == 20 && offsetof(TouchMsg, x2) == 24 &&
                  offsetof(TouchMsg, y2) == 28,
              "the second point's place in the driver's record");
