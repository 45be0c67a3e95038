/*
 * Reads and stores the zone through ClockState and derives from it the zone the clock follows,
 * without keeping any state here.
 */
#include "TimeZone.h"

#include "ClockState.h"

namespace velmora {

TIME_ZONE_INFORMATION TimeZone::Current() {
    return ClockState::Zone();
}

void TimeZone::Set(const TIME_ZONE_INFORMATION& tz) {
    ClockState::SetZone(tz);
}

TIME_ZONE_INFORMATION TimeZone::InForce() {
    return AsFollowed(Current());
}

TIME_ZONE_INFORMATION TimeZone::AsFollowed(TIME_ZONE_INFORMATION tz) {
    // A changeover month of 0 means the zone has no daylight time. Only the by-value copy is
    // changed, so the stored rules survive the switch.
    if (!ClockState::DaylightEnabled())
        tz.DaylightDate.wMonth = tz.StandardDate.wMonth = 0;
    return tz;
}

} // namespace velmora
