// The calendar on a headless screen: the grid's first column, the arrows stepping month or year,
// the day kept inside the month, tapping days and writing the date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateTimes.h"
#include "FlatPictures.h"
#include "GlScreen.h"
#include "gui/CalendarGL.h"
#include "gui/GuiTestSupport.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "velmora/Clock.h"

namespace {

SYSTEMTIME Date(int year, int month, int day) {
    return MakeTime(year, month, day, 9, 41, 7);
}

// 700 x 430 at the screen's centre: cells of 100 x 50. Day rows from screen y 75 down by 50, columns
// from screen x 100 right by 100, the sixth ending at y 350; the button row below it, at y 390:
// previous x 137, year 312, month 487, next 662.
class CalendarGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(1000);
        for (int id : {65, 240, 82, 83})
            AddFlatPicture(textures, id, 64, 64);
        CalendarStyle style = {700, 430, 65, 240, 83, 82, {1, 1, 1, 1}, {0, 0, 0, 1}};
        ASSERT_TRUE(calendar.Initialize(4, nullptr, &style, &textures, nullptr));
        calendar.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    }
    void TearDown() override { velmora::Clock::UseReal(); }

    // Shows a date and draws once, which places the day buttons.
    void Show(const SYSTEMTIME& date) {
        calendar.SetDate(date);
        Draw();
    }
    void Draw() {
        screen.BeginFrame();
        calendar.Render();
    }
    void Tap(TouchPoint down, TouchPoint up) {
        calendar.OnTouchDown(&down);
        calendar.OnTouchUp(&up);
        Draw();
    }
    void Tap(TouchPoint pt) { Tap(pt, pt); }
    TouchPoint DayPoint(int day) const {
        int k = day - 1 + calendar.GetFirstColumn();
        return {100 + 100 * (k % 7), 75 + 50 * (k / 7)};
    }
    int SelectedDays() {
        int selected = 0;
        for (int i = 0; i < CCalendarGL::kDayButtons; ++i)
            selected += calendar.GetDayButton(i).GetStatus() == 2 ? 1 : 0;
        return selected;
    }

    const TouchPoint kPrevious{137, 390}, kYear{312, 390}, kMonth{487, 390}, kNext{662, 390};
    guitest::TempRoot root; // the clock set here is kept by this root alone
    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    CCalendarGL calendar;
};

TEST_F(CalendarGL, TheFirstDaySitsInItsWeekdaysColumn) {
    struct Case {
        SYSTEMTIME date;
        int column;
        int days;
    } cases[] = {{Date(2010, 10, 1), 5, 31},
                 {Date(2023, 9, 12), 5, 30},
                 {Date(2024, 2, 3), 4, 29},
                 {Date(2026, 11, 21), 0, 30}};
    for (const Case& c : cases) {
        Show(c.date);
        EXPECT_EQ(calendar.GetFirstColumn(), c.column) << c.date.wYear << "-" << c.date.wMonth;
        EXPECT_FLOAT_EQ(calendar.GetDayButton(0).GetPosX(), 100.0f * c.column - 300.0f);
        for (int i = 27; i < CCalendarGL::kDayButtons; ++i)
            EXPECT_EQ(calendar.GetDayButton(i).IsVisible(), i < c.days) << "day " << i + 1;
        EXPECT_EQ(calendar.GetDayButton(c.date.wDay - 1).GetStatus(), 2);
        EXPECT_EQ(SelectedDays(), 1);
    }
}

TEST_F(CalendarGL, ArrowsStepTheMonthUntilTheYearIsChosen) {
    Show(Date(2023, 12, 10));
    EXPECT_EQ(calendar.GetMonthButton().GetStatus(), 2) << "the month starts chosen";
    struct Step {
        TouchPoint pt;
        int year, month;
    } steps[] = {
        {kNext, 2024, 1},  {kPrevious, 2023, 12}, {kPrevious, 2023, 11}, {kYear, 2023, 11},
        {kNext, 2024, 11}, {kPrevious, 2023, 11}, {kMonth, 2023, 11},    {kNext, 2023, 12},
    };
    for (const Step& s : steps) {
        Tap(s.pt);
        EXPECT_EQ(calendar.GetShownDate().wYear, s.year) << "after a tap at " << s.pt.x;
        EXPECT_EQ(calendar.GetShownDate().wMonth, s.month) << "after a tap at " << s.pt.x;
        EXPECT_EQ(calendar.GetShownDate().wDay, 10);
    }
    EXPECT_EQ(calendar.GetYearButton().GetStatus(), 0);
    EXPECT_EQ(calendar.GetMonthButton().GetStatus(), 2);
}

