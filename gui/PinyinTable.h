// The candidate bar's tables in memory: the syllable table (keyed by first letter) and the word table
// (keyed by head character), parsed once from their "TXT" resources or from bytes.
#pragma once

#include "NodeList.h"
#include "PinyinEntry.h"
#include "WordEntry.h"

class CPinyinTable {
public:
    // Field limits of the reader; longer fields are cut to them.
    static constexpr int kMaxSyllable = 31;
    static constexpr int kMaxCharacters = 255;
    static constexpr int kMaxHead = 15;
    static constexpr int kMaxTailList = 511;

    CPinyinTable() = default;
    ~CPinyinTable();
    CPinyinTable(const CPinyinTable&) = delete;
    CPinyinTable& operator=(const CPinyinTable&) = delete;

    // From the program's resources 202 and 204; FALSE (list left empty) when one is missing.
    BOOL LoadPinyinTable();
    BOOL LoadWordTable();
    // From UTF-16LE text bytes, a byte-order mark first; lines end with CR LF. A table parsed
    // again replaces what it held.
    BOOL ParsePinyinTable(const BYTE* pBytes, DWORD cbSize);
    BOOL ParseWordTable(const BYTE* pBytes, DWORD cbSize);

    // The entry whose syllable is the whole pinyin; no prefix match, no splitting.
    const PinyinEntry* FindSyllable(const WCHAR* pPinyin) const;
    // The first line of the head character, or null.
    const WordEntry* FindWords(WCHAR chHead) const;

    int GetSyllableCount() const { return m_listSyllables.GetCount(); }
    int GetWordEntryCount() const { return m_listWords.GetCount(); }

private:
    void ClearSyllables();
    void ClearWords();

    CNodeList m_listSyllables;
    CNodeList m_listWords;
};
