/*
 * Builds up a station record from RDS groups and turns its raw text into what is displayed.
 * RdsParse checks the error bits, then lets the group type choose which fields to fill; each group
 * carries only a piece of a name or text, so the caller must pass the same record again for the
 * pieces to add up. PSText and RTText convert the collected bytes, and CRdsPSRepeat holds a name
 * back until it has repeated.
 */
#include "RdsGroupCodec.h"

#include <cstring>

#include "base/TextEncoding.h"
#include "windebug.h"

namespace {

constexpr int kBlockA = 0, kBlockB = 1, kBlockC = 2, kBlockD = 3;

const WCHAR* const kPTYNames[32] = {
    u"None",          u"News",           u"Current Affairs", u"Information",     u"Sport",
    u"Education",     u"Drama",          u"Culture",         u"Science",         u"Varied",
    u"Pop Music",     u"Rock Music",     u"Easy Music",      u"Light Classical", u"Serious Classical",
    u"Other Music",   u"Weather",        u"Finance",         u"Children",        u"Social Affairs",
    u"Religion",      u"Phone In",       u"Travel",          u"Leisure",         u"Jazz Music",
    u"Country Music", u"National Music", u"Oldies Music",    u"Folk Music",      u"Documentary",
    u"Alarm Test",    u"Alarm",
};

// Bytes that would fall beyond size are dropped, so a segment address cannot write outside the
// field.
void PutBytes(BYTE* text, size_t size, size_t at, const BYTE* bytes, size_t n) {
    for (size_t i = 0; i < n && at + i < size; ++i)
        text[at + i] = bytes[i];
}

} // namespace

WORD CRdsGroupCodec::Block(const BYTE* pBlocks, int iBlock) {
    return static_cast<WORD>(pBlocks[2 * iBlock] << 8 | pBlocks[2 * iBlock + 1]);
}

bool CRdsGroupCodec::BlockGood(const BYTE* pBlocks, int iBlock) {
    const WORD errors = Block(pBlocks, 4);
    // Block 4 is the error word. Block A is shifted by 14 and block D by 8, which brings the
    // block's own bit pair to the bottom; any nonzero pair counts as bad.
    return ((errors >> (14 - 2 * iBlock)) & 3) == 0;
}

int CRdsGroupCodec::GroupType(const BYTE* pBlocks) {
    return Block(pBlocks, kBlockB) >> 11;
}

// 224..249 announce the list's length; 1..204 are channels, each taken once, 24 at most.
void CRdsGroupCodec::TakeAF(BYTE code, RdsAFBlock* pAF) {
    // The announcement sets only the count, 224 giving 0 and 249 giving 25; codes already taken
    // stay.
    if (code >= 224 && code <= 249) {
        pAF->byCount = static_cast<BYTE>(code - 224);
        return;
    }
    if (code < 1 || code > 204)
        return;
    // A count of 0 means no length is known yet, so codes are then taken up to the fixed limit.
    if (pAF->byCount != 0 && pAF->byFilled >= pAF->byCount)
        return;
    if (pAF->byFilled >= kRdsAFFilled)
        return;
    for (int i = 0; i < pAF->byFilled; ++i)
        if (pAF->codes[i] == code)
            return;
    pAF->codes[pAF->byFilled++] = code;
    NKDbgPrintfW(u"<%s>:: GET AF %d, total: %d, filed: %d \r\n", u"RdsParse", code, pAF->byCount,
                 pAF->byFilled);
}

