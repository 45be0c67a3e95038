/*
 * Drives the encoding from input bytes to finished matrix, each stage leaving its result in
 * members for the next. The bit stream fixes the version, the version fixes the capacity to pad to
 * and the block layout, and the interleaved codewords are what BuildMatrix places.
 */
#include "QREncoder.h"

#include <string.h>

BOOL CQREncoder::Encode(int level, int version, BOOL bAllowLarger, int mask, const BYTE* pBytes,
                        int nLength) {
    m_error = ErrorNone;
    m_nVersion = 0;
    m_nSize = 0;
    if (level < LevelL || level > LevelH || version < 0 || version > kMaxVersion || mask < -1 || mask > 7) {
        m_error = ErrorBadArgument;
        return FALSE;
    }
    m_nLevel = level;
    m_nMask = mask;
    if (nLength < 1)
        nLength = pBytes ? static_cast<int>(strlen(reinterpret_cast<const char*>(pBytes))) : 0;
    if (nLength == 0) {
        m_error = ErrorEmpty;
        return FALSE;
    }
    if (nLength > kMaxInput) {
        m_error = ErrorTooLong;
        return FALSE;
    }
    int chosen = ChooseVersion(version, pBytes, nLength);
    if (!chosen) {
        // Marks that no usable bit stream is left, as the groups tried did not fit.
        m_nBitCount = -1;
        m_error = ErrorTooLong;
        return FALSE;
    }
    // A larger requested version wins over the smallest fit. The stream stays valid because the
    // search began in the requested version's group, so its count lengths match.
    if (version >= chosen) {
        chosen = version;
    } else if (version && !bAllowLarger) {
        m_error = ErrorVersionTooSmall;
        return FALSE;
    }
    m_nVersion = chosen;
    FinishData();
    BuildCodewords();
    m_nSize = m_nVersion * 4 + 17;
    BuildMatrix();
    return TRUE;
}

// The smallest version whose data capacity holds the bit stream, built with the count lengths of
// its group; the groups are tried from that of the requested version on.
int CQREncoder::ChooseVersion(int requested, const BYTE* pBytes, int nLength) {
    for (int group = requested ? GroupOf(requested) : 0; group < 3; ++group) {
        BuildBitStream(group, pBytes, nLength);
        if (m_nBitCount < 0)
            continue;
        for (int v = GroupFirstVersion(group); v <= GroupLastVersion(group); ++v) {
            if (DataCodewords(v, m_nLevel) >= (m_nBitCount + 7) / 8)
                return v;
        }
    }
    return 0;
}

// Terminator and pad codewords up to the version's data capacity.
void CQREncoder::FinishData() {
    const int capacity = DataCodewords(m_nVersion, m_nLevel);
    const int room = capacity * 8 - m_nBitCount;
    // The terminator is up to four zero bits. Only the count moves, so those bits must already be
    // zero in m_data.
    m_nBitCount += room > 4 ? 4 : room;
    static constexpr BYTE kPad[2] = {0xEC, 0x11};
    // Padding starts at the next whole byte: with 100 bits and a capacity of 19, the count becomes
    // 104 and bytes 13 to 18 are filled.
    for (int k = (m_nBitCount + 7) / 8, n = 0; k < capacity; ++k, ++n)
        m_data[k] = kPad[n & 1];
}

// Splits the data into blocks, computes each block's error correction and interleaves both.
void CQREncoder::BuildCodewords() {
    const BlockLayout b = Blocks(m_nVersion, m_nLevel);
    const int blocks = b.count1 + b.count2;
    const int ecc = b.total1 - b.data1;
    // Blocks of the second group follow all of the first: two of 15 and two of 16 start at 0, 15,
    // 30 and 46.
    auto start = [&](int i) {
        return i < b.count1 ? i * b.data1 : b.count1 * b.data1 + (i - b.count1) * b.data2;
    };
    auto length = [&](int i) { return i < b.count1 ? b.data1 : b.data2; };
    m_nTotalCodewords = TotalCodewords(m_nVersion);
    int out = 0;
    // The last block is the longest, so its length bounds the columns; shorter blocks are skipped
    // in the final one.
    for (int k = 0; k < length(blocks - 1); ++k) {
        for (int i = 0; i < blocks; ++i) {
            if (k < length(i))
                m_codewords[out++] = m_data[start(i) + k];
        }
    }
    for (int i = 0; i < blocks; ++i) {
        ReedSolomon(m_data + start(i), length(i), ecc, m_work);
        // out now stands after the data. Codeword j of each block lies next to that of the other
        // blocks.
        for (int j = 0; j < ecc; ++j)
            m_codewords[out + j * blocks + i] = m_work[j];
    }
}
