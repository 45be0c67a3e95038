/*
 * Builds a zone's rule record from the C library's local time and compares it with that same
 * source. The constructor must point the process's TZ at the zone's file first, since the record,
 * the abbreviation and Check all depend on it. TZ stays set afterwards, so zones have to be read
 * one at a time.
 */
#include "ZoneFromTz.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Calendar.h"
#include "ZoneRules.h"

using velmora::Calendar;
using velmora::ZoneRules;

namespace {

time_t StartOfYear(int year) {
    tm jan{};
    jan.tm_year = year - 1900;
    jan.tm_mday = 1;
    return timegm(&jan);
}

} // namespace

ZoneFromTz::ZoneFromTz(const std::string& zoneinfoDir, const std::string& tzId, int year) {
    setenv("TZ", (":" + zoneinfoDir + "/" + tzId).c_str(), 1);
    tzset();
    m_zone = ZoneRules::FromHost(year);
    // The abbreviation at a daylight moment of the year, if it has one.
    const time_t start = StartOfYear(year);
    // A step of a week finds a daylight period of seven days or more. The first pass stores the
    // abbreviation of 1 January, which stays if no daylight day turns up.
    for (int day = 0; day <= 366; day += 7) {
        time_t t = start + day * 86400;
        tm local{};
        localtime_r(&t, &local);
        if (m_daylight.empty() || local.tm_isdst > 0)
            m_daylight = local.tm_zone ? local.tm_zone : "";
        if (local.tm_isdst > 0)
            break;
    }
    Check(year);
}

void ZoneFromTz::Check(int year) {
    const time_t start = StartOfYear(year), end = StartOfYear(year + 2);
    // Stops at the first hour that differs, the one the text reports.
    for (time_t t = start; t < end && m_mismatch.empty(); t += 3600) {
        tm local{};
        localtime_r(&t, &local);
        // tm_gmtoff is seconds east, a bias minutes west: 3600 becomes -60.
        LONG want = static_cast<LONG>(-local.tm_gmtoff / 60);
        LONG got = ZoneRules::BiasAt(m_zone, Calendar::kUnixEpoch + static_cast<int64_t>(t) * 10000000);
        if (got != want) {
            tm utc{};
            gmtime_r(&t, &utc);
            char text[96];
            std::snprintf(text, sizeof text, "bias %ld where tzdata has %ld at %04d-%02d-%02d %02d:00 UTC",
                          static_cast<long>(got), static_cast<long>(want), utc.tm_year + 1900, utc.tm_mon + 1,
                          utc.tm_mday, utc.tm_hour);
            m_mismatch = text;
        }
    }
}
