// The program's own heap-owned UTF-16 string.
#pragma once

#include "windows.h"

class CWideString {
public:
    CWideString() = default;
    CWideString(const WCHAR* text);
    CWideString(const CWideString& other);
    ~CWideString();

    CWideString& operator=(const WCHAR* text);
    CWideString& operator=(const CWideString& other);

    void SetText(const WCHAR* text);
    void DeleteTail(int n);
    void Append(const WCHAR* text);
    CWideString& MakeUpper();

    // Null when the string holds no text (the {null, 0} form).
    const WCHAR* GetBuffer() const { return m_pBuffer; }
    int GetLength() const { return m_nLength; }

private:
    // Takes ownership of a block of (length + 1) characters.
    void Adopt(WCHAR* buffer, int length);

    WCHAR* m_pBuffer = nullptr;
    int m_nLength = 0;
};

CWideString operator+(const CWideString& a, const CWideString& b);
