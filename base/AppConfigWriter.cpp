/*
 * Owns one registry key handle and writes typed values through it. The typed setters reduce their
 * value to bytes and a size for Set, which needs a successful Open beforehand.
 */
#include "AppConfigWriter.h"

CAppConfigWriter::~CAppConfigWriter() {
    if (m_hKey)
        RegCloseKey(m_hKey);
}

LONG CAppConfigWriter::Open(HKEY root, const WCHAR* subKey) {
    if (m_hKey)
        RegCloseKey(m_hKey);
    // Cleared before the attempt, so a failed reopen does not leave a closed handle behind.
    m_hKey = nullptr;
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS)
        m_hKey = key;
    return result;
}

BOOL CAppConfigWriter::SetDWORD(const WCHAR* name, DWORD value) {
    return Set(name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

BOOL CAppConfigWriter::SetString(const WCHAR* name, const WCHAR* text) {
    // An empty string is stored as its terminator alone.
    static const WCHAR kEmpty[] = u"";
    if (!text)
        text = kEmpty;
    // The size is in bytes and includes the terminator: "ab" takes 6.
    auto size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    return Set(name, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
}

BOOL CAppConfigWriter::SetBinary(const WCHAR* name, const BYTE* data, DWORD size) {
    return Set(name, REG_BINARY, data, size);
}

BOOL CAppConfigWriter::Set(const WCHAR* name, DWORD type, const BYTE* data, DWORD size) {
    // Lets callers go on after a failed Open and simply get FALSE.
    if (!m_hKey)
        return FALSE;
    return RegSetValueExW(m_hKey, name, 0, type, data, size) == ERROR_SUCCESS;
}
