/*
 * Checks that a cache holding 10 units of cost drops what was used longest ago, where a successful
 * Find counts as a use just as a Put does.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/LruCache.h"

namespace {

using Cache = LruCache<std::string, int>;

TEST(LruCache, ForgetsWhatWasUsedLongestAgoOnceOverBudget) {
    Cache cache(10);
    cache.Put("a", 1, 4);
    cache.Put("b", 2, 4);
    ASSERT_NE(cache.Find("a"), nullptr); // now b was used longest ago
    // 4 + 4 + 4 = 12 is over 10, so one entry goes and the cost returns to 8.
    cache.Put("c", 3, 4);
    EXPECT_EQ(cache.Find("b"), nullptr);
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(*cache.Find("a"), 1);
    EXPECT_EQ(*cache.Find("c"), 3);
    EXPECT_EQ(cache.Cost(), 8u);
}

TEST(LruCache, PutReplacesAKeysValueAndItsCost) {
    Cache cache(10);
    cache.Put("a", 1, 6);
    cache.Put("a", 2, 3);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Cost(), 3u);
    EXPECT_EQ(*cache.Find("a"), 2);
}

TEST(LruCache, AnEntryOverTheBudgetAloneStaysAlone) {
    Cache cache(10);
    cache.Put("a", 1, 2);
    EXPECT_EQ(cache.Put("big", 7, 25), 7);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Find("a"), nullptr);
    ASSERT_NE(cache.Find("big"), nullptr);
    // The total would be 26, and big is now the older entry.
    cache.Put("b", 2, 1);
    EXPECT_EQ(cache.Find("big"), nullptr);
    EXPECT_EQ(cache.Cost(), 1u);
}

} // namespace
