// The module matrix: function patterns, codeword placement, masking with the penalty rules, and the
// format and version information.
#include "QREncoder.h"

#include <string.h>

namespace {

// TRUE where the mask flips a module; x is the column and y the row. The default case is mask 7.
BOOL MaskInverts(int mask, int x, int y) {
    switch (mask) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (y / 2 + x / 3) % 2 == 0;
    case 5:
        return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
        return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default:
        return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

} // namespace

// Overwrites the whole cell. The kFunction bit reserves it, so codeword placement and masking pass
// it by.
void CQREncoder::SetFunction(int x, int y, BOOL bDark) {
    m_matrix[x][y] = static_cast<BYTE>(kFunction | (bDark ? kFunctionDark : 0));
}

// The 7 x 7 finder centred at (cx, cy) with its light separator, clipped at the symbol's edges.
void CQREncoder::PlaceFinder(int cx, int cy) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= m_nSize || y >= m_nSize)
                continue;
            // The larger of the two distances from the centre, so equal values form square rings.
            // Rings 0, 1 and 3 are dark, 2 is light and 4 is the separator: dx = -3, dy = 1 gives
            // ring 3, dark.
            const int ring = dx * dx > dy * dy ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
            SetFunction(x, y, ring != 2 && ring != 4);
        }
    }
}

void CQREncoder::PlaceAlignment(int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int ring = dx * dx > dy * dy ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
            // Dark centre, light ring, dark border. There is no clipping here, so the caller must
            // pass a centre at least two modules from the edges.
            SetFunction(cx + dx, cy + dy, ring != 1);
        }
    }
}

void CQREncoder::PlaceVersionInfo() {
    if (m_nVersion < 7)
        return;
    const unsigned bits = VersionBits(m_nVersion);
    for (int i = 0; i < 18; ++i) {
        const BOOL bDark = (bits >> i) & 1;
        // Two mirrored copies, each 3 by 6 modules. In version 7 the size is 45, so bit 4 goes to
        // (35, 1) and (1, 35).
        const int a = m_nSize - 11 + i % 3, b = i / 3;
        SetFunction(a, b, bDark);
        SetFunction(b, a, bDark);
    }
}

void CQREncoder::PlaceFunctionPatterns() {
    PlaceFinder(3, 3);
    PlaceFinder(m_nSize - 4, 3);
    PlaceFinder(3, m_nSize - 4);
    // Format areas, written for real once the mask is known.
    for (int i = 0; i < 9; ++i) {
        SetFunction(8, i, FALSE);
        SetFunction(i, 8, FALSE);
    }
    for (int i = 0; i < 8; ++i) {
        SetFunction(m_nSize - 1 - i, 8, FALSE);
        SetFunction(8, m_nSize - 1 - i, FALSE);
    }
    PlaceVersionInfo();
    int coords[7];
    const int n = AlignmentCoords(m_nVersion, coords);
    for (int i = 0; i < n; ++i) {
        // A reserved centre means that the pattern would run into a finder, so it is left out. The
        // timing patterns must not be drawn yet: they would reserve row and column 6 and suppress
        // the alignment patterns that belong there.
        if (!(m_matrix[coords[i]][6] & kFunction))
            PlaceAlignment(coords[i], 6);
        if (!(m_matrix[6][coords[i]] & kFunction))
            PlaceAlignment(6, coords[i]);
        for (int j = 0; j < n; ++j) {
            if (!(m_matrix[coords[i]][coords[j]] & kFunction))
                PlaceAlignment(coords[i], coords[j]);
        }
    }
    // Timing runs between the finders, dark on even coordinates. Where it crosses an alignment
    // pattern both give the same modules.
    for (int i = 8; i <= m_nSize - 9; ++i) {
        SetFunction(i, 6, i % 2 == 0);
        SetFunction(6, i, i % 2 == 0);
    }
}

void CQREncoder::PlaceCodewords() {
    const int bits = m_nTotalCodewords * 8;
    int k = 0;
    // Walks pairs of columns from the right edge, going up and down in turn. After the step to
    // column 5 the pairs are 5-4, 3-2 and 1-0.
    for (int right = m_nSize - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5; // the vertical timing column
        // The size is 4 * version + 17, so the first pair goes upward. For size 21, right = 20
        // gives 21 & 2 = 0, upward, and right = 18 gives 19 & 2 = 2, downward.
        const BOOL bUpward = ((right + 1) & 2) == 0;
        for (int step = 0; step < m_nSize; ++step) {
            const int y = bUpward ? m_nSize - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if (m_matrix[x][y] & kFunction)
                    continue;
                // The highest bit of each codeword goes first: k = 10 reads bit 5 of codeword 1.
                // Modules left after the last bit stay light but are still masked.
                if (k < bits && ((m_codewords[k >> 3] >> (7 - (k & 7))) & 1))
                    m_matrix[x][y] = kDataDark;
                ++k;
            }
        }
    }
}

void CQREncoder::ApplyMask(int mask) {
    for (int x = 0; x < m_nSize; ++x) {
        for (int y = 0; y < m_nSize; ++y) {
            BYTE& m = m_matrix[x][y];
            if (m & kFunction)
                continue;
            // The inequality acts as an exclusive or. The result goes into kMasked and kDataDark
            // stays untouched, so another mask can be applied without undoing this one.
            const BOOL bDark = ((m & kDataDark) != 0) != MaskInverts(mask, x, y);
            m = static_cast<BYTE>((m & ~kMasked) | (bDark ? kMasked : 0));
        }
    }
}

void CQREncoder::PlaceFormatInfo(int mask) {
    const unsigned bits = FormatBits(m_nLevel, mask);
    auto bit = [bits](int i) -> BOOL { return (bits >> i) & 1; };
    // Beside the top-left finder.
    for (int i = 0; i <= 5; ++i)
        SetFunction(8, i, bit(i));
    // Row 6, and column 6 in the loop below, are skipped because they belong to the timing
    // patterns.
    SetFunction(8, 7, bit(6));
    SetFunction(8, 8, bit(7));
    SetFunction(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        SetFunction(14 - i, 8, bit(i));
    // Below the top-right and beside the bottom-left finder.
    for (int i = 0; i < 8; ++i)
        SetFunction(m_nSize - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        SetFunction(8, m_nSize - 15 + i, bit(i));
    // This module is dark whatever the format bits are.
    SetFunction(8, m_nSize - 8, TRUE);
}

void CQREncoder::BuildMatrix() {
    memset(m_matrix, 0, sizeof(m_matrix));
    PlaceFunctionPatterns();
    PlaceCodewords();
    if (m_nMask < 0) {
        int best = -1;
        // The format bits are placed before scoring because they count in the penalty as well. On
        // a tie the lower mask number stays.
        for (int mask = 0; mask < 8; ++mask) {
            ApplyMask(mask);
            PlaceFormatInfo(mask);
            const int penalty = Penalty();
            if (best < 0 || penalty < best) {
                best = penalty;
                m_nMask = mask;
            }
        }
    }
    // Needed after the trials too, as the matrix then still holds mask 7 and not necessarily the
    // best one.
    ApplyMask(m_nMask);
    PlaceFormatInfo(m_nMask);
    // Reduces the flags to the 1 and 0 that GetModule returns. The reserved marks are lost here,
    // so no placing or masking can follow.
    for (int x = 0; x < m_nSize; ++x) {
        for (int y = 0; y < m_nSize; ++y)
            m_matrix[x][y] = IsDark(x, y) ? 1 : 0;
    }
}