TEST_F(CalendarGL, TheButtonRowLiesBelowTheSixthRowOfDays) {
    // December 2023 starts on a Friday: days 31 and 30 fill the sixth row's first columns.
    Show(Date(2023, 12, 10));
    Tap(DayPoint(31));
    EXPECT_EQ(calendar.GetShownDate().wDay, 31);
    EXPECT_EQ(calendar.GetShownDate().wMonth, 12) << "a day in the last row is no arrow";
    Tap(kPrevious);
    EXPECT_EQ(calendar.GetShownDate().wMonth, 11);
    EXPECT_EQ(calendar.GetShownDate().wDay, 30) << "an arrow is no day";
}

TEST_F(CalendarGL, YearArrowsStopAtTheirLimits) {
    Show(Date(2056, 3, 1));
    Tap(kYear);
    Tap(kNext);
    EXPECT_EQ(calendar.GetShownDate().wYear, 2056);
    Show(Date(1900, 3, 1));
    Tap(kPrevious);
    EXPECT_EQ(calendar.GetShownDate().wYear, 1900);
}

TEST_F(CalendarGL, TheDayIsCutToTheMonthItArrivesIn) {
    Show(Date(2023, 8, 31));
    Tap(kNext);
    EXPECT_EQ(calendar.GetShownDate().wMonth, 9);
    EXPECT_EQ(calendar.GetShownDate().wDay, 30);
    EXPECT_FALSE(calendar.GetDayButton(30).IsVisible());
    EXPECT_EQ(calendar.GetDayButton(29).GetStatus(), 2);
    EXPECT_EQ(SelectedDays(), 1);
    // The date written is one the clock takes.
    calendar.ApplyDate();
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wMonth, 9);
    EXPECT_EQ(now.wDay, 30);
    // Back in a long month the day stays where it was cut.
    Tap(kPrevious);
    EXPECT_EQ(calendar.GetShownDate().wDay, 30);
    // A date given with a day the month lacks shows its last day.
    Show(Date(2023, 2, 31));
    EXPECT_EQ(calendar.GetShownDate().wDay, 28);
}

TEST_F(CalendarGL, ADayIsChosenOnlyWhereTheTouchWentDownAndUp) {
    Show(Date(2010, 10, 1));
    Tap(DayPoint(5), DayPoint(6));
    EXPECT_EQ(calendar.GetShownDate().wDay, 1);
    EXPECT_EQ(calendar.GetDayButton(0).GetStatus(), 2);
    EXPECT_EQ(SelectedDays(), 1);
    Tap(DayPoint(12));
    EXPECT_EQ(calendar.GetShownDate().wDay, 12);
    EXPECT_EQ(calendar.GetDayButton(11).GetStatus(), 2);
    EXPECT_EQ(SelectedDays(), 1);
}

TEST_F(CalendarGL, ApplyDateWritesTheShownDateAndKeepsTheTimeOfDay) {
    SYSTEMTIME start = Date(2026, 12, 21);
    ASSERT_TRUE(SetLocalTime(&start));
    calendar.ShowToday();
    Draw();
    Tap(kNext); // January 2027, day 21
    Tap(DayPoint(5));
    calendar.ApplyDate();
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2027);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 5);
    EXPECT_EQ(now.wHour, 9);
    EXPECT_EQ(now.wMinute, 41);
    EXPECT_EQ(now.wSecond, 7);
}

TEST_F(CalendarGL, WithTextTheFieldButtonsShowYearAndMonth) {
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    calendar.SetTextObject(&text);
    Show(Date(2024, 3, 9));
    EXPECT_EQ(std::u16string(calendar.GetYearButton().GetCaption()), u"2024");
    EXPECT_EQ(std::u16string(calendar.GetMonthButton().GetCaption()), u"03");
    EXPECT_EQ(std::u16string(text.GetText()), u"31") << "the days are drawn last, with their captions";
}

TEST_F(CalendarGL, WeekdayNamesFollowTheLanguage) {
    struct Case {
        DWORD language;
        std::u16string sunday, wednesday;
    } cases[] = {{0, u"SUN", u"WED"},       {6, u"DOM", u"MIE"},
                 {17, u"PAZ", u"\u00C7AR"}, {11, u"\u0412\u0441", u"\u0421\u0440"},
                 {2, u"\u65E5", u"\u4E09"}, {3, u"\u65E5", u"\u4E09"},
                 {12, u"SUN", u"WED"}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(CCalendarGL::WeekdayName(c.language, 0)), c.sunday) << c.language;
        EXPECT_EQ(std::u16string(CCalendarGL::WeekdayName(c.language, 3)), c.wednesday) << c.language;
    }
}

} // namespace
