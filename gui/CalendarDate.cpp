/*
 * Works out weekdays and month lengths in the Gregorian calendar and steps a date in place, with
 * ClampDay as the last act of each step.
 */
#include "CalendarDate.h"

int CCalendarDate::DayOfWeek(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the year's end.
    if (month < 3) {
        year -= 1;
        month += 12;
    }
    // 0 is Monday here.
    const int w = (day + 2 * month + (3 * month + 3) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
    // Turns Monday 0 into Sunday 0: 1 October 2010 gives 2524 % 7 = 4, so 5, Friday.
    return w == 6 ? 0 : w + 1;
}

int CCalendarDate::DaysInMonth(int year, int month) {
    if (month == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    // The odd-even pattern flips after July, as July and August both have 31 days.
    if (month <= 7)
        return month % 2 ? 31 : 30;
    return month % 2 ? 30 : 31;
}

void CCalendarDate::NextYear(SYSTEMTIME* pDate) {
    if (pDate->wYear < kLastYear)
        ++pDate->wYear;
    ClampDay(pDate);
}

void CCalendarDate::PreviousYear(SYSTEMTIME* pDate) {
    if (pDate->wYear > kFirstYear)
        --pDate->wYear;
    ClampDay(pDate);
}

void CCalendarDate::NextMonth(SYSTEMTIME* pDate) {
    if (pDate->wMonth >= 12) {
        pDate->wMonth = 1;
        ++pDate->wYear;
    } else {
        ++pDate->wMonth;
    }
    ClampDay(pDate);
}

void CCalendarDate::PreviousMonth(SYSTEMTIME* pDate) {
    if (pDate->wMonth <= 1) {
        pDate->wMonth = 12;
        --pDate->wYear;
    } else {
        --pDate->wMonth;
    }
    ClampDay(pDate);
}

void CCalendarDate::ClampDay(SYSTEMTIME* pDate) {
    const int days = DaysInMonth(pDate->wYear, pDate->wMonth);
    if (pDate->wDay > days)
        pDate->wDay = static_cast<WORD>(days);
    if (pDate->wDay < 1)
        pDate->wDay = 1;
}
