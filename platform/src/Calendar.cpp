/*
 * Converts between calendar fields and 100 ns counts by way of a day number relative to 1970.
 * ToFileTime validates the fields before any arithmetic; FromFileTime splits the count into days
 * and milliseconds and works back to the date.
 */
#include "Calendar.h"

namespace velmora {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end and month lengths follow one
    // formula. January and February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March counts as month 0: 1 April gives (153 * 1 + 2) / 5 = 31 days after 1 March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of a leap year does not
    // spill into the next.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

// This is -134774, so 1 January 1970 becomes day 134774, which times kPerDay is kUnixEpoch.
const int64_t kDays1601 = DaysFromCivil(1601, 1, 1);

} // namespace

int Calendar::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, as it indexes the table; ToFileTime checks it before calling.
    return month == 2 && leap ? 29 : days[month - 1];
}

int Calendar::DayOfWeek(int year, int month, int day) {
    int64_t d = DaysFromCivil(year, month, day) + 4; // 1 January 1970 was a Thursday
    // The remainder is negative for days before 1970, hence the second step into 0 to 6.
    return static_cast<int>(((d % 7) + 7) % 7);
}

bool Calendar::ToFileTime(const SYSTEMTIME& st, int64_t* ft) {
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return false;
    int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kDays1601;
    int64_t ms = ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL + st.wMilliseconds;
    *ft = days * kPerDay + ms * kPerMs;
    return true;
}

bool Calendar::FromFileTime(int64_t ft, SYSTEMTIME* st) {
    if (ft < 0)
        return false;
    int64_t days = ft / kPerDay;
    // Anything below a millisecond is cut off.
    int64_t ms = (ft % kPerDay) / kPerMs;
    int year, month, day;
    CivilFromDays(days + kDays1601, &year, &month, &day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    st->wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
    st->wHour = static_cast<WORD>(ms / 3600000);
    st->wMinute = static_cast<WORD>(ms / 60000 % 60);
    st->wSecond = static_cast<WORD>(ms / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(ms % 1000);
    return true;
}

} // namespace velmora
