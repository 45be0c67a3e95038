/*
 * Turns a row's text into index letters and a sort key, keeps letter counts by position, and ranks
 * typed words against an index text. The text that Build produces is what Add, Remove and
 * MatchWord work on. The counts stay true as long as a row is removed with the same index text it
 * was added with, so that text has to be kept until then.
 */
#include "ListIndex.h"

#include "base/IndexLetter.h"

namespace {

const WCHAR* TextOf(const CWideString& s) {
    return s.GetBuffer() ? s.GetBuffer() : u"";
}

// An index letter is a signed byte; the index text keeps it sign-extended to 16 bits.
WCHAR UnitOf(signed char letter) {
    return static_cast<WCHAR>(static_cast<int16_t>(letter));
}

} // namespace

void CListIndex::Build(const WCHAR* text, BOOL bPinLast, CWideString& indexText, DWORD& key) {
    WCHAR units[kPositions + 1] = {};
    int n = 0;
    unsigned short firstCode = 0;
    // Spaces use up scan positions: with two among the first six characters, at most four letters
    // result.
    for (int i = 0; text && i < kPositions && text[i]; ++i) {
        if (text[i] == u' ')
            continue;
        unsigned short code = 0;
        signed char letter = static_cast<signed char>(GetIndexLetter(text[i], &code));
        // A zero unit would end the index text early, so a character without a letter is stored as
        // -1.
        if (letter == 0)
            letter = -1;
        if (n == 0)
            firstCode = code;
        units[n++] = UnitOf(letter);
    }
    indexText.SetText(n ? units : nullptr);
    // Two's-complement sums in unsigned arithmetic: a negative letter wraps as the unit expects.
    uint32_t first = n > 0 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(units[0]))) : 0;
    uint32_t second = n > 1 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(units[1]))) : 0;
    // First letter in the top byte, its code in the middle, second letter at the bottom: 'A', code
    // 0 and 'B' give 0x41000042. A second letter of -1 borrows instead, giving 0x40FFFFFF.
    key = (first << 24) + (static_cast<uint32_t>(firstCode) << 8) + second;
    if (bPinLast)
        key |= kPinnedBit;
}

int CListIndex::GroupOf(WCHAR unit) {
    return unit >= u'A' && unit <= u'Z' ? unit - u'A' : kOtherGroup;
}

void CListIndex::NormaliseWord(const WCHAR* word, WCHAR* out) {
    int n = 0;
    for (; word && n < kPositions && word[n]; ++n)
        out[n] = word[n] >= u'a' && word[n] <= u'z' ? static_cast<WCHAR>(word[n] - u'a' + u'A') : word[n];
    out[n] = 0;
}

CListIndex::Match CListIndex::MatchWord(const CWideString& indexText, const WCHAR* word) {
    const WCHAR* text = TextOf(indexText);
    // Equality ignores case, while the two weaker tests respect it. An empty word equals an empty
    // text and begins any other.
    if (_wcsicmp(text, word) == 0)
        return MATCH_EQUALS;
    size_t length = wcslen(word);
    if (wcsncmp(text, word, length) == 0)
        return MATCH_BEGINS;
    return wcsstr(text, word) ? MATCH_CONTAINS : MATCH_NONE;
}

void CListIndex::Add(const CWideString& indexText) {
    for (int p = 0; p < indexText.GetLength() && p < kPositions; ++p)
        ++m_counts[p][GroupOf(indexText.GetBuffer()[p])];
}

void CListIndex::Remove(const CWideString& indexText) {
    for (int p = 0; p < indexText.GetLength() && p < kPositions; ++p) {
        int& count = m_counts[p][GroupOf(indexText.GetBuffer()[p])];
        // The count stops at zero, so an unmatched removal cannot make it negative.
        if (count > 0)
            --count;
    }
}

void CListIndex::Clear() {
    for (auto& row : m_counts)
        for (int& count : row)
            count = 0;
}

int CListIndex::GetCount(int position, int group) const {
    if (position < 0 || position >= kPositions || group < 0 || group >= kGroups)
        return 0;
    return m_counts[position][group];
}
