/*
 * Decides whether a date falls in daylight time. Rule-form transitions are first resolved to real
 * days in the date's own year; then the date and both transitions are moved into one common year
 * and compared as file times, time of day included.
 */
#include "DaylightSaving.h"

#include <optional>

namespace {

constexpr WORD kCompareYear = 2000; // a leap year, so that 29 February compares too

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day) {
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The rule form names a weekday of the month, not a day of it.
SYSTEMTIME ResolveTransition(SYSTEMTIME transition, int year) {
    if (transition.wYear != 0 || transition.wDay < 1 || transition.wDay > 5 || transition.wMonth < 1 ||
        transition.wMonth > 12 || transition.wDayOfWeek > 6)
        return transition;
    int first = DayOfWeek(year, transition.wMonth, 1);
    // For the last Sunday of October 2019 the 1st is a Tuesday (2), so the first Sunday is the
    // 6th; four weeks on is 34, beyond 31, and the loop steps back to 27.
    int day = 1 + (transition.wDayOfWeek - first + 7) % 7 + (transition.wDay - 1) * 7;
    int last = DaysInMonth(year, transition.wMonth);
    while (day > last)
        day -= 7;
    transition.wDay = static_cast<WORD>(day);
    return transition;
}

std::optional<LONGLONG> InCompareYear(SYSTEMTIME time) {
    time.wYear = kCompareYear;
    FILETIME ft;
    if (!SystemTimeToFileTime(&time, &ft))
        return std::nullopt;
    return static_cast<LONGLONG>(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
}

} // namespace

BOOL IsDaylightSavingTime(const TIME_ZONE_INFORMATION* pZone, const SYSTEMTIME* pDate) {
    if (!pZone || !pDate || pZone->DaylightDate.wMonth == 0)
        return 0;
    auto date = InCompareYear(*pDate);
    auto daylight = InCompareYear(ResolveTransition(pZone->DaylightDate, pDate->wYear));
    auto standard = InCompareYear(ResolveTransition(pZone->StandardDate, pDate->wYear));
    if (!date || !daylight || !standard)
        return 0;
    if (*daylight < *standard)
        return *daylight < *date && *date < *standard;
    // Here the period runs across the year end, so a date lies in it before the standard
    // transition or after the daylight one.
    if (*daylight > *standard)
        return *date <= *standard || *date >= *daylight;
    return 0;
}
