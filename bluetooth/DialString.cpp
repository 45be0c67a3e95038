/*
 * Edits the number and rebuilds the display text from it after each change. Null text given to Set
 * empties both.
 */
#include "DialString.h"

BOOL CDialString::Append(WCHAR c) {
    if (m_strNumber.GetLength() >= kMaxLength)
        return FALSE;
    const WCHAR text[2] = {c, 0};
    m_strNumber.Append(text);
    ShowTail(kTypedTail);
    return TRUE;
}

void CDialString::Set(const WCHAR* text) {
    WCHAR cut[kMaxLength + 1] = {};
    for (int i = 0; text && i < kMaxLength && text[i]; ++i)
        cut[i] = text[i];
    m_strNumber = cut;
    ShowTail(kShownTail);
}

void CDialString::Delete(int n) {
    if (IsEmpty())
        return;
    if (n > 0 && n < m_strNumber.GetLength())
        m_strNumber.DeleteTail(n);
    else
        m_strNumber = nullptr;
    ShowTail(kShownTail);
}

// Shows the last tail characters: with 25 digits and a tail of 19 the display starts at index 6.
// Shorter numbers show whole.
void CDialString::ShowTail(int tail) {
    const int length = m_strNumber.GetLength();
    m_strDisplay = length == 0 ? nullptr : m_strNumber.GetBuffer() + (length > tail ? length - tail : 0);
}
