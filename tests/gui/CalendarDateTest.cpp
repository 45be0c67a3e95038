// The calendar's weekdays, month lengths and month and year steps.
#include <gtest/gtest.h>

#include "DateTimes.h"
#include "gui/CalendarDate.h"

namespace {

// Only year, month and day are passed on, and the step test below compares just these three
// fields.
SYSTEMTIME Date(int year, int month, int day) {
    return MakeTime(year, month, day);
}

// Weekdays run from 0 for Sunday to 6 for Saturday. The rows include a leap day, the day after a
// 28-day February, and the outermost days of the range the year arrows keep to, 1900-01-01 and
// 2056-12-31.
TEST(CalendarDate, DayOfWeekSundayFirst) {
    struct Case {
        int year, month, day, want;
    } cases[] = {
        {2010, 10, 1, 5}, // a Friday
        {2000, 1, 1, 6},  // January counts in the year before: a Saturday
        {2024, 2, 29, 4}, {2023, 3, 1, 3}, {1900, 1, 1, 1}, {2056, 12, 31, 0}, {2026, 12, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCalendarDate::DayOfWeek(c.year, c.month, c.day), c.want)
            << c.year << "-" << c.month << "-" << c.day;
}

// 1900 is divisible by 100 but not by 400, so its February has 28 days, while 2000 keeps 29. July
// and August both have 31, which a plain alternation of 31 and 30 would get wrong.
TEST(CalendarDate, MonthLengths) {
    struct Case {
        int year, month, want;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28},  {2023, 7, 31},
                 {2023, 8, 31}, {2023, 9, 30}, {2023, 6, 30}, {2023, 12, 31}, {2023, 11, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(CCalendarDate::DaysInMonth(c.year, c.month), c.want) << c.year << "-" << c.month;
}

TEST(CalendarDate, StepsWrapMonthsAndStopYearsAtTheirLimits) {
    using Step = void (*)(SYSTEMTIME*);
    struct Case {
        // The steps can be called without a CCalendarDate object, so a plain function pointer
        // holds each of the four and one loop runs them all.
        Step step;
        SYSTEMTIME from, want;
    } cases[] = {
        {CCalendarDate::NextYear, Date(2056, 5, 1), Date(2056, 5, 1)},
        {CCalendarDate::PreviousYear, Date(1900, 5, 1), Date(1900, 5, 1)},
        {CCalendarDate::NextYear, Date(2020, 5, 1), Date(2021, 5, 1)},
        // The month wrap moves the year without the arrows' limits.
        {CCalendarDate::NextMonth, Date(2056, 12, 3), Date(2057, 1, 3)},
        {CCalendarDate::PreviousMonth, Date(1900, 1, 3), Date(1899, 12, 3)},
        {CCalendarDate::PreviousMonth, Date(2020, 5, 3), Date(2020, 4, 3)},
        // The day is cut to the month it arrives in, so the shown date always exists.
        {CCalendarDate::NextMonth, Date(2023, 8, 31), Date(2023, 9, 30)},
        {CCalendarDate::PreviousMonth, Date(2023, 3, 31), Date(2023, 2, 28)},
        {CCalendarDate::NextMonth, Date(2024, 1, 30), Date(2024, 2, 29)},
        {CCalendarDate::NextYear, Date(2024, 2, 29), Date(2025, 2, 28)},
        {CCalendarDate::NextMonth, Date(2023, 7, 31), Date(2023, 8, 31)},
    };
    for (const Case& c : cases) {
        // A step changes the date in place, so it gets a copy and c.from stays intact for the
        // failure messages.
        SYSTEMTIME st = c.from;
        c.step(&st);
        EXPECT_EQ(st.wYear, c.want.wYear) << c.from.wYear << "-" << c.from.wMonth << "-" << c.from.wDay;
        EXPECT_EQ(st.wMonth, c.want.wMonth) << c.from.wYear << "-" << c.from.wMonth << "-" << c.from.wDay;
        EXPECT_EQ(st.wDay, c.want.wDay) << c.from.wYear << "-" << c.from.wMonth << "-" << c.from.wDay;
    }
}

} // namespace
