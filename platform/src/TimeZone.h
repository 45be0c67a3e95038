// The program's time zone: the host's until SetTimeZoneInformation sets one, kept per data root.
#pragma once

#include "ZoneRules.h"

namespace velmora {

class TimeZone : public ZoneRules {
public:
    static TIME_ZONE_INFORMATION Current();
    static void Set(const TIME_ZONE_INFORMATION& tz);
    // The zone the clock follows: Current(), without daylight time while "AutoDST" is off.
    static TIME_ZONE_INFORMATION InForce();
    // The zone as the clock would follow it, with the daylight switch as it stands.
    static TIME_ZONE_INFORMATION AsFollowed(TIME_ZONE_INFORMATION tz);
};

} // namespace velmora
