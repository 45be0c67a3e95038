// The bit stream: the input split into mode segments, neighbours joined where that is shorter, and the
// segments coded most significant bit first.
#include "QREncoder.h"

namespace {

constexpr int kByteHeader = 4; // mode indicator bits

BOOL IsNumAlphaPair(int a, int b) {
    return (a == CQREncoder::ModeNumeric && b == CQREncoder::ModeAlphanumeric) ||
           (a == CQREncoder::ModeAlphanumeric && b == CQREncoder::ModeNumeric);
}

} // namespace

// length counts bytes, also for Kanji, where two bytes make one 13-bit character. Five digits in
// versions 1-9 take 4 + 10 for the header, 10 for three digits and 7 for the other two: 31.
int CQREncoder::SegmentBits(int mode, int length, int group) const {
    const int head = 4 + CountBits(mode, GroupFirstVersion(group));
    switch (mode) {
    case ModeNumeric: {
        static constexpr int kTail[3] = {0, 4, 7};
        return head + 10 * (length / 3) + kTail[length % 3];
    }
    case ModeAlphanumeric:
        return head + 11 * (length / 2) + 6 * (length % 2);
    case ModeByte:
        return head + 8 * length;
    default:
        return head + 13 * (length / 2);
    }
}

// AB12 becomes alphanumeric 2, numeric 2. At worst each byte opens its own segment, so nLength may
// not exceed kMaxInput.
void CQREncoder::Classify(const BYTE* pBytes, int nLength) {
    m_nSegments = 0;
    for (int pos = 0; pos < nLength;) {
        int mode = ModeByte;
        int step = 1;
        // The pair test comes first because the second byte of a Shift JIS pair can look like a
        // letter.
        if (pos + 1 < nLength && IsKanjiPair(pBytes[pos], pBytes[pos + 1])) {
            mode = ModeKanji;
            step = 2;
        } else if (pBytes[pos] >= '0' && pBytes[pos] <= '9') {
            mode = ModeNumeric;
        } else if (AlphanumericValue(pBytes[pos]) >= 0) {
            mode = ModeAlphanumeric;
        }
        if (m_nSegments > 0 && m_segMode[m_nSegments - 1] == mode) {
            m_segLength[m_nSegments - 1] += step;
        } else {
            m_segMode[m_nSegments] = static_cast<BYTE>(mode);
            m_segLength[m_nSegments] = step;
            ++m_nSegments;
        }
        pos += step;
    }
}

// Segment i joins segment target (its neighbour) in the given mode, and the table closes the gap.
void CQREncoder::MergeInto(int target, int i, int mode) {
    m_segLength[target] += m_segLength[i];
    m_segMode[target] = static_cast<BYTE>(mode);
    for (int k = i; k + 1 < m_nSegments; ++k) {
        m_segMode[k] = m_segMode[k + 1];
        m_segLength[k] = m_segLength[k + 1];
    }
    --m_nSegments;
}

void CQREncoder::JoinNumericAlphanumeric(int group) {
    for (int i = 0; i + 1 < m_nSegments;) {
        if (!IsNumAlphaPair(m_segMode[i], m_segMode[i + 1])) {
            ++i;
            continue;
        }
        // In versions 1-9, 12 and AB cost 21 + 24 = 45 bits apart but 35 as one alphanumeric
        // segment, so they join; a tie leaves them split.
        const int src = SegmentBits(i, group) + SegmentBits(i + 1, group);
        const int dst = SegmentBits(ModeAlphanumeric, m_segLength[i] + m_segLength[i + 1], group);
        if (src <= dst) {
            ++i;
            continue;
        }
        int front = 0;
        // Segment i could go to the byte segment before it instead. For one byte, one letter and
        // six digits in versions 1-9 that costs 28 + 34 = 62, against 52 + 20 = 72 for joining the
        // pair, so front stays set; 0 rules this way out.
        if (i > 0 && m_segMode[i - 1] == ModeByte) {
            front =
                SegmentBits(ModeByte, m_segLength[i - 1] + m_segLength[i], group) + SegmentBits(i + 1, group);
            if (front > dst + SegmentBits(i - 1, group))
                front = 0;
        }
        int behind = 0;
        if (i + 2 < m_nSegments && m_segMode[i + 2] == ModeByte) {
            behind =
                SegmentBits(i, group) + SegmentBits(ModeByte, m_segLength[i + 1] + m_segLength[i + 2], group);
            if (behind > dst + SegmentBits(i + 2, group))
                behind = 0;
        }
        if (front && (!behind || front < behind)) {
            MergeInto(i - 1, i, ModeByte);
        } else if (behind) {
            MergeInto(i + 1, i + 2, ModeByte);
        } else {
            MergeInto(i, i + 1, ModeAlphanumeric);
            // An alphanumeric neighbour would only cost a second header. The one after goes first,
            // as joining into i - 1 moves the later segments down.
            if (i + 1 < m_nSegments && m_segMode[i + 1] == ModeAlphanumeric)
                MergeInto(i, i + 1, ModeAlphanumeric);
            if (i > 0 && m_segMode[i - 1] == ModeAlphanumeric)
                MergeInto(i - 1, i, ModeAlphanumeric);
        }
    }
}

