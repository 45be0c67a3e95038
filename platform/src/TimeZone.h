// The program's time zone: the host's until SetTimeZoneInformation sets one, kept per data root.
#pragma once

#include <cstdint>

#include "winbase.h"

namespace velmora {

class TimeZone {
public:
    static TIME_ZONE_INFORMATION Current();
    static void Set(const TIME_ZONE_INFORMATION& tz);
    // The zone the clock follows: Current(), without daylight time while "AutoDST" is off.
    static TIME_ZONE_INFORMATION InForce();
    // The zone as the clock would follow it, with the daylight switch as it stands.
    static TIME_ZONE_INFORMATION AsFollowed(TIME_ZONE_INFORMATION tz);
    // The host's zone, with its daylight rules as they stand this year.
    static TIME_ZONE_INFORMATION FromHost();
    // Minutes from local time to UTC (UTC = local + bias) at a UTC instant, and its period
    // (TIME_ZONE_ID_UNKNOWN for a zone without daylight time).
    static LONG BiasAt(const TIME_ZONE_INFORMATION& tz, int64_t utc, DWORD* id = nullptr);
    // Local time to UTC, with the bias in force at that moment.
    static int64_t LocalToUtc(const TIME_ZONE_INFORMATION& tz, int64_t local);
};

} // namespace velmora
