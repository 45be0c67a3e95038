/*
 * Keeps text in a heap block that each object owns alone. Copies duplicate the characters, and
 * every change of length builds a new block with JoinTexts and hands it to Adopt, which frees the
 * old one and sets pointer and length together. Null text gives the {null, 0} form, while an empty
 * text gives a block that holds just the NUL.
 */
#include "WideString.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// A block of (length + 1) characters holding head followed by tail and a NUL.
WCHAR* JoinTexts(const WCHAR* head, size_t headLength, const WCHAR* tail, size_t tailLength) {
    size_t length = headLength + tailLength;
    // Lengths are kept as int, so a larger sum is refused before it could be narrowed. The string
    // being changed stays as it was, because Adopt has not run yet.
    if (length >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    WCHAR* block = new WCHAR[length + 1];
    if (headLength)
        std::memcpy(block, head, headLength * sizeof(WCHAR));
    if (tailLength)
        std::memcpy(block + headLength, tail, tailLength * sizeof(WCHAR));
    block[length] = 0;
    return block;
}

} // namespace

CWideString::CWideString(const WCHAR* text) {
    SetText(text);
}

CWideString::CWideString(const CWideString& other) {
    SetText(other.m_pBuffer);
}

CWideString::~CWideString() {
    Adopt(nullptr, 0);
}

CWideString& CWideString::operator=(const WCHAR* text) {
    SetText(text);
    return *this;
}

CWideString& CWideString::operator=(const CWideString& other) {
    SetText(other.m_pBuffer);
    return *this;
}

void CWideString::SetText(const WCHAR* text) {
    // The copy is made before the old block goes, so a text from our own buffer survives.
    if (!text) {
        Adopt(nullptr, 0);
        return;
    }
    size_t length = wcslen(text);
    Adopt(JoinTexts(text, length, nullptr, 0), static_cast<int>(length));
}

void CWideString::DeleteTail(int n) {
    if (!m_pBuffer || n <= 0)
        return;
    // From "abcde", n = 2 leaves a new block "abc" of length 3; n = 5 or more leaves {null, 0}.
    int remaining = n >= m_nLength ? 0 : m_nLength - n;
    if (remaining == 0) {
        Adopt(nullptr, 0);
        return;
    }
    Adopt(JoinTexts(m_pBuffer, static_cast<size_t>(remaining), nullptr, 0), remaining);
}

void CWideString::Append(const WCHAR* text) {
    if (!text)
        return;
    size_t tailLength = wcslen(text);
    size_t headLength = static_cast<size_t>(m_nLength);
    WCHAR* block = JoinTexts(m_pBuffer, m_pBuffer ? headLength : 0, text, tailLength);
    // The old block is freed only here, after the join, so text may point into it.
    Adopt(block, static_cast<int>((m_pBuffer ? headLength : 0) + tailLength));
}

CWideString& CWideString::MakeUpper() {
    for (int i = 0; m_pBuffer && i < m_nLength; ++i) {
        if (m_pBuffer[i] >= u'a' && m_pBuffer[i] <= u'z')
            m_pBuffer[i] = static_cast<WCHAR>(m_pBuffer[i] - u'a' + u'A');
    }
    return *this;
}

void CWideString::Adopt(WCHAR* buffer, int length) {
    delete[] m_pBuffer;
    m_pBuffer = buffer;
    m_nLength = length;
}

CWideString operator+(const CWideString& a, const CWideString& b) {
    CWideString result(a);
    result.Append(b.GetBuffer());
    return result;
}
