// Wall time of the program and the calendar arithmetic behind SYSTEMTIME and FILETIME.
// Times are counted in 100 ns units since 1 January 1601, as file times are.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace velmora {

class SystemTime {
public:
    static constexpr int64_t kPerMs = 10000;
    static constexpr int64_t kPerMinute = 600000000;
    static constexpr int64_t kUnixEpoch = 116444736000000000; // 1 January 1970

    // The host's UTC plus the program's offset (kept per data root). Under the manual clock it moves with
    // the clock.
    static int64_t NowUtc();
    // Moves the program's offset so that NowUtc() reads utc now; the host clock is untouched.
    static void SetNowUtc(int64_t utc);
    // The program's offset that would make NowUtc() read utc now.
    static int64_t OffsetFor(int64_t utc);

    // False for fields out of range (the day of the week is ignored, as on the unit).
    static bool ToFileTime(const SYSTEMTIME& st, int64_t* ft);
    // False for negative times; the day of the week is computed.
    static bool FromFileTime(int64_t ft, SYSTEMTIME* st);
    static int DaysInMonth(int year, int month);
    // 0 = Sunday.
    static int DayOfWeek(int year, int month, int day);

private:
    static int64_t BaseUtc();
};

} // namespace velmora
