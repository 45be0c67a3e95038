// The peaking-filter block: the coefficients and their two 24-bit words.
#include <gtest/gtest.h>

#include "vehicle/PeakingFilter.h"

// With zero gain the coefficients cancel in pairs: k[2] is -k[0], k[3] is -k[1], and k[4] is 1.
// This has to hold whatever q is, so three widths are tried.
TEST(PeakingFilterTest, FlatFilterIsTheIdentity) {
    for (double q : {0.7, 1.4142, 5.0}) {
        auto k = PeakingFilter::Coefficients(1000, 0, q, 48000);
        EXPECT_DOUBLE_EQ(k[4], 1.0);
        EXPECT_DOUBLE_EQ(k[2], -k[0]);
        EXPECT_DOUBLE_EQ(k[3], -k[1]);
    }
    auto fixed = PeakingFilter::FixedQCoefficients(500, 0, 48000);
    EXPECT_DOUBLE_EQ(fixed[4], 1.0);
}

TEST(PeakingFilterTest, CoefficientWords) {
    struct Case {
        double k;
        uint32_t high, low;
    } cases[] = {
        {-1.0, 0xC00000, 0}, {1.0, 0x400000, 0},        {0.0, 0, 0},
        {0.5, 0x200000, 0},  {2.5, 0x7FFF00, 0x7FFF80}, // held at the top of the range
        {-3.0, 0x800000, 0},                            // and at the bottom
    };
    // The high word is a 24-bit two's complement number in which 1.0 is 0x400000: 0.5 gives
    // 0x200000, and -1.0 gives 0x1000000 - 0x400000 = 0xC00000. The lowest value is therefore
    // -2.0, or 0x800000, which is where -3.0 ends up.
    for (const auto& c : cases) {
        uint32_t high = 0, low = 0;
        PeakingFilter::SplitCoefficient(c.k, &high, &low);
        EXPECT_EQ(high, c.high) << c.k;
        EXPECT_EQ(low, c.low) << c.k;
    }
}

TEST(PeakingFilterTest, BlockIsTenWordsMostSignificantFirst) {
    auto block = PeakingFilter::MakeBlock({-1.0, 1.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(block[0], 0xC0);
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[6], 0x40);
    // Each coefficient takes two words of three bytes, so 1.0 starts at byte 6 and the three zero
    // coefficients fill bytes 12 to 29.
    for (int i = 12; i < 30; ++i)
        EXPECT_EQ(block[i], 0) << i;
}

TEST(PeakingFilterTest, AnExtremeFiniteGainGivesNoFilter) {
    EXPECT_TRUE(PeakingFilter::AreFinite(PeakingFilter::Coefficients(32, -9, 0.7, 48000)));
    EXPECT_TRUE(PeakingFilter::AreFinite(PeakingFilter::Coefficients(32, -1000, 0.7, 48000)));
    EXPECT_FALSE(PeakingFilter::AreFinite(PeakingFilter::Coefficients(32, -13000, 0.7, 48000))) << "NaN";
    EXPECT_FALSE(PeakingFilter::AreFinite(PeakingFilter::Coefficients(32, 13000, 0.7, 48000))) << "infinite";
}
