/*
 * Folds names for case-insensitive use, decoding UTF-16 into code points, mapping each one and
 * encoding the result again. Fold builds a key, while Compare folds both names as it goes without
 * building strings. ASCII letters go to upper case directly; the rest is looked up in the table.
 */
#include "velmora/CaseFold.h"

#include <algorithm>

#include "CaseFoldTable.h"

namespace velmora {
namespace {

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The code point at s[*at], advancing *at past it.
char32_t Next(std::u16string_view s, size_t* at) {
    char16_t u = s[(*at)++];
    // A proper pair becomes one code point: D801 DC28 gives 0x10000 + 0x400 + 0x28 = 0x10428. An
    // unpaired surrogate passes through as it is.
    if (IsHigh(u) && *at < s.size() && IsLow(s[*at]))
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[(*at)++] - 0xDC00);
    return u;
}

void Append(std::u16string* out, char32_t c) {
    if (c < 0x10000) {
        out->push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

} // namespace

char32_t CaseFold::Fold(char32_t c) {
    if (c < 0x80)
        return c >= U'a' && c <= U'z' ? c - 32 : c;
    const CaseFoldPair* end = kCaseFoldPairs + kCaseFoldPairCount;
    // The binary search relies on the table being ascending; a code point not found there folds to
    // itself.
    const CaseFoldPair* it = std::lower_bound(kCaseFoldPairs, end, c,
                                              [](const CaseFoldPair& p, char32_t v) { return p.from < v; });
    return it != end && it->from == c ? it->to : c;
}

std::u16string CaseFold::Fold(std::u16string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();)
        Append(&out, Fold(Next(name, &at)));
    return out;
}

int CaseFold::Compare(std::u16string_view a, std::u16string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = Fold(Next(a, &i)), y = Fold(Next(b, &j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One name is a prefix of the other here, and the shorter sorts first.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

int CaseFold::Version() {
    return kCaseFoldVersion;
}

} // namespace velmora
