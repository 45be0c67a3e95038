// One zone of tzdata as the platform's zone record: its rules of a year in rule form, checked hour by
// hour against tzdata over that year and the next.
#pragma once

#include <string>

#include "winbase.h"

class ZoneFromTz {
public:
    // Reads the zone of tzId (a name under zoneinfoDir) with its rules as they stand in year.
    ZoneFromTz(const std::string& zoneinfoDir, const std::string& tzId, int year);

    // Empty when the rules give tzdata's offset at every hour of the year and the next; else what differs.
    const std::string& Mismatch() const { return m_mismatch; }
    const TIME_ZONE_INFORMATION& Zone() const { return m_zone; }
    // The abbreviation of its daylight time (its standard one for a zone without daylight time).
    const std::string& DaylightAbbreviation() const { return m_daylight; }

private:
    void Check(int year);

    TIME_ZONE_INFORMATION m_zone{};
    std::string m_daylight, m_mismatch;
};
