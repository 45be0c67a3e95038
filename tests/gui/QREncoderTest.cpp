// The QR Code encoder: its tables, its Reed-Solomon codewords, segmentation and version choice, and its
// symbols read back by an independent decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gui/QREncoder.h"
#include "QRReadBack.h"

namespace {

using guitest::Repeat;

// Checks the encoder from the inside out: static tables and Reed-Solomon blocks against known
// values, then codewords, segments, version and mask of whole symbols, and finally the text a
// separate decoder reads from them. EncodeText feeds a CQREncoder, and ReadBack paints the
// finished symbol as a grey picture and decodes it. Encode has to succeed before the codewords,
// segments or picture are used, which is why those tests assert it first. Encoders are local to a
// test or a loop round, so no result carries over to the next case.
const BYTE* Bytes(const std::string& s) {
    return reinterpret_cast<const BYTE*>(s.data());
}

// The defaults ask for level L, the smallest version that holds the text (0) and the mask with the
// least penalty (-1).
BOOL EncodeText(CQREncoder& qr, const std::string& text, int level = CQREncoder::LevelL, int version = 0,
                BOOL bAllowLarger = TRUE, int mask = -1) {
    // The size goes along explicitly, so the text need not end at a zero byte. For an empty string
    // it is 0, and the encoder then finds nothing in the terminated data either.
    return qr.Encode(level, version, bAllowLarger, mask, Bytes(text), static_cast<int>(text.size()));
}

// In binary mode the decoder returns the coded bytes unchanged, which suits texts that are not
// UTF-8. Without it, Kanji come back as UTF-8.
std::string ReadBack(const CQREncoder& qr, bool bBinary = true) {
    int side = 0;
    // This call also sets side, so it must come before the decoder is given the dimensions.
    const std::vector<unsigned char> grey = guitest::SymbolPicture(qr, 4, &side);
    return guitest::ReadQRCode(grey, side, side, bBinary);
}

TEST(QREncoderTables, CodewordCountsAndBlocks) {
    struct Case {
        int version, level, total, data;
        CQREncoder::BlockLayout blocks;
    };
    // A layout gives count, total and data codewords for the first group of blocks, then for the
    // second. For 5-Q, 2 * 33 + 2 * 34 = 134 codewords, of which 2 * 15 + 2 * 16 = 62 are data.
    // Blocks of both groups carry the same number of error correction codewords, here 18; those of
    // the second group hold one data codeword more.
    const Case cases[] = {
        {1, CQREncoder::LevelL, 26, 19, {1, 26, 19, 0, 0, 0}},
        {1, CQREncoder::LevelM, 26, 16, {1, 26, 16, 0, 0, 0}},
        {1, CQREncoder::LevelQ, 26, 13, {1, 26, 13, 0, 0, 0}},
        {1, CQREncoder::LevelH, 26, 9, {1, 26, 9, 0, 0, 0}},
        {5, CQREncoder::LevelQ, 134, 62, {2, 33, 15, 2, 34, 16}},
        {10, CQREncoder::LevelM, 346, 216, {4, 69, 43, 1, 70, 44}},
        {40, CQREncoder::LevelL, 3706, 2956, {19, 148, 118, 6, 149, 119}},
        {40, CQREncoder::LevelH, 3706, 1276, {20, 45, 15, 61, 46, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << c.level);
        EXPECT_EQ(CQREncoder::TotalCodewords(c.version), c.total);
        EXPECT_EQ(CQREncoder::DataCodewords(c.version, c.level), c.data);
        const CQREncoder::BlockLayout b = CQREncoder::Blocks(c.version, c.level);
        EXPECT_EQ(b.count1, c.blocks.count1);
        EXPECT_EQ(b.total1, c.blocks.total1);
        EXPECT_EQ(b.data1, c.blocks.data1);
        EXPECT_EQ(b.count2, c.blocks.count2);
        EXPECT_EQ(b.total2, c.blocks.total2);
        EXPECT_EQ(b.data2, c.blocks.data2);
    }
}

TEST(QREncoderTables, AlignmentCoordinates) {
    struct Case {
        int version;
        std::vector<int> coords;
    };
    // The coordinate 6, which the standard lists first from version 2 on, is left out of the
    // results: version 7 gives 22 and 38. The distance from 6 to the next value can differ from
    // the later steps, as in version 36 with 18 and then 26.
    const Case cases[] = {
        {1, {}},
        {2, {18}},
        {7, {22, 38}},
        {14, {26, 46, 66}},
        {32, {34, 60, 86, 112, 138}},
        {36, {24, 50, 76, 102, 128, 154}},
        {40, {30, 58, 86, 114, 142, 170}},
    };
    for (const Case& c : cases) {
        // The array has a spare place, as version 40 fills six. For version 1 the count is 0 and
        // the comparison is with an empty list.
        int out[7] = {};
        const int n = CQREncoder::AlignmentCoords(c.version, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.coords) << "version " << c.version;
    }
}

TEST(QREncoderTables, FormatAndVersionBits) {
    struct Case {
        int level, mask;
        unsigned bits;
    };
    // The five data bits are two for the level and three for the mask, followed by ten check bits,
    // and the whole is XORed with 0x5412. Level M has the bits 00, so with mask 0 everything
    // before the XOR is zero and 0x5412 itself remains. Level L has 01: 0x77C4 XOR 0x5412 is
    // 0x23D6, whose top five bits are 01000.
    const Case cases[] = {
        {CQREncoder::LevelL, 0, 0x77C4}, {CQREncoder::LevelL, 7, 0x6976}, {CQREncoder::LevelM, 0, 0x5412},
        {CQREncoder::LevelM, 5, 0x40CE}, {CQREncoder::LevelQ, 0, 0x355F}, {CQREncoder::LevelH, 0, 0x1689},
        {CQREncoder::LevelH, 7, 0x083B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQREncoder::FormatBits(c.level, c.mask), c.bits) << c.level << "/" << c.mask;
    // The version stands above twelve check bits: 7 gives 0x7000 plus 0xC94. Symbols below version
    // 7 carry no such field, so the cases start there.
    EXPECT_EQ(CQREncoder::VersionBits(7), 0x07C94u);
    EXPECT_EQ(CQREncoder::VersionBits(8), 0x085BCu);
    EXPECT_EQ(CQREncoder::VersionBits(40), 0x28C69u);
}

TEST(QREncoderTables, AlphanumericAndKanjiValues) {
    // Characters outside the 45 of this mode give -1, lower case and the zero byte among them; 0
    // cannot serve as that sign because it is the value of '0'.
    const std::pair<char, int> alnum[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'Z', 35}, {' ', 36}, {'$', 37},
                                          {'%', 38}, {'*', 39}, {'+', 40}, {'-', 41}, {'.', 42}, {'/', 43},
                                          {':', 44}, {'a', -1}, {'#', -1}, {'\0', -1}};
    for (const auto& [c, value] : alnum)
        EXPECT_EQ(CQREncoder::AlphanumericValue(static_cast<BYTE>(c)), value) << c;
    struct Kanji {
        BYTE a, b;
        BOOL bKanji;
        int value;
    };
    // From 0x8140 to 0x9FFC, 0x8140 is subtracted, and from 0xE040 to 0xEBBF, 0xC140. The high
    // byte of the difference is then multiplied by 0xC0 and the low byte added: 0x935F leaves
    // 0x121F, and 0x12 * 0xC0 + 0x1F = 0xD9F. The last pair, 0xEBBF, gives 0x1FFF, which just
    // fills the 13 bits of a character. The FALSE cases lie next to the ends of these ranges.
    const Kanji kanji[] = {
        {0x93, 0x5F, TRUE, 0xD9F},  {0xE4, 0xAA, TRUE, 0x1AAA}, {0x81, 0x40, TRUE, 0},
        {0x9F, 0xFC, TRUE, 0x173C}, {0x9F, 0xFD, FALSE, 0},     {0xEB, 0xBF, TRUE, 0x1FFF},
        {0xEB, 0xC0, FALSE, 0},     {0x81, 0x3F, FALSE, 0},     {0x80, 0x40, FALSE, 0},
        {0xA0, 0x40, FALSE, 0},     {0xEC, 0x40, FALSE, 0},
    };
    for (const Kanji& k : kanji) {
        SCOPED_TRACE(testing::Message() << std::hex << int(k.a) << " " << int(k.b));
        EXPECT_EQ(CQREncoder::IsKanjiPair(k.a, k.b), k.bKanji);
        // The value is asked for only when the pair is valid, since the formula has no meaning for
        // other bytes.
        if (k.bKanji) {
            EXPECT_EQ(CQREncoder::KanjiValue(k.a, k.b), k.value);
        }
    }
}

TEST(QREncoderReedSolomon, KnownBlocks) {
    struct Case {
        std::vector<BYTE> data, ecc;
    };
    const Case cases[] = {
        // "01234567" at 1-M.
        {{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11},
         {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}},
        // "HELLO WORLD" at 1-Q.
        {{32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236},
         {168, 72, 22, 82, 217, 54, 156, 0, 46, 15, 180, 122, 16}},
    };
    for (const Case& c : cases) {
        // The expected block sets the number of codewords to compute: 26 - 16 = 10 for 1-M and 26
        // - 13 = 13 for 1-Q.
        std::vector<BYTE> ecc(c.ecc.size());
        CQREncoder::ReedSolomon(c.data.data(), static_cast<int>(c.data.size()), static_cast<int>(ecc.size()),
                                ecc.data());
        EXPECT_EQ(ecc, c.ecc);
    }
}

TEST(QREncoderBitStream, KnownSymbolsCodewords) {
    struct Case {
        std::string text;
        int level;
        std::vector<BYTE> codewords;
    };
    // "01234567" codes as mode 0001, a 10-bit count of 8, then 012, 345 and 67 in 10, 10 and 7
    // bits: 41 in all. Four terminator bits and three zeros make six bytes, 0x10 to 0x80, and 0xEC
    // and 0x11 alternate until the 16 data codewords are full.
    const Case cases[] = {
        {"01234567", CQREncoder::LevelM, {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                          0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24,
                                          0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}},
        {"HELLO WORLD", CQREncoder::LevelQ, {32,  91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17,  236,
                                             168, 72, 22, 82,  217, 54,  156, 0,  46, 15, 180, 122, 16}},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        ASSERT_TRUE(EncodeText(qr, c.text, c.level));
        EXPECT_EQ(qr.GetVersion(), 1);
        // Version 1 has a single block, so interleaving changes nothing and the error correction
        // simply follows the data.
        EXPECT_EQ(std::vector<BYTE>(qr.GetCodewords(), qr.GetCodewords() + qr.GetTotalCodewords()),
                  c.codewords)
            << c.text;
    }
}

TEST(QREncoderBitStream, InterleavesBlocksOfBothGroups) {
    // 5-Q: two blocks of 15 data codewords, then two of 16. Data codeword k of block b is known from the
    // bit stream, so the interleaved order can be checked against it.
    CQREncoder qr;
    // Larger versions are forbidden, because the block starts below hold for 5-Q alone.
    ASSERT_TRUE(EncodeText(qr, Repeat("interleave", 50), CQREncoder::LevelQ, 5, FALSE));
    const BYTE* data = qr.GetDataCodewords();
    // Blocks of 15, 15, 16 and 16 codewords begin at the running sums 0, 15, 30 and 46.
    const int starts[4] = {0, 15, 30, 46};
    std::vector<BYTE> expected;
    for (int k = 0; k < 16; ++k) {
        for (int b = 0; b < 4; ++b) {
            // In the last round, k = 15, the two short blocks have run out and only the long ones
            // add a codeword, which brings the total to 62.
            if (k < (b < 2 ? 15 : 16))
                expected.push_back(data[starts[b] + k]);
        }
    }
    EXPECT_EQ(std::vector<BYTE>(qr.GetCodewords(), qr.GetCodewords() + 62), expected);
    BYTE ecc[18];
    CQREncoder::ReedSolomon(data + 46, 16, 18, ecc);
    // Error correction is interleaved over four blocks of equal length, so the last block owns
    // every fourth place from 62 + 3. For j = 17 that is 133, the last of 134 codewords.
    for (int j = 0; j < 18; ++j)
        EXPECT_EQ(qr.GetCodewords()[62 + j * 4 + 3], ecc[j]) << j;
}

TEST(QREncoderBitStream, Segmentation) {
    struct Case {
        std::string text;
        std::vector<std::pair<int, int>> segments; // mode, length
        int bits;                                  // before the terminator; 0 when not checked
    };
    using Q = CQREncoder;
    // A switch of mode pays only if it saves more than its header costs. For "0123456789ABCDEFG",
    // ten digits take 4 + 10 + 34 = 48 bits and seven letters 4 + 9 + 39 = 52, together 100, where
    // one alphanumeric segment would take 107. In "A1B2" the digits are too few, and one segment
    // of 4 + 9 + 22 = 35 bits remains. Kanji lengths count bytes, so two characters give 4.
    const Case cases[] = {
        {"123456789", {{Q::ModeNumeric, 9}}, 44},
        {"A1", {{Q::ModeAlphanumeric, 2}}, 24},
        {"HELLO WORLD", {{Q::ModeAlphanumeric, 11}}, 74},
        {"hello", {{Q::ModeByte, 5}}, 52},
        {"0123456789ABCDEFG", {{Q::ModeNumeric, 10}, {Q::ModeAlphanumeric, 7}}, 100},
        {"a1", {{Q::ModeByte, 2}}, 28},
        {"1A", {{Q::ModeAlphanumeric, 2}}, 24},
        {"A1B", {{Q::ModeAlphanumeric, 3}}, 30},
        {"A1B2", {{Q::ModeAlphanumeric, 4}}, 35},
        {"abc1A", {{Q::ModeByte, 5}}, 52},
        // The alphanumeric character goes to the byte segment in front, or behind.
        {"abA123456", {{Q::ModeByte, 3}, {Q::ModeNumeric, 6}}, 70},
        {"123456Aab", {{Q::ModeNumeric, 6}, {Q::ModeByte, 3}}, 70},
        {"abc0123456789012345678901234567890def",
         {{Q::ModeByte, 3}, {Q::ModeNumeric, 31}, {Q::ModeByte, 3}},
         0},
        {"\x93\xFA\x96\x7B", {{Q::ModeKanji, 4}}, 38},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        ASSERT_TRUE(EncodeText(qr, c.text)) << c.text;
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < qr.GetSegmentCount(); ++i)
            got.emplace_back(qr.GetSegmentMode(i), qr.GetSegmentLength(i));
        EXPECT_EQ(got, c.segments) << c.text;
        if (c.bits) {
            // The terminator adds up to four bits.
            const int room = CQREncoder::DataCodewords(qr.GetVersion(), CQREncoder::LevelL) * 8 - c.bits;
            EXPECT_EQ(qr.GetBitCount(), c.bits + (room > 4 ? 4 : room)) << c.text;
        }
    }
}

TEST(QREncoderVersion, SmallestVersionThatHolds) {
    struct Case {
        std::string text;
        int level, version;
    };
    // Neighbouring lengths mark the limits. At 1-L, 17 bytes take 4 + 8 + 136 = 148 of 152 bits,
    // while 18 would take 156 and move to version 2. At 1-H, 7 bytes take 68 of 72 bits.
    const Case cases[] = {
        {"123456789", CQREncoder::LevelL, 1},        {Repeat("a", 17), CQREncoder::LevelL, 1},
        {Repeat("a", 18), CQREncoder::LevelL, 2},    {Repeat("a", 100), CQREncoder::LevelL, 5},
        {Repeat("a", 230), CQREncoder::LevelL, 9},   {Repeat("a", 1000), CQREncoder::LevelL, 22},
        {Repeat("a", 2953), CQREncoder::LevelL, 40}, {Repeat("1", 7089), CQREncoder::LevelL, 40},
        {Repeat("A", 4296), CQREncoder::LevelL, 40}, {Repeat("a", 1273), CQREncoder::LevelH, 40},
        {Repeat("a", 14), CQREncoder::LevelM, 1},    {Repeat("a", 15), CQREncoder::LevelM, 2},
        {Repeat("a", 7), CQREncoder::LevelH, 1},     {Repeat("a", 8), CQREncoder::LevelH, 2},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        ASSERT_TRUE(EncodeText(qr, c.text, c.level)) << c.text.size();
        EXPECT_EQ(qr.GetVersion(), c.version) << c.text.size() << " at level " << c.level;
        // Version 1 has 21 modules a side and each version adds 4, up to 177 for version 40.
        EXPECT_EQ(qr.GetSize(), c.version * 4 + 17);
    }
}

TEST(QREncoderVersion, RefusesWhatCannotBeEncoded) {
    struct Case {
        std::string text;
        int level, version;
        BOOL bAllowLarger;
        int mask;
        CQREncoder::Error error;
    };
    // ErrorTooLong means that no version holds the text at that level, ErrorVersionTooSmall that
    // the requested one does not and a larger one was forbidden. The bad arguments lie just
    // outside the accepted ranges: levels 0 to 3, versions up to 40, masks -1 to 7.
    const Case cases[] = {
        {Repeat("a", 2954), CQREncoder::LevelL, 0, TRUE, -1, CQREncoder::ErrorTooLong},
        {Repeat("1", 7090), CQREncoder::LevelL, 0, TRUE, -1, CQREncoder::ErrorTooLong},
        {Repeat("A", 4297), CQREncoder::LevelL, 0, TRUE, -1, CQREncoder::ErrorTooLong},
        {Repeat("a", 1274), CQREncoder::LevelH, 0, TRUE, -1, CQREncoder::ErrorTooLong},
        {Repeat("a1", 9000), CQREncoder::LevelL, 0, TRUE, -1, CQREncoder::ErrorTooLong},
        {Repeat("a", 18), CQREncoder::LevelL, 1, FALSE, -1, CQREncoder::ErrorVersionTooSmall},
        {Repeat("a", 300), CQREncoder::LevelL, 10, FALSE, -1, CQREncoder::ErrorVersionTooSmall},
        {"", CQREncoder::LevelL, 0, TRUE, -1, CQREncoder::ErrorEmpty},
        {"x", 4, 0, TRUE, -1, CQREncoder::ErrorBadArgument},
        {"x", -1, 0, TRUE, -1, CQREncoder::ErrorBadArgument},
        {"x", CQREncoder::LevelL, 41, TRUE, -1, CQREncoder::ErrorBadArgument},
        {"x", CQREncoder::LevelL, 0, TRUE, 8, CQREncoder::ErrorBadArgument},
        {"x", CQREncoder::LevelL, 0, TRUE, -2, CQREncoder::ErrorBadArgument},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        EXPECT_FALSE(EncodeText(qr, c.text, c.level, c.version, c.bAllowLarger, c.mask)) << c.text.size();
        EXPECT_EQ(qr.GetError(), c.error) << c.text.size();
        // A size of 0 is how a caller such as the control can tell that there is no symbol to
        // draw.
        EXPECT_EQ(qr.GetSize(), 0);
    }
    CQREncoder qr;
    // A null text with length 0 counts as empty and is not a bad argument.
    EXPECT_FALSE(qr.Encode(CQREncoder::LevelL, 0, TRUE, -1, nullptr, 0));
    EXPECT_EQ(qr.GetError(), CQREncoder::ErrorEmpty);
}

TEST(QREncoderVersion, RequestedVersion) {
    struct Case {
        int length, requested;
        BOOL bAllowLarger;
        int version;
    };
    // The byte count has 8 bits up to version 9 and 16 from version 10, so a search that moves on
    // must lay out the bits anew. Starting at 9, 300 bytes need 4 + 16 + 2400 = 2420 bits, more
    // than the 2192 of version 10 and within the 2592 of version 11.
    const Case cases[] = {
        {17, 2, FALSE, 2},  {18, 1, TRUE, 2},   {5, 12, FALSE, 12},
        {5, 27, FALSE, 27}, {300, 9, TRUE, 11}, {300, 12, FALSE, 12},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        const std::string text = Repeat("request", static_cast<size_t>(c.length));
        ASSERT_TRUE(EncodeText(qr, text, CQREncoder::LevelL, c.requested, c.bAllowLarger));
        EXPECT_EQ(qr.GetVersion(), c.version);
        // The character counts must be those of the version used.
        EXPECT_EQ(ReadBack(qr), text) << c.length << " in " << c.requested;
    }
}

TEST(QREncoderMask, ChoosesLeastPenaltyAndLowerOnTie) {
    for (const std::string& text : std::vector<std::string>{
             "1", "HELLO WORLD", "https://example.invalid/device?id=12345", Repeat("mask choice ", 200)}) {
        CQREncoder chosen;
        ASSERT_TRUE(EncodeText(chosen, text));
        // The choice is checked from outside: the same text is encoded with each mask forced, and
        // Penalty of the finished symbol is compared with that of the mask the encoder picked.
        int penalties[8];
        for (int mask = 0; mask < 8; ++mask) {
            CQREncoder qr;
            ASSERT_TRUE(EncodeText(qr, text, CQREncoder::LevelL, 0, TRUE, mask));
            EXPECT_EQ(qr.GetMask(), mask);
            penalties[mask] = qr.Penalty();
        }
        const int m = chosen.GetMask();
        for (int mask = 0; mask < 8; ++mask) {
            // Masks below the chosen one must be strictly worse. If 2 and 5 shared the lowest
            // penalty, choosing 5 would fail here at mask 2, while 5 may equal a chosen 2.
            if (mask < m)
                EXPECT_GT(penalties[mask], penalties[m]) << text << " mask " << mask;
            else
                EXPECT_GE(penalties[mask], penalties[m]) << text << " mask " << mask;
        }
    }
}

TEST(QREncoderMask, EveryMaskReadsBack) {
    const std::string text = "Masked 0123456789 text";
    // Level and mask together make 32 different format fields, and a decoder that misreads one
    // cannot unmask the data.
    for (int level = CQREncoder::LevelL; level <= CQREncoder::LevelH; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            CQREncoder qr;
            ASSERT_TRUE(EncodeText(qr, text, level, 0, TRUE, mask));
            EXPECT_EQ(ReadBack(qr), text) << "level " << level << " mask " << mask;
        }
    }
}

