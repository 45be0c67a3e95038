// The program's clock of the data root in use: its offset from the host's UTC, its zone and whether
// daylight time is switched on. Loaded from the root's record when the root is first seen and written
// back on every change; the host clock is never touched.
#pragma once

#include <cstdint>

#include "winbase.h"

namespace velmora {

class ClockState {
public:
    static int64_t Offset();
    static void SetOffset(int64_t offset);
    // The zone set last on this root; the host's zone while none was set.
    static TIME_ZONE_INFORMATION Zone();
    static void SetZone(const TIME_ZONE_INFORMATION& zone);
    // Moves the offset and sets the zone in one step (one write of the record).
    static void SetZoneAndOffset(const TIME_ZONE_INFORMATION& zone, int64_t offset);
    // "AutoDST" under HKLM "Software\Microsoft\Clock" is non-zero (0 when missing or without a store).
    static bool DaylightEnabled();
};

} // namespace velmora
