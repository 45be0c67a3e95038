// The number typed on the dial pad and the tail of it that the display shows. The adapter dials at most
// 255 characters, so typing stops there.
#pragma once

#include "base/WideString.h"

class CDialString {
public:
    static constexpr int kMaxLength = 255;
    // The display shows this many characters after a key press, one more after a deletion or a recall.
    static constexpr int kTypedTail = 19;
    static constexpr int kShownTail = 20;

    // FALSE (nothing changed) once the number is as long as the adapter dials.
    BOOL Append(WCHAR c);
    // Cut at the longest dialled number.
    void Set(const WCHAR* text);
    // n > 0 removes n characters from the end, n <= 0 empties the number.
    void Delete(int n);

    const CWideString& GetNumber() const { return m_strNumber; }
    const CWideString& GetDisplay() const { return m_strDisplay; }
    BOOL IsEmpty() const { return m_strNumber.GetLength() == 0; }

private:
    void ShowTail(int tail);

    CWideString m_strNumber;
    CWideString m_strDisplay;
};