TEST(QREncoderReadBack, TextsAtEveryLevel) {
    const std::string device = "Device ID: 4C2A-99F0-1B\nSystem: 6.0.1\nSoftware: 2.4.17\nMCU: 1.09\n"
                               "Hardware: C3";
    // The list mixes texts of one mode with texts that change mode, and short ones with ones long
    // enough for large versions with several blocks. All of them fit at level H too.
    const std::string texts[] = {
        "1",
        "01234567",
        "HELLO WORLD",
        "abc0123456789012345678901234567890def",
        "A1B2C3 mixed 0987654321 MODES: $%*+-./ end",
        device,
        Repeat(device + "\n", 1024),
        Repeat("0123456789", 1500),
        Repeat("LONG ALPHANUMERIC TEXT ", 900),
    };
    for (int level = CQREncoder::LevelL; level <= CQREncoder::LevelH; ++level) {
        for (const std::string& text : texts) {
            CQREncoder qr;
            ASSERT_TRUE(EncodeText(qr, text, level)) << text.size();
            EXPECT_EQ(ReadBack(qr), text)
                << "level " << level << " version " << qr.GetVersion() << ": " << text.substr(0, 40);
        }
    }
}

// Runs of digits, alphanumeric characters, other bytes and Kanji pairs of random lengths: every join of
// neighbouring segments must still code the same bytes.
TEST(QREncoderReadBack, RandomMixedModeTexts) {
    const std::string digits = "0123456789";
    const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // The digits are missing from this set, so a digit comes only from a numeric run. The high
    // bytes in the next set are no lead bytes of a Kanji pair, so they cannot join with the byte
    // that follows.
    const std::string other = "abcdefghijklmnopqrstuvwxyz#!?\xA1\xB5\xDF";
    const std::string kanji[] = {"\x93\xFA", "\x96\x7B", "\x88\x9F", "\xE4\xAA", "\x81\x40"};
    // The fixed seed makes every run test the same texts, so the round number in a message is
    // enough to find a failing one again.
    std::mt19937 random(20261221);
    // The standard fixes the numbers mt19937 yields but not those of its distributions, so a plain
    // remainder keeps the texts the same on every library. The result is 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int runs = 1 + pick(12);
        for (int r = 0; r < runs; ++r) {
            // Digit runs may reach 40, long enough to be worth a numeric segment, as well as too
            // short for one. Twelve of them give at most 480 bytes, which fits at any level.
            const int mode = pick(4), length = 1 + pick(mode == 0 ? 40 : 12);
            for (int k = 0; k < length; ++k) {
                if (mode == 0)
                    text += digits[static_cast<size_t>(pick(10))];
                else if (mode == 1)
                    text += alnum[static_cast<size_t>(pick(static_cast<int>(alnum.size())))];
                else if (mode == 2)
                    text += other[static_cast<size_t>(pick(static_cast<int>(other.size())))];
                else
                    text += kanji[pick(5)];
            }
        }
        const int level = pick(4);
        CQREncoder qr;
        ASSERT_TRUE(EncodeText(qr, text, level));
        EXPECT_EQ(ReadBack(qr), text) << "round " << round << " level " << level;
    }
}

