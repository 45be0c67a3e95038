// A QR Code (ISO/IEC 18004) encoder for one byte string: mode segmentation, version choice, Reed-Solomon
// error correction, module placement and masking. One fixed-size object, used as a short-lived local, so
// that encoding never allocates.
#pragma once

#include "windows.h"

class CQREncoder {
public:
    static constexpr int kMaxVersion = 40;
    static constexpr int kMaxSize = kMaxVersion * 4 + 17;
    static constexpr int kMaxDataCodewords = 2956;
    static constexpr int kMaxCodewords = 3706;
    static constexpr int kMaxBits = kMaxDataCodewords * 8;
    // The longest input any symbol can carry (digits at 40-L); longer input is refused at once, and the
    // segment tables hold one entry per byte of it.
    static constexpr int kMaxInput = 7089;
    static constexpr int kMaxBlockCodewords = 153;

    enum Level { LevelL = 0, LevelM = 1, LevelQ = 2, LevelH = 3 };
    enum Mode { ModeNumeric = 0, ModeAlphanumeric = 1, ModeByte = 2, ModeKanji = 3 };
    enum Error {
        ErrorNone = 0,
        ErrorBadArgument,    // level, version or mask out of range
        ErrorEmpty,          // nothing to encode
        ErrorTooLong,        // the bit stream fits no version at this level
        ErrorVersionTooSmall // the requested version is too small and no larger one is allowed
    };

    // The error-correction blocks of one version and level: the second group's blocks hold one data
    // codeword more.
    struct BlockLayout {
        int count1, total1, data1;
        int count2, total2, data2;
    };

    CQREncoder() = default;
    CQREncoder(const CQREncoder&) = delete;
    CQREncoder& operator=(const CQREncoder&) = delete;

    // version 0 chooses the smallest that fits; mask -1 chooses the one of least penalty; a length below 1
    // takes the bytes up to their terminating zero. TRUE on success, else GetError tells why.
    BOOL Encode(int level, int version, BOOL bAllowLarger, int mask, const BYTE* pBytes, int nLength);

    Error GetError() const { return m_error; }
    int GetLevel() const { return m_nLevel; }
    int GetVersion() const { return m_nVersion; }
    int GetMask() const { return m_nMask; }
    int GetSize() const { return m_nSize; }
    // 1 dark, 0 light, after a successful Encode; x is the column, y the row from the top.
    BYTE GetModule(int x, int y) const { return m_matrix[x][y]; }
    int GetBitCount() const { return m_nBitCount; }
    const BYTE* GetDataCodewords() const { return m_data; }
    int GetTotalCodewords() const { return m_nTotalCodewords; }
    const BYTE* GetCodewords() const { return m_codewords; }
    int GetSegmentCount() const { return m_nSegments; }
    int GetSegmentMode(int i) const { return m_segMode[i]; }
    int GetSegmentLength(int i) const { return m_segLength[i]; }

    // The tables of the standard.
    static int TotalCodewords(int version);
    static int DataCodewords(int version, int level);
    static BlockLayout Blocks(int version, int level);
    // Alignment-pattern centre coordinates without the 6; returns their count.
    static int AlignmentCoords(int version, int out[7]);
    static int CountBits(int mode, int version);
    static int AlphanumericValue(BYTE c);
    static BYTE Exp(int i);
    static int Log(BYTE v);
    // The 15 format bits of a level and mask, and the 18 version bits.
    static unsigned FormatBits(int level, int mask);
    static unsigned VersionBits(int version);
    // Writes the ecc error-correction codewords of a block into pEcc.
    static void ReedSolomon(const BYTE* pData, int nData, int ecc, BYTE* pEcc);
    // Kanji test and 13-bit value of a Shift JIS byte pair.
    static BOOL IsKanjiPair(BYTE a, BYTE b);
    static int KanjiValue(BYTE a, BYTE b);

    // Penalty of the current matrix, read through the dark rule.
    int Penalty() const;

private:
    static constexpr BYTE kFunction = 0x20;
    static constexpr BYTE kFunctionDark = 0x10;
    static constexpr BYTE kDataDark = 0x02;
    static constexpr BYTE kMasked = 0x01;

    // Versions 1-9, 10-26 and 27-40 share their character-count lengths.
    static int GroupOf(int version);
    static int GroupFirstVersion(int group);
    static int GroupLastVersion(int group);

    // Bit stream (segments and coding). ChooseVersion answers 0 when none fits.
    int ChooseVersion(int requested, const BYTE* pBytes, int nLength);
    void BuildBitStream(int group, const BYTE* pBytes, int nLength);
    void Classify(const BYTE* pBytes, int nLength);
    void JoinNumericAlphanumeric(int group);
    void JoinIntoByte(int group);
    void CodeSegments(int group, const BYTE* pBytes);
    int SegmentBits(int mode, int length, int group) const;
    int SegmentBits(int i, int group) const { return SegmentBits(m_segMode[i], m_segLength[i], group); }
    void MergeInto(int target, int i, int mode);
    void PutBits(unsigned value, int count);
    void FinishData();
    void BuildCodewords();

    // Matrix.
    void BuildMatrix();
    void SetFunction(int x, int y, BOOL bDark);
    void PlaceFinder(int cx, int cy);
    void PlaceAlignment(int cx, int cy);
    void PlaceFunctionPatterns();
    void PlaceVersionInfo();
    void PlaceCodewords();
    void ApplyMask(int mask);
    void PlaceFormatInfo(int mask);
    BOOL IsDark(int x, int y) const { return (m_matrix[x][y] & (kFunctionDark | kMasked)) != 0; }
    int PenaltyRuns(BOOL bRows) const;
    int PenaltyFinderLike(BOOL bRows) const;
    int PenaltyBlocks() const;
    int PenaltyBalance() const;

    int m_nLevel = 0;
    int m_nVersion = 0;
    int m_nMask = -1;
    int m_nSize = 0;
    BYTE m_matrix[kMaxSize][kMaxSize] = {};
    int m_nBitCount = 0;
    BYTE m_data[kMaxDataCodewords] = {};
    int m_nSegments = 0;
    BYTE m_segMode[kMaxInput] = {};
    int m_segLength[kMaxInput] = {};
    int m_nTotalCodewords = 0;
    BYTE m_codewords[kMaxCodewords] = {};
    BYTE m_work[kMaxBlockCodewords] = {};
    Error m_error = ErrorNone;
};
