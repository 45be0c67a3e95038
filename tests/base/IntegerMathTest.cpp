/*
 * Two tables pin the edges of the integer helpers. Powers of two round up, never below 1 and never
 * above 1 << 30, so 800 gives 1024 while INT_MIN gives 1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "base/IntegerMath.h"

TEST(IntegerMath, NextPowerOfTwo) {
    struct Case {
        int n, want;
    } cases[] = {{INT_MIN, 1},
                 {-5, 1},
                 {0, 1},
                 {1, 1},
                 {2, 2},
                 {3, 4},
                 {800, 1024},
                 {1024, 1024},
                 {1025, 2048},
                 {1 << 30, 1 << 30},
                 {(1 << 30) + 1, 1 << 30}};
    for (const Case& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c.n), c.want) << c.n;
}

// A tie goes down (2.5 gives 2), negatives lose their fraction (-2.7 gives -2), out-of-range
// values stop at the int limits, and NAN gives 0.
TEST(IntegerMath, RoundToInt) {
    struct Case {
        float f;
        int want;
    } cases[] = {{2.5f, 2},       {2.51f, 3},       {2.49f, 2},    {-0.5f, 0},
                 {-2.7f, -2},     {0.0f, 0},        {479.6f, 480}, {1.0f, 1},
                 {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {NAN, 0},      {INFINITY, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.f), c.want) << c.f;
}
