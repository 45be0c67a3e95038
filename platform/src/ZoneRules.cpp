/*
 * Turns the host's time zone into daylight rules and answers from them which bias holds at a
 * moment. FromHost samples the C library's local time day by day through a year, narrows each
 * daylight change to its second and writes it as month, weekday, week and hour. BiasAt turns such
 * rules back into UTC instants for the year in question, and LocalToUtc calls it twice to settle
 * on a bias. Biases are in minutes, host offsets in seconds.
 */
#include "ZoneRules.h"

#include <cstring>
#include <ctime>

#include "Calendar.h"

namespace velmora {
namespace {

// A rule's moment in the given year, in the local time it is written in.
bool TransitionIn(const SYSTEMTIME& rule, int year, int64_t* ft) {
    SYSTEMTIME st = rule;
    if (rule.wYear) {
        if (rule.wYear != year)
            return false;
    } else {
        int first = Calendar::DayOfWeek(year, rule.wMonth, 1);
        // October 2024 starts on a Tuesday (2), so Sunday (0) in week 5 gives 1 + 5 + 28 = 34, and
        // the loop below brings it back to 27.
        int day = 1 + (rule.wDayOfWeek - first + 7) % 7 + (rule.wDay - 1) * 7;
        while (day > Calendar::DaysInMonth(year, rule.wMonth))
            day -= 7; // week 5 means the last one
        st.wYear = static_cast<WORD>(year);
        st.wDay = static_cast<WORD>(day);
    }
    return Calendar::ToFileTime(st, ft);
}

void CopyName(WCHAR* out, const char* name) {
    int i = 0;
    for (; name && name[i] && i < 31; ++i)
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(name[i]));
    out[i] = 0;
}

SYSTEMTIME RuleAt(time_t when, long offsetSeconds) {
    SYSTEMTIME st{};
    Calendar::FromFileTime(Calendar::kUnixEpoch + (when + offsetSeconds) * 10000000LL, &st);
    SYSTEMTIME rule{};
    rule.wMonth = st.wMonth;
    rule.wDayOfWeek = st.wDayOfWeek;
    // A day among the last seven of its month becomes week 5: the 25th of 31 gives 5, while the
    // 10th gives 2.
    rule.wDay = static_cast<WORD>(
        st.wDay + 7 > Calendar::DaysInMonth(st.wYear, st.wMonth) ? 5 : (st.wDay - 1) / 7 + 1);
    rule.wHour = st.wHour;
    rule.wMinute = st.wMinute;
    return rule;
}

bool IsDst(time_t t, long* offset) {
    tm local{};
    localtime_r(&t, &local);
    *offset = local.tm_gmtoff;
    return local.tm_isdst > 0;
}

// The first second in (lo, hi] whose daylight flag differs from lo's.
time_t FindChange(time_t lo, time_t hi) {
    long ignored;
    bool at = IsDst(lo, &ignored);
    // lo keeps the old flag and hi the new one throughout, so the span handed in must end on the
    // other side of a change.
    while (hi - lo > 1) {
        time_t mid = lo + (hi - lo) / 2;
        (IsDst(mid, &ignored) == at ? lo : hi) = mid;
    }
    return hi;
}

} // namespace

TIME_ZONE_INFORMATION ZoneRules::FromHost(int year) {
    tzset();
    TIME_ZONE_INFORMATION tz{};
    time_t now = time(nullptr);
    tm today{};
    localtime_r(&now, &today);
    tm jan{};
    jan.tm_year = year ? year - 1900 : today.tm_year;
    jan.tm_mday = 1;
    const time_t start = timegm(&jan);
    // The offsets of both periods and the moments of this year's two changes.
    long stdOffset = today.tm_gmtoff, dstOffset = 0, offset = 0;
    time_t toDst = 0, toStd = 0;
    bool previous = IsDst(start, &offset);
    for (int day = 0; day <= 366; ++day) {
        time_t t = start + day * 86400;
        bool dst = IsDst(t, &offset);
        (dst ? dstOffset : stdOffset) = offset;
        if (day > 0 && dst != previous)
            (dst ? toDst : toStd) = FindChange(t - 86400, t);
        previous = dst;
    }
    // Bias counts the other way from tm_gmtoff: -18000 seconds gives 300 minutes.
    tz.Bias = static_cast<LONG>(-stdOffset / 60);
    CopyName(tz.StandardName, tzname[0]);
    CopyName(tz.DaylightName, tzname[1]);
    // Without both changes the month fields stay zero, which BiasAt reads as a zone without
    // daylight time.
    if (!toDst || !toStd)
        return tz;
    tz.DaylightBias = static_cast<LONG>(-(dstOffset - stdOffset) / 60);
    // Each rule is written in the local time in force just before its change.
    tz.DaylightDate = RuleAt(toDst, stdOffset);
    tz.StandardDate = RuleAt(toStd, dstOffset);
    return tz;
}

LONG ZoneRules::BiasAt(const TIME_ZONE_INFORMATION& tz, int64_t utc, DWORD* id) {
    if (!tz.DaylightDate.wMonth || !tz.StandardDate.wMonth) {
        if (id)
            *id = TIME_ZONE_ID_UNKNOWN;
        return tz.Bias;
    }
    SYSTEMTIME local{};
    Calendar::FromFileTime(utc - tz.Bias * Calendar::kPerMinute, &local);
    int64_t start = 0, end = 0;
    bool dst = false;
    if (TransitionIn(tz.DaylightDate, local.wYear, &start) &&
        TransitionIn(tz.StandardDate, local.wYear, &end)) {
        // The start is written in standard time and the end in daylight time: with biases 300, 0
        // and -60, 02:00 means 07:00 UTC at the start and 06:00 UTC at the end.
        int64_t startUtc = start + (tz.Bias + tz.StandardBias) * Calendar::kPerMinute;
        int64_t endUtc = end + (tz.Bias + tz.DaylightBias) * Calendar::kPerMinute;
        // Southern zones have their daylight period across the new year.
        dst = startUtc < endUtc ? (utc >= startUtc && utc < endUtc) : !(utc >= endUtc && utc < startUtc);
    }
    if (id)
        *id = dst ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
    return tz.Bias + (dst ? tz.DaylightBias : tz.StandardBias);
}

int64_t ZoneRules::LocalToUtc(const TIME_ZONE_INFORMATION& tz, int64_t local) {
    // The first bias is looked up as if local were standard time, the second at the guess. With
    // Bias 300 and DaylightBias -60, 02:30 in the skipped hour ends as 07:30 UTC, and 01:30 in the
    // repeated hour counts as standard time, 06:30 UTC.
    int64_t guess = local + BiasAt(tz, local + tz.Bias * Calendar::kPerMinute) * Calendar::kPerMinute;
    return local + BiasAt(tz, guess) * Calendar::kPerMinute;
}

} // namespace velmora
