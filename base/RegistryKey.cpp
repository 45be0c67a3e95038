/*
 * Wraps one registry key handle that the object owns: opening another key or destroying the object
 * closes it. The typed getters share ReadValue, which fetches the raw bytes with their type; they
 * check type and size before copying, so a rejected value leaves the caller's buffer as it was.
 * The setters write straight to the key. With no key open, reads give their failure result or
 * default and writes give 0.
 */
#include "RegistryKey.h"

#include <cstring>

namespace {

// A value that grows between the size query and the read is asked for again, a few times.
constexpr int kReadAttempts = 4;

// Both types are accepted as text, but the %NAME% references of a REG_EXPAND_SZ are handed out
// unexpanded.
bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Characters of stored string data up to its first NUL (or its end when it has none).
size_t StoredTextLength(const std::vector<BYTE>& bytes) {
    // An odd last byte is ignored: 5 bytes count as 2 characters.
    size_t units = bytes.size() / sizeof(WCHAR);
    for (size_t i = 0; i < units; ++i) {
        WCHAR ch = 0;
        std::memcpy(&ch, bytes.data() + i * sizeof(WCHAR), sizeof(WCHAR));
        if (ch == 0)
            return i;
    }
    return units;
}

} // namespace

CRegistryKey::~CRegistryKey() {
    Close();
}

BOOL CRegistryKey::Open(HKEY root, const WCHAR* subKey, REGSAM access) {
    // The old key goes first, so a failed Open leaves the object closed and not still on its
    // previous key.
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, access, &key) != ERROR_SUCCESS)
        return 0;
    m_hKey = key;
    return 1;
}

BOOL CRegistryKey::Create(HKEY root, const WCHAR* subKey) {
    Close();
    HKEY key = nullptr;
    DWORD disposition = 0;
    // A key that already exists is opened with its values kept. Full access is requested, so the
    // call fails where the user may only read.
    if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return 0;
    m_hKey = key;
    return 1;
}

void CRegistryKey::Close() {
    if (m_hKey)
        RegCloseKey(m_hKey);
    // Clearing the handle makes a second Close harmless, such as the destructor's after an
    // explicit one.
    m_hKey = nullptr;
}

bool CRegistryKey::ReadValue(const WCHAR* name, DWORD* type, std::vector<BYTE>* bytes) const {
    if (!m_hKey)
        return false;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD size = 0;
        // With no data pointer the call reports only the size in bytes.
        if (RegQueryValueExW(m_hKey, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        bytes->resize(size);
        LONG result = RegQueryValueExW(m_hKey, name, nullptr, type, bytes->data(), &size);
        if (result == ERROR_SUCCESS) {
            // The call has set size to the bytes really read, which may be fewer than the first
            // query announced.
            bytes->resize(size);
            return true;
        }
        // Only a value that outgrew the buffer is worth another round, which starts by asking for
        // the new size.
        if (result != ERROR_MORE_DATA)
            return false;
    }
    return false;
}

DWORD CRegistryKey::GetDWORD(const WCHAR* name, DWORD defaultValue) {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    if (!ReadValue(name, &type, &bytes) || type != REG_DWORD || bytes.size() != sizeof(DWORD))
        return defaultValue;
    DWORD value = 0;
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

BOOL CRegistryKey::GetString(const WCHAR* name, WCHAR* buffer, DWORD cchBuffer) {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    if (!buffer || cchBuffer == 0 || !ReadValue(name, &type, &bytes) || !IsStringType(type))
        return 0;
    size_t length = StoredTextLength(bytes);
    // One place is kept for the terminator: a buffer of 8 takes 7 characters, and 8 are refused,
    // not cut short.
    if (length >= cchBuffer)
        return 0;
    if (length)
        std::memcpy(buffer, bytes.data(), length * sizeof(WCHAR));
    buffer[length] = 0;
    return 1;
}

const WCHAR* CRegistryKey::QueryValue(const WCHAR* name) {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    if (!ReadValue(name, &type, &bytes) || !IsStringType(type))
        return nullptr;
    // The text ends at the stored size even when the value was written without its NUL.
    size_t length = StoredTextLength(bytes);
    // The buffer is one character longer than the text and zero-filled, so the terminator is
    // already in place before the copy.
    m_valueBuffer.assign((length + 1) * sizeof(WCHAR), 0);
    // A value of no bytes has no data to copy from.
    if (length)
        std::memcpy(m_valueBuffer.data(), bytes.data(), length * sizeof(WCHAR));
    return reinterpret_cast<const WCHAR*>(m_valueBuffer.data());
}

DWORD CRegistryKey::GetBinary(const WCHAR* name, void* buffer, DWORD size) {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    // A value larger than the buffer is refused whole. An empty value also returns 0, so callers
    // cannot tell it from a failure.
    if (!buffer || !ReadValue(name, &type, &bytes) || type != REG_BINARY || bytes.size() > size)
        return 0;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<DWORD>(bytes.size());
}

BOOL CRegistryKey::SetString(const WCHAR* name, const WCHAR* text) {
    if (!m_hKey || !text)
        return 0;
    // The size is in bytes and includes the terminator: "abc" is stored as 8 bytes.
    auto size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
           ERROR_SUCCESS;
}

BOOL CRegistryKey::SetBinary(const WCHAR* name, const void* data, DWORD size) {
    if (!m_hKey)
        return 0;
    return RegSetValueExW(m_hKey, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

BOOL CRegistryKey::SetDWORD(const WCHAR* name, DWORD value) {
    if (!m_hKey)
        return 0;
    return RegSetValueExW(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}