// Byte mode can hold any input, so neighbours of any mode may join. In versions 1-9 two digits
// before one byte cost 41 against 36 and join; three digits tie at 44 and stay split.
void CQREncoder::JoinIntoByte(int group) {
    const int byteHead = kByteHeader + CountBits(ModeByte, GroupFirstVersion(group));
    for (int i = 0; i + 1 < m_nSegments;) {
        const int src = SegmentBits(i, group) + SegmentBits(i + 1, group);
        int dst = SegmentBits(ModeByte, m_segLength[i] + m_segLength[i + 1], group);
        // A byte segment beside the pair already pays for a header, so the joined bytes need none
        // of their own; one on each side saves a second.
        if (i > 0 && m_segMode[i - 1] == ModeByte)
            dst -= byteHead;
        if (i + 2 < m_nSegments && m_segMode[i + 2] == ModeByte)
            dst -= byteHead;
        if (src <= dst) {
            ++i;
            continue;
        }
        if (i > 0 && m_segMode[i - 1] == ModeByte) {
            MergeInto(i - 1, i, ModeByte);
            --i;
        }
        if (i + 2 < m_nSegments && m_segMode[i + 2] == ModeByte)
            MergeInto(i + 1, i + 2, ModeByte);
        MergeInto(i, i + 1, ModeByte);
        // The larger byte segment may now make a join with the one before it shorter, so that pair
        // is tried again.
        if (i > 0)
            --i;
    }
}

// A value that does not fit is dropped whole and m_nBitCount becomes -1, which stops later calls
// until BuildBitStream resets it. Bits are only ORed in, so m_data must start zeroed.
void CQREncoder::PutBits(unsigned value, int count) {
    if (m_nBitCount < 0)
        return;
    if (m_nBitCount + count > kMaxBits) {
        m_nBitCount = -1;
        return;
    }
    for (int b = count - 1; b >= 0; --b) {
        if ((value >> b) & 1)
            m_data[m_nBitCount >> 3] |= static_cast<BYTE>(0x80 >> (m_nBitCount & 7));
        ++m_nBitCount;
    }
}

// The segments must cover pBytes in order without gaps, as p moves on by their byte lengths alone.
void CQREncoder::CodeSegments(int group, const BYTE* pBytes) {
    static constexpr unsigned kModeIndicator[4] = {1, 2, 4, 8};
    const int version = GroupFirstVersion(group);
    const BYTE* p = pBytes;
    for (int s = 0; s < m_nSegments && m_nBitCount >= 0; ++s) {
        const int mode = m_segMode[s];
        const int n = m_segLength[s];
        PutBits(kModeIndicator[mode], 4);
        // The count field holds characters, so Kanji halves its byte length.
        PutBits(static_cast<unsigned>(mode == ModeKanji ? n / 2 : n), CountBits(mode, version));
        int k = 0;
        switch (mode) {
        case ModeNumeric:
            for (; k + 3 <= n; k += 3)
                PutBits(static_cast<unsigned>((p[k] - '0') * 100 + (p[k + 1] - '0') * 10 + (p[k + 2] - '0')),
                        10);
            if (n - k == 2)
                PutBits(static_cast<unsigned>((p[k] - '0') * 10 + (p[k + 1] - '0')), 7);
            else if (n - k == 1)
                PutBits(static_cast<unsigned>(p[k] - '0'), 4);
            break;
        case ModeAlphanumeric:
            // AB gives 10 * 45 + 11 = 461; the largest pair, 44 * 45 + 44 = 2024, still fits 11
            // bits.
            for (; k + 2 <= n; k += 2)
                PutBits(static_cast<unsigned>(AlphanumericValue(p[k]) * 45 + AlphanumericValue(p[k + 1])),
                        11);
            if (n - k == 1)
                PutBits(static_cast<unsigned>(AlphanumericValue(p[k])), 6);
            break;
        case ModeByte:
            for (; k < n; ++k)
                PutBits(p[k], 8);
            break;
        default:
            for (; k + 2 <= n; k += 2)
                PutBits(static_cast<unsigned>(KanjiValue(p[k], p[k + 1])), 13);
            break;
        }
        p += n;
    }
}

// Starts afresh for each group, since the count lengths, and with them the shortest split, depend
// on it. Afterwards m_nBitCount is the length of the stream, or -1 when it overflows m_data.
void CQREncoder::BuildBitStream(int group, const BYTE* pBytes, int nLength) {
    for (BYTE& b : m_data)
        b = 0;
    m_nBitCount = 0;
    Classify(pBytes, nLength);
    JoinNumericAlphanumeric(group);
    JoinIntoByte(group);
    CodeSegments(group, pBytes);
}
