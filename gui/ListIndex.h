// How a list files its rows: the index letters of the first characters of a text, the 32-bit key
// rows are sorted by, how many rows have each letter at each position (what the letter pad offers),
// and how a typed word matches an index text.
#pragma once

#include "base/WideString.h"
#include "windows.h"

class CListIndex {
public:
    static constexpr int kPositions = 6;
    static constexpr int kGroups = 27; // 'A' .. 'Z', then every other unit
    static constexpr int kOtherGroup = 26;
    static constexpr DWORD kPinnedBit = 0x80000000u;

    // How well an index text answers a typed word, best last.
    enum Match { MATCH_NONE, MATCH_CONTAINS, MATCH_BEGINS, MATCH_EQUALS };

    // Index text and key of a text. Spaces among its first six characters give no letter; a
    // character without an index letter gives 0xFFFF. A null text gives an empty index and key 0.
    static void Build(const WCHAR* text, BOOL bPinLast, CWideString& indexText, DWORD& key);
    // 0 .. 25 for 'A' .. 'Z', kOtherGroup for anything else.
    static int GroupOf(WCHAR unit);
    // The first six characters of a word, upper-cased (ASCII), into out[kPositions + 1].
    static void NormaliseWord(const WCHAR* word, WCHAR* out);
    // word as NormaliseWord leaves it.
    static Match MatchWord(const CWideString& indexText, const WCHAR* word);

    void Add(const CWideString& indexText);
    void Remove(const CWideString& indexText);
    void Clear();
    int GetCount(int position, int group) const;

private:
    int m_counts[kPositions][kGroups] = {};
};
