// One DWORD value written to or read from a key, for tests that need a value and not the calls.
#pragma once

#include "windows.h"

inline LONG WriteDword(const WCHAR* keyPath, const WCHAR* name, DWORD value) {
    HKEY key;
    LONG r = RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS)
        return r;
    r = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return r;
}

// The value, or 0xFFFFFFFF when it cannot be read.
inline DWORD ReadDword(const WCHAR* keyPath, const WCHAR* name) {
    HKEY key;
    DWORD value = 0xFFFFFFFF, size = sizeof value;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, 0, &key) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        value = 0xFFFFFFFF;
    RegCloseKey(key);
    return value;
}
