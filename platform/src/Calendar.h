// The calendar arithmetic behind SYSTEMTIME and FILETIME: times in 100 ns units since 1 January 1601.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace velmora {

class Calendar {
public:
    static constexpr int64_t kPerMs = 10000;
    static constexpr int64_t kPerMinute = 600000000;
    static constexpr int64_t kPerDay = 864000000000;
    static constexpr int64_t kUnixEpoch = 116444736000000000; // 1 January 1970

    // False for fields out of range (the day of the week is ignored, as on the unit).
    static bool ToFileTime(const SYSTEMTIME& st, int64_t* ft);
    // False for negative times; the day of the week is computed.
    static bool FromFileTime(int64_t ft, SYSTEMTIME* st);
    static int DaysInMonth(int year, int month);
    // 0 = Sunday.
    static int DayOfWeek(int year, int month, int day);
};

} // namespace velmora
