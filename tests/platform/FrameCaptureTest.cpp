#include <gtest/gtest.h>

#include <vector>

#include "FrameCapture.h"

using velmora::CapturedFrame;
using velmora::FrameCapture;

TEST(FrameCapture, TurnsGlRowsTopDown) {
    FrameCapture capture;
    // Two rows as GL reads them: the bottom row (all 1s) first, then the top row (all 2s).
    std::vector<uint8_t> bottomUp = {1, 1, 1, 1, 2, 2, 2, 2};
    capture.Presented(1, 2, bottomUp.data());
    CapturedFrame frame;
    ASSERT_TRUE(capture.Last(&frame));
    EXPECT_EQ(frame.rgba, (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(FrameCapture, RequestsNestAndAnUnmatchedReleaseIsHarmless) {
    FrameCapture capture;
    capture.Request(false);
    EXPECT_FALSE(capture.Wanted());
    capture.Request(true);
    capture.Request(true);
    capture.Request(false);
    EXPECT_TRUE(capture.Wanted());
    capture.Request(false);
    EXPECT_FALSE(capture.Wanted());
    capture.Request(true);
    EXPECT_TRUE(capture.Wanted());
}

TEST(FrameCapture, FrameWithoutPixelsDropsTheKeptOne) {
    FrameCapture capture;
    std::vector<uint8_t> pixel = {9, 9, 9, 9};
    capture.Presented(1, 1, pixel.data());
    capture.Presented(1, 1, nullptr);
    CapturedFrame frame;
    EXPECT_FALSE(capture.Last(&frame));
    EXPECT_EQ(capture.Count(), 2u);
}
