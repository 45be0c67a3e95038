// The factory menu's pure figures: the LCD clock of a step, and the multimedia test's elapsed time.
#include <gtest/gtest.h>

#include "factory/MediaTestClock.h"
#include "factory/PixelClockSteps.h"

namespace {

TEST(PixelClockStepsTest, EachStepHasOneClockWhateverTheWayThereAndNoneBelowZero) {
    CPixelClockSteps steps;
    // Without a start clock a move is refused, so a caller has to call Start before the slider or
    // the buttons do anything.
    EXPECT_FALSE(steps.MoveTo(20)) << "no clock read at start: nothing to step from";
    steps.Start(33000000);
    // Step 15 stands for the start clock and each step away from it is worth 3000: step 16 gives
    // 33000000 + 3000 = 33003000, and step 0 gives 33000000 - 15 * 3000 = 32955000.
    struct Case {
        int step;
        DWORD clock;
    } cases[] = {{15, 33000000}, {0, 32955000}, {30, 33045000}, {16, 33003000}, {14, 32997000}};
    for (const Case& c : cases) {
        // However many drag reports come at one place, the clock stays that place's.
        for (int report = 0; report < 3; ++report)
            ASSERT_TRUE(steps.MoveTo(c.step));
        EXPECT_EQ(steps.ClockAt(steps.Step()), c.clock) << "slider at " << c.step;
    }
    ASSERT_TRUE(steps.MoveTo(29));
    ASSERT_TRUE(steps.Move(1));
    EXPECT_EQ(steps.ClockAt(steps.Step()), 33045000u) << "the buttons give the slider's clock";
    EXPECT_FALSE(steps.Move(1)) << "+ at 30";
    EXPECT_EQ(steps.Step(), 30);
    ASSERT_TRUE(steps.MoveTo(0));
    EXPECT_FALSE(steps.Move(-1)) << "- at 0";
    EXPECT_FALSE(steps.MoveTo(31));

    CPixelClockSteps low;
    // Step 0 would need 20000 - 45000, which is below zero and would wrap to a huge DWORD, so 0 is
    // expected. Step 10 lies five steps under the middle: 20000 - 15000 = 5000.
    low.Start(20000);
    EXPECT_EQ(low.ClockAt(0), 0u) << "a slow clock stops at 0 rather than wrapping";
    EXPECT_EQ(low.ClockAt(10), 5000u);
}

SYSTEMTIME At(WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

TEST(MediaTestClockTest, TheElapsedTimeCountsAcrossMidnightAndPastAnHour) {
    struct Case {
        SYSTEMTIME start, now;
        const char16_t* text;
    } cases[] = {
        {At(28, 10, 0, 0), At(28, 11, 0, 0), u"01:00:00"},
        {At(28, 23, 59, 30), At(29, 0, 0, 45), u"00:01:15"},
        {At(28, 22, 0, 0), At(29, 1, 2, 3), u"03:02:03"},
        {At(28, 12, 0, 0), At(28, 11, 0, 0), u"00:00:00"}, // the clock was set back
    };
    // The second case crosses midnight with 30 s before and 45 s after, 75 s in all, hence
    // 00:01:15. A negative span must give zero and not a wrapped count.
    for (const Case& c : cases)
        EXPECT_EQ(MediaTestElapsedText(MediaTestElapsedSeconds(c.start, c.now)), c.text);
}

} // namespace