int CRdsGroupCodec::RdsParse(DWORD dwFreq, const BYTE* pBlocks, RdsStationRecord* pRecord) {
    pRecord->dwFreq = dwFreq;
    if (!BlockGood(pBlocks, kBlockA))
        return 0;
    // Stored before block B is checked, so a group with only its first block good still identifies
    // the station.
    pRecord->wPI = Block(pBlocks, kBlockA);
    if (!BlockGood(pBlocks, kBlockB))
        return 0;
    // C and D are read before their error bits are looked at, so every use below must stay behind
    // goodC or goodD.
    const WORD b = Block(pBlocks, kBlockB), c = Block(pBlocks, kBlockC), d = Block(pBlocks, kBlockD);
    const bool goodC = BlockGood(pBlocks, kBlockC), goodD = BlockGood(pBlocks, kBlockD);
    const BYTE cBytes[2] = {static_cast<BYTE>(c >> 8), static_cast<BYTE>(c)};
    const BYTE dBytes[2] = {static_cast<BYTE>(d >> 8), static_cast<BYTE>(d)};
    switch (b >> 11) {
    case RDS_GROUP_0A:
    case RDS_GROUP_0B:
        pRecord->byTP = (b >> 10) & 1;
        pRecord->byPTY = (b >> 5) & 31;
        pRecord->byTA = (b >> 4) & 1;
        // The low two bits of B pick the pair of name characters: 0 to 3 write at 0, 2, 4 and 6.
        if (goodD)
            PutBytes(pRecord->ps, sizeof pRecord->ps, 2 * (b & 3), dBytes, 2);
        // Only version A carries AF codes in block C; version B repeats the PI there.
        if ((b >> 11) == RDS_GROUP_0A && goodC) {
            TakeAF(cBytes[0], &pRecord->af);
            TakeAF(cBytes[1], &pRecord->af);
        }
        break;
    case RDS_GROUP_2A:
        // Both blocks are needed: with one bad, the four characters already held stay. Address 15
        // writes at 60 to 63, the end of the text.
        if (goodC && goodD) {
            PutBytes(pRecord->rt, sizeof pRecord->rt, 4 * (b & 15), cBytes, 2);
            PutBytes(pRecord->rt, sizeof pRecord->rt, 4 * (b & 15) + 2, dBytes, 2);
        }
        break;
    // This version brings two characters a group, so its 16 addresses reach only the first 32
    // bytes.
    case RDS_GROUP_2B:
        if (goodD)
            PutBytes(pRecord->rt, sizeof pRecord->rt, 2 * (b & 15), dBytes, 2);
        break;
    default:
        break;
    }
    // Groups of other types also return 1, having set just the frequency and the PI.
    return 1;
}

const WCHAR* CRdsGroupCodec::GetPTYName(int iType) {
    if (iType >= 0 && iType < 32)
        return kPTYNames[iType];
    return iType == 255 ? u"All Type" : u"Unknown PTY";
}

void CRdsGroupCodec::PSText(const BYTE* pPS, BOOL bCyrillic, WCHAR* pText, size_t cch) {
    // Emptied before the size check, so the buffer must have room for one character even when cch
    // is too small.
    pText[0] = 0;
    if (!pPS[0] || cch < 9)
        return;
    char bytes[9] = {};
    std::memcpy(bytes, pPS, 8);
    WCHAR text[9] = {};
    AnsiToUnicode(bytes, sizeof bytes, text, 9, bCyrillic ? 1 : 0);
    size_t n = 0;
    while (n < 8 && text[n])
        ++n;
    // Stopping at one character leaves a single blank of an all-blank name, which the leading skip
    // then removes, giving an empty text.
    while (n > 1 && text[n - 1] == u' ')
        --n;
    text[n] = 0;
    size_t from = 0;
    while (from < 7 && from < n && text[from] == u' ')
        ++from;
    // The bound includes n so that the ending 0 is copied too. Two blanks, AB and four blanks give
    // n = 4 and from = 2, and three characters are copied: A, B and the 0.
    for (size_t i = 0; i + from <= n; ++i)
        pText[i] = text[from + i];
}

bool CRdsGroupCodec::RTText(const BYTE* pRT, BOOL bCyrillic, WCHAR* pText, size_t cch) {
    if (cch < 129)
        return false;
    // The extra byte keeps a 0 behind a text that fills all 64.
    char bytes[65] = {};
    std::memcpy(bytes, pRT, 64);
    WCHAR text[129] = {};
    AnsiToUnicode(bytes, sizeof bytes, text, 129, bCyrillic ? 1 : 0);
    size_t n = 0;
    while (n < 128 && text[n])
        ++n;
    if (n == 0)
        return false;
    if (n > 1) {
        for (size_t i = 0; i < n; ++i)
            if (text[i] == u'\r' || text[i] == u'\n')
                text[i] = u' ';
        // Here n may reach 0, so a text of several blanks comes out empty and still returns true.
        while (n > 0 && text[n - 1] == u' ')
            --n;
    }
    for (size_t i = 0; i < n; ++i)
        pText[i] = text[i];
    pText[n] = 0;
    return true;
}

bool CRdsPSRepeat::Take(const BYTE* pPS) {
    // An empty name is neither compared nor remembered, so it does not interrupt a run of equal
    // names.
    if (!pPS[0])
        return false;
    // The same name three times returns false, true, false; a different one in between starts
    // over.
    if (!m_bHaveLast || std::memcmp(m_last, pPS, sizeof m_last) != 0) {
        std::memcpy(m_last, pPS, sizeof m_last);
        m_bHaveLast = true;
        m_bArmed = true;
        return false;
    }
    if (!m_bArmed)
        return false;
    m_bArmed = false;
    return true;
}

void CRdsPSRepeat::Reset() {
    std::memset(m_last, 0, sizeof m_last);
    // Needed besides the zeroing: it makes the next name count as a change whatever its bytes.
    m_bHaveLast = false;
    m_bArmed = true;
}
