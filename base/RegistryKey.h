// One open registry key, with typed reads that never hand out unterminated or mistyped data.
#pragma once

#include <vector>

#include "windows.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;
    ~CRegistryKey();

    // Both close the key that is open first. 1 on success, 0 on failure.
    BOOL Open(HKEY root, const WCHAR* subKey, REGSAM access);
    BOOL Create(HKEY root, const WCHAR* subKey);
    void Close();
    bool IsOpen() const { return m_hKey != nullptr; }

    // A REG_DWORD of 4 bytes, or the default (no key, no value, another type or size).
    DWORD GetDWORD(const WCHAR* name, DWORD defaultValue);
    // A string value, always terminated within cchBuffer characters; 0 (buffer untouched) when
    // there is no key or value, the value is no string, or it does not fit.
    BOOL GetString(const WCHAR* name, WCHAR* buffer, DWORD cchBuffer);
    // A string value in the key's own buffer, terminated; null when absent or of another type.
    // Valid until the next QueryValue on this object or its destruction.
    const WCHAR* QueryValue(const WCHAR* name);
    // A REG_BINARY of at most size bytes: the number of bytes read, or 0 with the buffer untouched.
    DWORD GetBinary(const WCHAR* name, void* buffer, DWORD size);

    BOOL SetString(const WCHAR* name, const WCHAR* text);
    BOOL SetDWORD(const WCHAR* name, DWORD value);
    BOOL SetBinary(const WCHAR* name, const void* data, DWORD size);

private:
    // Reads a value of any type whole into bytes; false when it cannot be read.
    bool ReadValue(const WCHAR* name, DWORD* type, std::vector<BYTE>* bytes) const;

    HKEY m_hKey = nullptr;
    std::vector<BYTE> m_valueBuffer;
};
