// The penalty rules that choose the mask: long runs, 2 x 2 blocks, finder-like patterns and the
// balance of dark and light.
#include "QREncoder.h"

// Charges run - 2 for each stretch of five or more modules of one colour along a line: five cost
// 3, eight cost 6.
int CQREncoder::PenaltyRuns(BOOL bRows) const {
    int penalty = 0;
    for (int a = 0; a < m_nSize; ++a) {
        int run = 0;
        BOOL bLast = FALSE;
        for (int b = 0; b < m_nSize; ++b) {
            const BOOL bDark = bRows ? IsDark(b, a) : IsDark(a, b);
            if (b > 0 && bDark == bLast) {
                ++run;
            } else {
                if (run >= 5)
                    penalty += run - 2;
                run = 1;
                bLast = bDark;
            }
        }
        // The last run of a line meets no colour change, so it is charged here.
        if (run >= 5)
            penalty += run - 2;
    }
    return penalty;
}

// Blocks overlap: a 3 x 3 area of one colour holds four and costs 12.
int CQREncoder::PenaltyBlocks() const {
    int penalty = 0;
    for (int x = 0; x + 1 < m_nSize; ++x) {
        for (int y = 0; y + 1 < m_nSize; ++y) {
            const BOOL bDark = IsDark(x, y);
            if (IsDark(x + 1, y) == bDark && IsDark(x, y + 1) == bDark && IsDark(x + 1, y + 1) == bDark)
                penalty += 3;
        }
    }
    return penalty;
}

// Dark, light, dark x 3, light, dark with a light module on both sides and four light modules on one.
int CQREncoder::PenaltyFinderLike(BOOL bRows) const {
    static constexpr BOOL kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
    auto dark = [&](int a, int b) -> BOOL {
        // Places outside the symbol count as light, so a pattern at the edge can match.
        if (b < 0 || b >= m_nSize)
            return FALSE;
        return bRows ? IsDark(b, a) : IsDark(a, b);
    };
    auto light = [&](int a, int from, int count) {
        for (int b = from; b < from + count; ++b) {
            if (dark(a, b))
                return FALSE;
        }
        return TRUE;
    };
    int penalty = 0;
    for (int a = 0; a < m_nSize; ++a) {
        for (int b = 0; b + 7 <= m_nSize; ++b) {
            BOOL bMatch = TRUE;
            for (int k = 0; k < 7 && bMatch; ++k)
                bMatch = dark(a, b + k) == kPattern[k];
            if (!bMatch || dark(a, b - 1) || dark(a, b + 7))
                continue;
            // The module next to the pattern is known to be light, so three more make the four.
            // Light on both sides still costs 40 once.
            if (light(a, b - 4, 3) || light(a, b + 8, 3))
                penalty += 40;
        }
    }
    return penalty;
}

int CQREncoder::PenaltyBalance() const {
    int light = 0;
    for (int x = 0; x < m_nSize; ++x) {
        for (int y = 0; y < m_nSize; ++y)
            light += IsDark(x, y) ? 0 : 1;
    }
    // The percentage is cut to a whole number, then each full 5 away from 50 costs 10: 200 light
    // of 441 gives 45 and costs 10. The size must not be 0.
    const int percent = light * 100 / (m_nSize * m_nSize);
    const int off = percent > 50 ? percent - 50 : 50 - percent;
    return 10 * (off / 5);
}

// IsDark tests the function and masked bits, not kDataDark, so the mask must be applied before the
// sum means anything.
int CQREncoder::Penalty() const {
    return PenaltyRuns(TRUE) + PenaltyRuns(FALSE) + PenaltyBlocks() + PenaltyFinderLike(TRUE) +
           PenaltyFinderLike(FALSE) + PenaltyBalance();
}
