// The calendar's date arithmetic: weekdays, month lengths and stepping the shown month or year.
#pragma once

#include "windows.h"

class CCalendarDate {
public:
    // The year arrows stop at these.
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2056;

    // 0 Sunday to 6 Saturday.
    static int DayOfWeek(int year, int month, int day);
    static int DaysInMonth(int year, int month);

    // Each keeps the day, cut to the length of the month it arrives in.
    static void NextYear(SYSTEMTIME* pDate);
    static void PreviousYear(SYSTEMTIME* pDate);
    static void NextMonth(SYSTEMTIME* pDate);
    static void PreviousMonth(SYSTEMTIME* pDate);
    // The day brought into 1 ... the month's length.
    static void ClampDay(SYSTEMTIME* pDate);
};
