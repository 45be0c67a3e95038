// The settings key opened for writing, with the three value types the settings record uses.
#pragma once

#include "windows.h"

class CAppConfigWriter {
public:
    CAppConfigWriter() = default;
    CAppConfigWriter(const CAppConfigWriter&) = delete;
    CAppConfigWriter& operator=(const CAppConfigWriter&) = delete;
    ~CAppConfigWriter();

    // Opens the key, creating it on a unit whose registry does not have it yet. The error code on failure.
    LONG Open(HKEY root, const WCHAR* subKey);
    bool IsOpen() const { return m_hKey != nullptr; }

    BOOL SetDWORD(const WCHAR* name, DWORD value);
    BOOL SetString(const WCHAR* name, const WCHAR* text);
    BOOL SetBinary(const WCHAR* name, const BYTE* data, DWORD size);

private:
    BOOL Set(const WCHAR* name, DWORD type, const BYTE* data, DWORD size);

    HKEY m_hKey = nullptr;
};
