// The clock's hand angles, field steps and hour captions.
#include <gtest/gtest.h>

#include <string>

#include "DateTimes.h"
#include "gui/ClockTime.h"

namespace {

// Checks the clock's arithmetic on plain times, without a screen or a control. Tables of cases go
// through the static functions for hand angles, field steps and hour captions, and each failure
// prints its case. None of these calls reads the system's time, so the cases can run in any order.
SYSTEMTIME Time(int h, int m, int s) {
    return MakeTime(2026, 12, 21, h, m, s);
}

TEST(ClockTime, HandAnglesTurnClockwiseFromTwelve) {
    // Each hand also moves with the smaller units. At 9:00:45 the hour hand is at 270 + 45 / 120 =
    // 270.375 degrees and the minute hand at 45 x 0.1 = 4.5. Hours 3 and 15 give the same angles.
    struct Case {
        int h, m, s;
        float hour, minute, second;
    } cases[] = {
        {12, 0, 0, 0.0f, 0.0f, 0.0f},          {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {3, 30, 0, -105.0f, -180.0f, 0.0f},    {15, 30, 0, -105.0f, -180.0f, 0.0f},
        {9, 0, 45, -270.375f, -4.5f, -270.0f}, {11, 59, 59, -359.99167f, -359.9f, -354.0f},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t = Time(c.h, c.m, c.s);
        EXPECT_FLOAT_EQ(CClockTime::HourAngle(t), c.hour) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_FLOAT_EQ(CClockTime::MinuteAngle(t), c.minute) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_FLOAT_EQ(CClockTime::SecondAngle(t), c.second) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST(ClockTime, StepsWrapWithinTheFieldWithoutCarry) {
    struct Case {
        int field;
        BOOL up;
        SYSTEMTIME from, want;
    } cases[] = {
        {CClockTime::kMinutes, FALSE, Time(10, 0, 5), Time(10, 59, 5)},
        {CClockTime::kMinutes, TRUE, Time(10, 59, 5), Time(10, 0, 5)},
        {CClockTime::kSeconds, TRUE, Time(10, 7, 59), Time(10, 7, 0)},
        {CClockTime::kSeconds, FALSE, Time(10, 7, 0), Time(10, 7, 59)},
        {CClockTime::kHours, TRUE, Time(23, 7, 1), Time(0, 7, 1)},
        {CClockTime::kHours, FALSE, Time(0, 7, 1), Time(23, 7, 1)},
        {CClockTime::kHours, TRUE, Time(11, 7, 1), Time(12, 7, 1)},
        {CClockTime::kNone, TRUE, Time(11, 7, 1), Time(11, 7, 1)},
    };
    for (const Case& c : cases) {
        // Step changes the time in place, so it works on a copy and the table stays as written.
        SYSTEMTIME t = c.from;
        CClockTime::Step(&t, c.field, c.up);
        EXPECT_EQ(t.wHour, c.want.wHour) << "field " << c.field << " up " << c.up;
        EXPECT_EQ(t.wMinute, c.want.wMinute) << "field " << c.field << " up " << c.up;
        EXPECT_EQ(t.wSecond, c.want.wSecond) << "field " << c.field << " up " << c.up;
        // The day is compared as well because 23 up to 0 must not move to the next day, nor 0 down
        // to 23 to the day before.
        EXPECT_EQ(t.wDay, c.want.wDay) << "field " << c.field << " up " << c.up;
    }
}

TEST(ClockTime, HourCaptionInBothModes) {
    struct Case {
        int hour;
        DWORD mode;
        std::u16string want;
    } cases[] = {
        {0, 2, u"00"},     {13, 2, u"13"},    {0, 1, u"AM 12"},  {12, 1, u"PM 12"},
        {13, 1, u"PM 01"}, {11, 0, u"AM 11"}, {23, 0, u"PM 11"},
    };
    for (const Case& c : cases) {
        WCHAR buf[16] = {};
        // Mode 2 gives the 24-hour form, while 0 and 1 both give the 12-hour form, in which
        // midnight is AM 12 and noon PM 12.
        CClockTime::FormatHour(buf, 16, c.hour, c.mode);
        EXPECT_EQ(std::u16string(buf), c.want) << c.hour << " mode " << c.mode;
    }
}

} // namespace
