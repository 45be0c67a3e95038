/*
 * Splits a comma-separated tail list into separately allocated strings, which the entry owns and
 * its destructor deletes.
 */
#include "WordEntry.h"

#include <algorithm>
#include <vector>

WordEntry::WordEntry(WCHAR chHead, const WCHAR* pTails, int nLength) : m_chHead(chHead) {
    int start = 0;
    // Running to i == nLength adds the last tail, which has no comma after it. "a,,b" gives "a",
    // "" and "b"; a length of 0 gives one empty word.
    for (int i = 0; i <= nLength; ++i) {
        if (i == nLength || pTails[i] == u',') {
            AddWord(pTails + start, i - start);
            start = i + 1;
        }
    }
}

WordEntry::~WordEntry() {
    for (const CNodeList::Node* node = m_listWords.GetHead(); node; node = node->pNext)
        delete static_cast<CWideString*>(node->pData);
}

const CWideString* WordEntry::GetWord(int index) const {
    const CNodeList::Node* node = m_listWords.GetHead();
    while (node && node->iIndex != index)
        node = node->pNext;
    return node ? static_cast<const CWideString*>(node->pData) : nullptr;
}

void WordEntry::AddWord(const WCHAR* pText, int nLength) {
    // Longer tails are cut to 15 characters without notice.
    int length = std::min(nLength, kMaxWordLength);
    std::vector<WCHAR> text(pText, pText + length);
    text.push_back(0);
    m_listWords.Add(new CWideString(text.data()), 0);
}
