// The encoder's tables: codeword counts and error-correction blocks per version and level, alignment
// pattern positions, character-count lengths, GF(256) and the BCH codes of format and version.
#include "QREncoder.h"

namespace {

// Error-correction codewords per block, by level (L, M, Q, H) and version 1-40.
constexpr BYTE kEccPerBlock[4][40] = {
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

// Error-correction blocks, by level and version.
constexpr BYTE kBlockCount[4][40] = {
    {1, 1, 1, 1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Character-count-indicator lengths by mode, for versions 1-9, 10-26 and 27-40.
constexpr BYTE kCountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

struct GaloisField {
    BYTE exp[256] = {};
    int log[256] = {};
    constexpr GaloisField() {
        int v = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<BYTE>(v);
            log[v] = i;
            v <<= 1;
            if (v & 0x100)
                v ^= 0x11D; // x^8 + x^4 + x^3 + x^2 + 1
        }
        exp[255] = exp[0];
    }
};
constexpr GaloisField kField;

// Remainder of value << shift divided by the generator (of degree shift), appended to the value.
constexpr unsigned Bch(unsigned value, unsigned generator, int shift) {
    unsigned r = value << shift;
    for (int bit = 31; bit >= shift; --bit) {
        if (r & (1u << bit))
            r ^= generator << (bit - shift);
    }
    return (value << shift) | r;
}

} // namespace

int CQREncoder::TotalCodewords(int version) {
    // Modules left for codewords once the function patterns are placed.
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int n = version / 7 + 2;
        modules -= (25 * n - 10) * n - 55;
        if (version >= 7)
            modules -= 36;
    }
    return modules / 8;
}

int CQREncoder::DataCodewords(int version, int level) {
    return TotalCodewords(version) - kEccPerBlock[level][version - 1] * kBlockCount[level][version - 1];
}

CQREncoder::BlockLayout CQREncoder::Blocks(int version, int level) {
    const int blocks = kBlockCount[level][version - 1];
    const int ecc = kEccPerBlock[level][version - 1];
    const int total = TotalCodewords(version);
    BlockLayout b;
    b.count2 = total % blocks;
    b.count1 = blocks - b.count2;
    b.total1 = total / blocks;
    b.data1 = b.total1 - ecc;
    b.total2 = b.count2 ? b.total1 + 1 : 0;
    b.data2 = b.count2 ? b.data1 + 1 : 0;
    return b;
}

int CQREncoder::AlignmentCoords(int version, int out[7]) {
    if (version < 2)
        return 0;
    const int n = version / 7 + 2;
    // Evenly spaced back from the last, on even coordinates; version 32 is the one exception.
    const int step = version == 32 ? 26 : (version * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
    const int last = version * 4 + 10;
    for (int i = 0; i < n - 1; ++i)
        out[n - 2 - i] = last - i * step;
    return n - 1;
}

int CQREncoder::GroupOf(int version) {
    return version <= 9 ? 0 : (version <= 26 ? 1 : 2);
}

int CQREncoder::GroupFirstVersion(int group) {
    return group == 0 ? 1 : (group == 1 ? 10 : 27);
}

int CQREncoder::GroupLastVersion(int group) {
    return group == 0 ? 9 : (group == 1 ? 26 : 40);
}

int CQREncoder::CountBits(int mode, int version) {
    return kCountBits[mode][GroupOf(version)];
}

int CQREncoder::AlphanumericValue(BYTE c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    static const char kSymbols[] = " $%*+-./:";
    for (int i = 0; kSymbols[i]; ++i) {
        if (kSymbols[i] == c)
            return 36 + i;
    }
    return -1;
}

BYTE CQREncoder::Exp(int i) {
    return kField.exp[i % 255];
}

int CQREncoder::Log(BYTE v) {
    return kField.log[v];
}

unsigned CQREncoder::FormatBits(int level, int mask) {
    static constexpr unsigned kLevelBits[4] = {1, 0, 3, 2};
    return Bch((kLevelBits[level] << 3) | static_cast<unsigned>(mask), 0x537, 10) ^ 0x5412;
}

unsigned CQREncoder::VersionBits(int version) {
    return Bch(static_cast<unsigned>(version), 0x1F25, 12);
}

void CQREncoder::ReedSolomon(const BYTE* pData, int nData, int ecc, BYTE* pEcc) {
    // Generator exponents: the product of (x - a^i) for i below ecc, leading coefficient first.
    int gen[kMaxBlockCodewords] = {};
    BYTE poly[kMaxBlockCodewords] = {1};
    for (int i = 0; i < ecc; ++i) {
        for (int j = i + 1; j > 0; --j) {
            const BYTE term = poly[j - 1] ? Exp(Log(poly[j - 1]) + i) : 0;
            poly[j] ^= term;
        }
    }
    for (int j = 0; j <= ecc; ++j)
        gen[j] = Log(poly[j]);
    // The division register.
    for (int j = 0; j < ecc; ++j)
        pEcc[j] = 0;
    for (int k = 0; k < nData; ++k) {
        const BYTE lead = pData[k] ^ pEcc[0];
        for (int j = 0; j < ecc - 1; ++j)
            pEcc[j] = pEcc[j + 1];
        pEcc[ecc - 1] = 0;
        if (lead == 0)
            continue;
        for (int j = 0; j < ecc; ++j)
            pEcc[j] ^= Exp(gen[j + 1] + Log(lead));
    }
}

BOOL CQREncoder::IsKanjiPair(BYTE a, BYTE b) {
    if (!((a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEB)) || b < 0x40)
        return FALSE;
    if (a == 0x9F && b > 0xFC)
        return FALSE;
    if (a == 0xEB && b >= 0xC0)
        return FALSE;
    return TRUE;
}

int CQREncoder::KanjiValue(BYTE a, BYTE b) {
    int c = a * 256 + b;
    c -= (c >= 0x8140 && c <= 0x9FFC) ? 0x8140 : 0xC140;
    return (c & 0xFF) + (c >> 8) * 0xC0;
}
