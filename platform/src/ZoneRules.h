// A zone's daylight rules: the offset in force at a moment, and the rules of the host's zone.
#pragma once

#include <cstdint>

#include "winbase.h"

namespace velmora {

class ZoneRules {
public:
    // The host's zone (as TZ or the system names it), with its daylight rules as they stand in year
    // (0: this year).
    static TIME_ZONE_INFORMATION FromHost(int year = 0);
    // Minutes from local time to UTC (UTC = local + bias) at a UTC instant, and its period
    // (TIME_ZONE_ID_UNKNOWN for a zone without daylight time).
    static LONG BiasAt(const TIME_ZONE_INFORMATION& tz, int64_t utc, DWORD* id = nullptr);
    // Local time to UTC, with the bias in force at that moment.
    static int64_t LocalToUtc(const TIME_ZONE_INFORMATION& tz, int64_t local);
};

} // namespace velmora
