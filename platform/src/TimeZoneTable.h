// The time zones a new registry store knows (HKLM "Time Zones"), written by tools/tz-table from tzdata
// at build time for the zones of assets/timezones.txt.
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

struct TimeZoneEntry {
    const char* tzId;
    const char16_t* key; // also the zone's standard name ("Std")
    const char16_t* display;
    const char16_t* daylightName; // "Dlt"
    unsigned char tzi[44];        // "TZI": Bias, StandardBias, DaylightBias, StandardDate, DaylightDate
};

class TimeZoneTable {
public:
    static const TimeZoneEntry kEntries[];
    static const size_t kCount;

    // The entry of a tz id, or null.
    static const TimeZoneEntry* ForTzId(const std::string& tzId);
    // The host's tz id (from TZ, /etc/timezone or the /etc/localtime link), or empty.
    static std::string HostTzId();
};

} // namespace velmora
