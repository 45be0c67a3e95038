/*
 * Checks how RefusalLog thins out repeated refusals: a sender's first FullLines come in full,
 * later ones only as a count, and the number of remembered senders is bounded. Times are passed in
 * as plain numbers, so nothing waits.
 */
#include <gtest/gtest.h>

#include "RefusalLog.h"

using velmora::RefusalLog;

TEST(RefusalLog, EachSendersFirstRefusalsInFullThenACountNowAndThen) {
    RefusalLog log;
    for (uint64_t i = 1; i <= RefusalLog::FullLines; ++i) {
        RefusalLog::Verdict v = log.Note(7, 1000);
        EXPECT_TRUE(v.full) << i;
        EXPECT_EQ(v.last, i == RefusalLog::FullLines) << i;
    }
    EXPECT_TRUE(log.Note(8, 1000).full) << "another sender has its own lines";
    for (int i = 0; i < 5; ++i) {
        RefusalLog::Verdict v = log.Note(7, 1000 + RefusalLog::CountEveryMs - 1);
        EXPECT_FALSE(v.full);
        EXPECT_EQ(v.counted, 0u);
    }
    RefusalLog::Verdict counted = log.Note(7, 1000 + RefusalLog::CountEveryMs);
    EXPECT_FALSE(counted.full);
    // The five silent refusals above plus this one make 6. Reporting sets the count back: the two
    // notes that follow give 0 and then 2.
    EXPECT_EQ(counted.counted, 6u);
    EXPECT_EQ(log.Note(7, 1000 + RefusalLog::CountEveryMs).counted, 0u) << "the next count a while later";
    EXPECT_EQ(log.Note(7, 1000 + 2 * RefusalLog::CountEveryMs).counted, 2u);
}

TEST(RefusalLog, TheSenderHeardFromLongestAgoIsForgottenBeyondTheBound) {
    RefusalLog log;
    for (uint64_t i = 0; i < RefusalLog::FullLines; ++i)
        log.Note(1, 0);
    for (uint32_t pid = 2; pid <= RefusalLog::MaxSenders; ++pid)
        log.Note(pid, 10);
    // This note also renews sender 1 at time 20, which leaves those heard from at 10 as the
    // oldest.
    EXPECT_FALSE(log.Note(1, 20).full) << "still known";
    log.Note(1000, 30); // the bound is reached: pid 2, heard from at 10, goes
    EXPECT_FALSE(log.Note(1, 40).full);
    // One note short of FullLines, so the next is the last full one only if the earlier note at 10
    // was forgotten.
    for (uint64_t i = 1; i < RefusalLog::FullLines; ++i)
        log.Note(2, 50);
    EXPECT_TRUE(log.Note(2, 50).last) << "pid 2 started over";
}