TEST(QREncoderReadBack, LargestSymbolsAndKanji) {
    struct Case {
        std::string text;
        int version;
    };
    // Both full cases use all 23648 data bits of 40-L. The 2953 bytes take 4 + 16 + 23624 = 23644,
    // which leaves just the terminator's four bits; the 7089 digits take 4 + 14 + 23630 = 23648,
    // so there is no terminator at all.
    const Case cases[] = {
        {Repeat("abcdefghijklmnopqrstuvwxyz", 2953), 40},
        {Repeat("0123456789", 7089), 40},
        // One segment per byte before joining: more than the input's mode changes of any real text.
        {Repeat("A1", 4000), 0},
    };
    for (const Case& c : cases) {
        CQREncoder qr;
        ASSERT_TRUE(EncodeText(qr, c.text));
        // Version 0 marks the case where only the read-back matters.
        if (c.version) {
            EXPECT_EQ(qr.GetVersion(), c.version);
        }
        EXPECT_EQ(ReadBack(qr), c.text);
    }
    // Shift JIS text goes in Kanji mode; the decoder gives it back as UTF-8.
    CQREncoder qr;
    ASSERT_TRUE(EncodeText(qr, "\x93\xFA\x96\x7B ID 42"));
    // Two characters in four Shift JIS bytes return as six UTF-8 bytes, so here the result differs
    // from the input by design.
    EXPECT_EQ(ReadBack(qr, false), "\xE6\x97\xA5\xE6\x9C\xAC ID 42");
}

} // namespace
