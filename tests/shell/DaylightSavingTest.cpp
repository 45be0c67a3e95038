// Whether a local date lies in a zone's daylight period, compared as dates of one year.
#include <gtest/gtest.h>

#include "shell/DaylightSaving.h"

namespace {

// The hour defaults to 2:00, which is also the time of the transitions built with this helper.
// Nothing is checked, so a test can build an impossible date on purpose.
SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 2, WORD minute = 0) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    return t;
}

// A bias of -60 minutes puts daylight time one hour ahead of standard time, as Windows defines it.
// The standard bias stays 0.
TIME_ZONE_INFORMATION Zone(SYSTEMTIME daylight, SYSTEMTIME standard) {
    TIME_ZONE_INFORMATION zone{};
    zone.DaylightDate = daylight;
    zone.StandardDate = standard;
    zone.DaylightBias = -60;
    return zone;
}

// The rule form: the nth (5 = last) weekday of a month, wYear 0.
SYSTEMTIME Rule(WORD month, WORD nth, WORD dayOfWeek, WORD hour) {
    // Weekdays count from 0 for Sunday, so Rule(3, 5, 0, 2) means the last Sunday of March at
    // 2:00.
    SYSTEMTIME t{};
    t.wMonth = month;
    t.wDay = nth;
    t.wDayOfWeek = dayOfWeek;
    t.wHour = hour;
    return t;
}

// A local date and the answer expected for it.
struct DateCase {
    SYSTEMTIME date;
    BOOL daylight;
};

// Uses EXPECT, so one wrong date does not hide the others. The message prints the hour but not the
// minute, so a case at 2:01 shows as 2.
void Check(const TIME_ZONE_INFORMATION& zone, std::initializer_list<DateCase> cases) {
    for (const DateCase& c : cases)
        EXPECT_EQ(IsDaylightSavingTime(&zone, &c.date), c.daylight)
            << c.date.wYear << "-" << c.date.wMonth << "-" << c.date.wDay << " " << c.date.wHour;
}

} // namespace

// The transitions carry the year 2019 and the dates 2024, so only month, day and time may decide.
// At exactly 2:00 on 28 March the answer is still 0 and one minute later it is 1; on 31 October
// 1:59 gives 1 and 2:00 gives 0.
TEST(DaylightSaving, SummerWithinTheYearExcludesBothEnds) {
    Check(Zone(Date(2019, 3, 28), Date(2019, 10, 31)), {
                                                           {Date(2024, 6, 15), 1},
                                                           {Date(2024, 3, 28), 0},
                                                           {Date(2024, 3, 28, 2, 1), 1},
                                                           {Date(2024, 10, 31), 0},
                                                           {Date(2024, 10, 31, 1, 59), 1},
                                                           {Date(2024, 12, 1), 0},
                                                           {Date(2024, 1, 1), 0},
                                                       });
}

// Daylight time starts in October and ends in April, so the period wraps around the new year and a
// date belongs to it when it is late or early enough. Here the exact moments of both transitions
// count as daylight, the opposite of the case within one year.
TEST(DaylightSaving, SummerAcrossTheYearEndIncludesBothEnds) {
    Check(Zone(Date(2019, 10, 1), Date(2019, 4, 1)), {
                                                         {Date(2024, 1, 1), 1},
                                                         {Date(2024, 4, 1), 1},
                                                         {Date(2024, 10, 1), 1},
                                                         {Date(2024, 6, 1), 0},
                                                         {Date(2024, 12, 31), 1},
                                                     });
}

// Start and end coincide, so the period is empty. The first date is the transition moment itself,
// the second lies after it.
TEST(DaylightSaving, EqualTransitionsHaveNoSummer) {
    Check(Zone(Date(2019, 5, 1), Date(2019, 5, 1)), {{Date(2024, 5, 1), 0}, {Date(2024, 8, 1), 0}});
}

// Running two years shows that the weekday is worked out anew from the date's own year: 28 March
// is a day too early in 2026 but is the transition day in 2027. 25 October 2026 at 2:00 is still
// daylight because that change comes at 3:00.
TEST(DaylightSaving, RuleFormTransitionsAreWeekdaysOfTheDatesYear) {
    // Last Sunday of March and of October, as a zone's own data gives them: in 2026 the 29th of March
    // and the 25th of October, in 2027 the 28th and the 31st.
    Check(Zone(Rule(3, 5, 0, 2), Rule(10, 5, 0, 3)), {
                                                         {Date(2026, 3, 28, 12), 0},
                                                         {Date(2026, 3, 29, 12), 1},
                                                         {Date(2026, 10, 25, 2), 1},
                                                         {Date(2026, 10, 26, 2), 0},
                                                         {Date(2027, 3, 28, 12), 1},
                                                         {Date(2027, 10, 30, 12), 1},
                                                         {Date(2027, 10, 31, 12), 0},
                                                     });
    // Second Sunday of March to first Sunday of November: in 2026 the 8th of March and the 1st.
    Check(Zone(Rule(3, 2, 0, 2), Rule(11, 1, 0, 2)), {
                                                         {Date(2026, 3, 7, 12), 0},
                                                         {Date(2026, 3, 8, 12), 1},
                                                         {Date(2026, 10, 31, 12), 1},
                                                         {Date(2026, 11, 1, 12), 0},
                                                     });
}

// An all-zero zone has month 0 in its transitions, which Windows uses for a zone without daylight
// time. Month 13 with day 40 is no date at all. These inputs and null pointers must all give 0.
TEST(DaylightSaving, ZoneWithoutDaylightOrDateThatIsNone) {
    TIME_ZONE_INFORMATION noDaylight{};
    SYSTEMTIME june = Date(2024, 6, 15);
    EXPECT_EQ(IsDaylightSavingTime(&noDaylight, &june), 0);
    TIME_ZONE_INFORMATION zone = Zone(Date(2019, 3, 28), Date(2019, 10, 31));
    SYSTEMTIME none = Date(2024, 13, 40);
    EXPECT_EQ(IsDaylightSavingTime(&zone, &none), 0);
    EXPECT_EQ(IsDaylightSavingTime(nullptr, &june), 0);
    EXPECT_EQ(IsDaylightSavingTime(&zone, nullptr), 0);
}
