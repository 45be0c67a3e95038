/*
 * Turns two UTF-16LE text tables into linked lists and answers lookups by walking them. The Load
 * methods copy a resource's bytes and hand them to the Parse methods, which empty the list, cut
 * the text into lines and fields, and add one heap entry a line under a one-character key. The
 * lists hold bare pointers, so the Clear methods delete the entries before dropping the nodes. An
 * entry returned by a Find method is therefore valid only until its table is parsed again or the
 * object is destroyed.
 */
#include "PinyinTable.h"

#include <algorithm>
#include <vector>

#include "PinyinTableResources.h"

namespace {

// A line's characters, read field by field; fields are separated by runs of blanks.
class LineReader {
public:
    LineReader(const WCHAR* pLine, int nLength) : m_pLine(pLine), m_nLength(nLength) {}

    // The next field up to a blank, cut to nMax characters.
    CWideString Field(int nMax) { return Take(nMax, true); }
    // Everything to the end of the line, after the blanks, cut to nMax characters.
    CWideString Rest(int nMax) { return Take(nMax, false); }

private:
    // Only the space character counts as a blank; a tab stays part of the field. At the end of the
    // line the result is an empty string.
    CWideString Take(int nMax, bool bStopAtBlank) {
        while (m_nPos < m_nLength && m_pLine[m_nPos] == u' ')
            ++m_nPos;
        int start = m_nPos;
        while (m_nPos < m_nLength && (!bStopAtBlank || m_pLine[m_nPos] != u' '))
            ++m_nPos;
        // m_nPos has already passed the whole field, so the part cut off does not turn up in the
        // next one: of a 40-character field with nMax 31, 31 are returned and reading goes on
        // after the 40th.
        std::vector<WCHAR> text(m_pLine + start, m_pLine + start + std::min(m_nPos - start, nMax));
        text.push_back(0);
        return CWideString(text.data());
    }

    const WCHAR* m_pLine;
    int m_nLength;
    int m_nPos = 0;
};

// Calls onLine for every line closed by CR LF, after the byte-order mark.
template <typename OnLine> BOOL ForEachLine(const BYTE* pBytes, DWORD cbSize, OnLine onLine) {
    // One UTF-16 unit needs two bytes; the check also makes text[0] below valid.
    if (!pBytes || cbSize < 2)
        return FALSE;
    std::vector<WCHAR> text(cbSize / 2);
    // The low byte comes first: 2D 4E becomes 0x4E2D. An odd last byte is ignored.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<WCHAR>(pBytes[2 * i] | (pBytes[2 * i + 1] << 8));
    int count = static_cast<int>(text.size());
    int pos = text[0] == 0xFEFF ? 1 : 0;
    while (pos < count) {
        int end = pos;
        // Both characters are needed to end a line; a lone CR or LF stays in its text.
        while (end + 1 < count && !(text[end] == u'\r' && text[end + 1] == u'\n'))
            ++end;
        // No CR LF was found up to the end, so the unclosed rest is dropped and the result is
        // still TRUE.
        if (end + 1 >= count)
            break;
        onLine(text.data() + pos, end - pos);
        pos = end + 2;
    }
    return TRUE;
}

BOOL LoadResourceBytes(int id, std::vector<BYTE>* pBytes) {
    // Has to come before FindResource, which can find the tables only once they are registered.
    EnsurePinyinTableResources();
    HRSRC info = FindResource(nullptr, MAKEINTRESOURCE(id), u"TXT");
    HGLOBAL data = info ? LoadResource(nullptr, info) : nullptr;
    DWORD size = info ? SizeofResource(nullptr, info) : 0;
    const auto* first = static_cast<const BYTE*>(data ? LockResource(data) : nullptr);
    if (!first || size == 0)
        return FALSE;
    pBytes->assign(first, first + size);
    return TRUE;
}

} // namespace

CPinyinTable::~CPinyinTable() {
    ClearSyllables();
    ClearWords();
}

void CPinyinTable::ClearSyllables() {
    for (const CNodeList::Node* node = m_listSyllables.GetHead(); node; node = node->pNext)
        delete static_cast<PinyinEntry*>(node->pData);
    m_listSyllables.RemoveAll();
}

void CPinyinTable::ClearWords() {
    for (const CNodeList::Node* node = m_listWords.GetHead(); node; node = node->pNext)
        delete static_cast<WordEntry*>(node->pData);
    m_listWords.RemoveAll();
}

BOOL CPinyinTable::LoadPinyinTable() {
    std::vector<BYTE> bytes;
    return LoadResourceBytes(kPinyinSyllableTableId, &bytes) &&
           ParsePinyinTable(bytes.data(), static_cast<DWORD>(bytes.size()));
}

BOOL CPinyinTable::LoadWordTable() {
    std::vector<BYTE> bytes;
    return LoadResourceBytes(kPinyinWordTableId, &bytes) &&
           ParseWordTable(bytes.data(), static_cast<DWORD>(bytes.size()));
}

BOOL CPinyinTable::ParsePinyinTable(const BYTE* pBytes, DWORD cbSize) {
    ClearSyllables();
    return ForEachLine(pBytes, cbSize, [this](const WCHAR* pLine, int nLength) {
        LineReader line(pLine, nLength);
        line.Field(kMaxSyllable); // the capitals column
        // The braces matter: they guarantee evaluation from left to right, so the syllable is read
        // before the rest of the line. Ordinary call arguments would have no such order.
        auto* entry = new PinyinEntry{line.Field(kMaxSyllable), line.Rest(kMaxCharacters)};
        if (entry->strSyllable.GetLength() == 0) {
            delete entry;
            return;
        }
        // The empty syllable was turned away above, so there is a first character to use as key.
        m_listSyllables.Add(entry, entry->strSyllable.GetBuffer()[0]);
    });
}

BOOL CPinyinTable::ParseWordTable(const BYTE* pBytes, DWORD cbSize) {
    ClearWords();
    return ForEachLine(pBytes, cbSize, [this](const WCHAR* pLine, int nLength) {
        LineReader line(pLine, nLength);
        CWideString head = line.Field(kMaxHead);
        if (head.GetLength() == 0)
            return;
        CWideString tails = line.Rest(kMaxTailList);
        // Only the first character of the head field becomes the key; any others are read and
        // ignored.
        WCHAR chHead = head.GetBuffer()[0];
        m_listWords.Add(new WordEntry(chHead, tails.GetBuffer(), tails.GetLength()), chHead);
    });
}

const PinyinEntry* CPinyinTable::FindSyllable(const WCHAR* pPinyin) const {
    if (!pPinyin || !pPinyin[0])
        return nullptr;
    const CNodeList::Node* node = m_listSyllables.GetHead();
    // Skips to the first entry with the right initial. The loop below still checks the key and
    // runs to the end, so entries of one letter need not stand together.
    while (node && node->iKey != pPinyin[0])
        node = node->pNext;
    for (; node; node = node->pNext) {
        const auto* entry = static_cast<const PinyinEntry*>(node->pData);
        if (node->iKey == pPinyin[0] && wcscmp(entry->strSyllable.GetBuffer(), pPinyin) == 0)
            return entry;
    }
    return nullptr;
}

const WordEntry* CPinyinTable::FindWords(WCHAR chHead) const {
    for (const CNodeList::Node* node = m_listWords.GetHead(); node; node = node->pNext) {
        if (node->iKey == chHead)
            return static_cast<const WordEntry*>(node->pData);
    }
    return nullptr;
}
