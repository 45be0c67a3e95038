/*
 * Turns COMMTIMEOUTS values and a byte count into a wait plan and checks the numbers, with no port
 * opened and no time spent waiting. Reads run from a table that pairs the special MAXDWORD
 * combinations with the ordinary rule, multiplier times count plus constant. Writes are checked
 * through their total alone, which must depend on the last two of the five fields.
 */
#include <gtest/gtest.h>

#include "SerialTimeoutPlan.h"

using velmora::SerialTimeoutPlan;

// COMMTIMEOUTS lists the interval, the read multiplier and constant, then the write pair. With {0,
// 10, 5} and 7 bytes the total is 10 * 7 + 5 = 75. The rows whose totals pass 32 bits need the sum
// done in uint64_t.
TEST(SerialTimeoutPlan, ReadModes) {
    constexpr uint64_t none = SerialTimeoutPlan::None;
    struct Case {
        const char* name;
        COMMTIMEOUTS t;
        DWORD count;
        bool atOnce, firstByte;
        uint64_t total, interval;
    } cases[] = {
        {"all zero blocks for the full count", {0, 0, 0, 0, 0}, 10, false, false, none, none},
        {"MAXDWORD interval alone returns at once", {MAXDWORD, 0, 0, 0, 0}, 10, true, false, none, none},
        {"MAXDWORD pair waits for the first byte",
         {MAXDWORD, MAXDWORD, 500, 0, 0},
         10,
         false,
         true,
         500,
         none},
        {"MAXDWORD pair with zero constant is the general rule",
         {MAXDWORD, MAXDWORD, 0, 0, 0},
         2,
         false,
         false,
         2ull * MAXDWORD,
         MAXDWORD},
        {"MAXDWORD pair with MAXDWORD constant is the general rule",
         {MAXDWORD, MAXDWORD, MAXDWORD, 0, 0},
         1,
         false,
         false,
         2ull * MAXDWORD,
         MAXDWORD},
        {"total is multiplier times count plus constant", {0, 10, 5, 0, 0}, 7, false, false, 75, none},
        {"interval alone has no total", {20, 0, 0, 0, 0}, 7, false, false, none, 20},
        {"interval with a total keeps both", {20, 0, 100, 0, 0}, 7, false, false, 100, 20},
        {"large counts do not overflow",
         {0, MAXDWORD, MAXDWORD, 0, 0},
         MAXDWORD,
         false,
         false,
         uint64_t(MAXDWORD) * MAXDWORD + MAXDWORD,
         none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialTimeoutPlan plan = SerialTimeoutPlan::ForRead(c.t, c.count);
        EXPECT_EQ(plan.returnAtOnce, c.atOnce);
        EXPECT_EQ(plan.returnOnFirstByte, c.firstByte);
        // A plan that returns at once has no wait to measure, so its total and interval stay
        // unchecked and the row's values there are filler.
        if (!c.atOnce) {
            EXPECT_EQ(plan.totalMs, c.total);
            EXPECT_EQ(plan.intervalMs, c.interval);
        }
    }
}

TEST(SerialTimeoutPlan, WriteModes) {
    EXPECT_EQ(SerialTimeoutPlan::ForWrite({0, 0, 0, 0, 0}, 100).totalMs, SerialTimeoutPlan::None);
    EXPECT_EQ(SerialTimeoutPlan::ForWrite({0, 0, 0, 0, 50}, 100).totalMs, 50u);
    // 2 ms for each of 100 bytes plus 50 gives 250; with both write fields zero the result is
    // None, not a total of 0.
    EXPECT_EQ(SerialTimeoutPlan::ForWrite({0, 0, 0, 2, 50}, 100).totalMs, 250u);
    // Read settings do not leak into writes.
    EXPECT_EQ(SerialTimeoutPlan::ForWrite({MAXDWORD, 0, 0, 0, 0}, 100).totalMs, SerialTimeoutPlan::None);
}
