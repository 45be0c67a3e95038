// How long one ReadFile or WriteFile on a serial port may wait, from the port's COMMTIMEOUTS.
#pragma once

#include <cstdint>

#include "wincomm.h"

namespace velmora {

struct SerialTimeoutPlan {
    static constexpr uint64_t None = UINT64_MAX;

    bool returnAtOnce = false;      // take what is buffered, never wait
    bool returnOnFirstByte = false; // stop as soon as any byte has come
    uint64_t totalMs = None;        // whole operation
    uint64_t intervalMs = None;     // between two received bytes, once the first has come

    static SerialTimeoutPlan ForRead(const COMMTIMEOUTS& t, DWORD count);
    static SerialTimeoutPlan ForWrite(const COMMTIMEOUTS& t, DWORD count);
};

} // namespace velmora
