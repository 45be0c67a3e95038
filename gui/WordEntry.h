// One line of the word table: a head character and the tails that continue it (head + tail is the
// whole word). Tails keep their order; an empty tail stays in the list.
#pragma once

#include "base/WideString.h"
#include "NodeList.h"

class WordEntry {
public:
    static constexpr int kMaxWordLength = 15;

    // Splits the comma-separated tail list of nLength characters.
    WordEntry(WCHAR chHead, const WCHAR* pTails, int nLength);
    ~WordEntry();
    WordEntry(const WordEntry&) = delete;
    WordEntry& operator=(const WordEntry&) = delete;

    WCHAR GetHead() const { return m_chHead; }
    int GetCount() const { return m_listWords.GetCount(); }
    // Null outside 0 .. count - 1.
    const CWideString* GetWord(int index) const;

private:
    void AddWord(const WCHAR* pText, int nLength);

    WCHAR m_chHead;
    CNodeList m_listWords;
};
