// The date and time pages: OK writes the calendar's date with the time of day kept, or the clock's
// edit when it changed the time; Cancel and a new entry drop what was chosen. The clock is the
// program's own, kept in the data root over a restart; the host's clock stays as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gui/DateTimes.h"
#include "settings/PanelSettingDate.h"
#include "settings/PanelSettingTime.h"
#include "SettingsPageFixture.h"

namespace {

using settingstest::SettingsPageTest;

// velmora-reg's answer to "ROOT time" (the tests' roots are temporary folders without spaces).
std::string RegToolTime(const std::string& root) {
    const std::string command = std::string(VELMORA_REG_TOOL) + " " + root + " time";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return {};
    std::string text;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, n);
    pclose(out);
    return text;
}

class DateTimePageTest : public SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        // Half a minute past, so that a minute read from another process is the same minute.
        SYSTEMTIME start = MakeTime(2026, 12, 21, 3, 30, 30);
        ASSERT_TRUE(SetLocalTime(&start));
    }
    // As a restart sees the root: the clock's record read anew.
    void Restart() {
        const std::string path = velmora::Config().root;
        velmora::Config().root = "/nonexistent-root-between-runs";
        GetLocalTime(&m_scratch); // the clock notices the root it left
        velmora::Config().root = path;
        velmora::Registry::Reopen();
    }
    SYSTEMTIME m_scratch{};
};

class DatePageTest : public DateTimePageTest {
protected:
    void SetUp() override {
        DateTimePageTest::SetUp();
        Build(page, 0xa0009);
        Enter(page);
    }
    CPanelSettingDate page;
};

class TimePageTest : public DateTimePageTest {
protected:
    void SetUp() override {
        DateTimePageTest::SetUp();
        Build(page, 0xa0008);
        Enter(page);
    }
    CClockGL& clock() { return page.GetClock(); }
    void TapFace() { TapAt(page, {400, 160}); }
    CPanelSettingTime page;
};

} // namespace

TEST_F(DatePageTest, OKSetsTheDateKeepsTheTimeOfDayAndHoldsOverARestart) {
    const time_t host = std::time(nullptr);
    page.GetCalendar().SetDate(MakeTime(2027, 3, 1));
    Frames(page, 2);
    Tap(page, page.GetCalendar().GetDayButton(4));
    ASSERT_EQ(page.GetCalendar().GetShownDate().wDay, 5) << "the calendar takes the page's touches";
    Tap(page, page.GetOKButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_TRUE(Logged("[CPanelSettingDate::HandleControlMSG]: IDC_SETTING_BTN_SET_DATE"));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "set" : "after a restart");
        const SYSTEMTIME t = Local();
        EXPECT_EQ(t.wYear, 2027);
        EXPECT_EQ(t.wMonth, 3);
        EXPECT_EQ(t.wDay, 5);
        EXPECT_EQ(t.wHour, 3);
        EXPECT_EQ(t.wMinute, 30);
        const std::string shown = RegToolTime(velmora::Config().root);
        EXPECT_NE(shown.find("local 2027-03-05 03:30:"), std::string::npos) << shown;
        Restart();
    }
    EXPECT_LT(std::abs(std::time(nullptr) - host), 600) << "the host's clock is not the program's";
}

TEST_F(DatePageTest, CancelKeepsTheClockAndTheNextEntryShowsToday) {
    page.GetCalendar().SetDate(MakeTime(2030, 8, 9));
    Tap(page, page.GetCancelButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    const SYSTEMTIME t = Local();
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 21);
    Enter(page);
    const SYSTEMTIME& shown = page.GetCalendar().GetShownDate();
    EXPECT_EQ(shown.wYear, 2026);
    EXPECT_EQ(shown.wMonth, 12);
    EXPECT_EQ(shown.wDay, 21);
}

TEST_F(DatePageTest, TheCalendarShowsTheYearRightOfTheMonth) {
    EXPECT_GT(page.GetCalendar().GetYearButton().GetPosX(), page.GetCalendar().GetMonthButton().GetPosX());
}

TEST_F(TimePageTest, OKWritesAChangedTime) {
    Tap(page, clock().GetMinuteButton());
    ASSERT_EQ(clock().GetEditField(), 2);
    Tap(page, clock().GetIncrementButton());
    Tap(page, page.GetOKButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_EQ(clock().GetEditField(), 0);
    EXPECT_EQ(Local().wHour, 3);
    EXPECT_EQ(Local().wMinute, 31);
    EXPECT_TRUE(Logged("[CPanelSettingTime::HandleControlMSG]: IDC_SETTING_BTN_SET_TIME"));
}

TEST_F(TimePageTest, OKWithoutAChangeLeavesTheClockRunning) {
    Tap(page, clock().GetMinuteButton());
    velmora::Clock::Advance(20000);
    Tap(page, page.GetOKButton());
    EXPECT_EQ(Local().wMinute, 30);
    EXPECT_EQ(Local().wSecond, 50) << "not set back to the moment the edit began";
}

TEST_F(TimePageTest, ACancelledOrAbandonedEditIsNeverWrittenLater) {
    struct Case {
        const char* how;
        bool cancel; // else the page is left without its quit and entered again
    } cases[] = {{"Cancel", true}, {"left and entered again", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Tap(page, clock().GetHourButton());
        Tap(page, clock().GetIncrementButton());
        ASSERT_EQ(clock().GetEditedTime().wHour, 4);
        if (c.cancel) {
            Tap(page, page.GetCancelButton());
            EXPECT_EQ(PagesRequested(), std::vector<int>{1});
        }
        Enter(page);
        EXPECT_EQ(clock().GetEditField(), 0);
        TapFace();
        EXPECT_EQ(Local().wHour, 3) << "the stale edit stays unwritten";
    }
}

TEST_F(TimePageTest, LeavingThroughQuitWritesAChangedEdit) {
    Tap(page, clock().GetSecondButton());
    Tap(page, clock().GetDecrementButton());
    page.OnQuitPanel(0, ANIM_REST, nullptr);
    EXPECT_EQ(clock().GetEditField(), 0);
    EXPECT_EQ(Local().wSecond, 29);
}
