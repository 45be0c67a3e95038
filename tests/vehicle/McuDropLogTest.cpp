// How often the frames the MCU link drops for a bad check are logged.
#include <gtest/gtest.h>

#include "vehicle/McuDropLog.h"

// Note takes the running total and the time in ms, and reports as dropped the difference from the
// last total it logged.
TEST(McuDropLog, FirstDropsAreLoggedThenCountedOnceAMinute) {
    McuDropLog log;
    EXPECT_FALSE(log.Note(0, 0)) << "nothing dropped";
    uint64_t total = 0;
    for (uint64_t i = 1; i <= McuDropLog::kFullLines; ++i) {
        // Totals run 1, 3, 6, so line i must report i drops.
        total += i; // bursts of any size: one line each
        auto line = log.Note(total, 10);
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(line->dropped, i);
        EXPECT_EQ(line->total, total);
        EXPECT_EQ(line->last, i == McuDropLog::kFullLines);
    }
    EXPECT_FALSE(log.Note(total, 10)) << "no new drop";
    EXPECT_FALSE(log.Note(total + 9990, 10 + McuDropLog::kCountEveryMs - 1)) << "within the minute";
    auto count = log.Note(total + 9990, 10 + McuDropLog::kCountEveryMs);
    ASSERT_TRUE(count) << "the minute is over: the count comes with the next burst, dropped or not";
    EXPECT_EQ(count->dropped, 9990u);
    EXPECT_EQ(count->total, total + 9990);
    EXPECT_FALSE(count->last);
    // The count line above restarted the minute, so 10 ms later a new drop is held back; it is
    // reported as 9991 - 9990 = 1 once enough time has passed.
    EXPECT_FALSE(log.Note(total + 9991, 20 + McuDropLog::kCountEveryMs));
    auto late = log.Note(total + 9991, 10 + 3 * McuDropLog::kCountEveryMs);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->dropped, 1u);
}
