/*
 * Reads a driver's settings from its built-in key and lists the running driver as a numbered key
 * under Drivers\Active. Read comes first: it fills the key, prefix and index that Name and
 * CreateActiveKey build on. CreateActiveKey keeps the path it made in activeKey, which
 * DeleteActiveKey uses and then clears.
 */
#include "RegistryDevice.h"

#include <cstdio>
#include <cwctype>

#include "winreg.h"

namespace velmora {
namespace {

constexpr WCHAR kActiveRoot[] = u"Drivers\\Active";
constexpr DWORD kMaxActive = 100;

// A failed query, another type and an empty string all count as missing, so callers need only one
// test.
bool ReadString(HKEY key, const WCHAR* name, std::u16string* out) {
    WCHAR buffer[MAX_PATH];
    DWORD type = 0, size = sizeof buffer;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ || size < sizeof(WCHAR))
        return false;
    buffer[MAX_PATH - 1] = 0;
    // size is in bytes and counts the stored terminator: "a.dll" is 6 units, 12 bytes, so the zero
    // goes to buffer[5].
    buffer[size / sizeof(WCHAR) - 1] = 0;
    *out = buffer;
    return !out->empty();
}

bool ThreeLetters(const std::u16string& s) {
    if (s.size() != 3)
        return false;
    for (WCHAR c : s) {
        if (!std::iswalpha(static_cast<wint_t>(c)))
            return false;
    }
    return true;
}

bool SetString(HKEY key, const WCHAR* name, const std::u16string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

} // namespace

bool RegistryDevice::Read(const std::u16string& builtInKey) {
    key = builtInKey;
    HKEY k = nullptr;
    LONG opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k);
    if (opened != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(opened));
        return false;
    }
    const bool named =
        ReadString(k, u"Dll", &dll) && ReadString(k, u"Prefix", &prefix) && ThreeLetters(prefix);
    DWORD type = 0, value = 0, size = sizeof value;
    // Optional, unlike the two strings: a missing, mistyped or larger number leaves index as it
    // was, 1 in a new object. The limit of 9 keeps it to the single digit that Name appends.
    if (RegQueryValueEx(k, u"Index", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value && value <= 9)
        index = value;
    RegCloseKey(k);
    if (!named)
        SetLastError(ERROR_INVALID_PARAMETER);
    return named;
}

std::u16string RegistryDevice::Name() const {
    std::u16string name;
    for (WCHAR c : prefix)
        name += static_cast<WCHAR>(std::towupper(static_cast<wint_t>(c)));
    return name + static_cast<WCHAR>(u'0' + index) + u":";
}

bool RegistryDevice::CreateActiveKey() {
    // Tries 01 to 99; the limit itself is not used.
    for (DWORD n = 1; n < kMaxActive; ++n) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02u", n);
        std::u16string path = std::u16string(kActiveRoot) + u"\\" + static_cast<WCHAR>(digits[0]) +
                              static_cast<WCHAR>(digits[1]);
        HKEY k = nullptr;
        DWORD disposition = 0;
        LONG made = RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                   &k, &disposition);
        if (made != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(made));
            return false;
        }
        // Creating and testing are one call, so two devices cannot both take the same number.
        if (disposition != REG_CREATED_NEW_KEY) { // another device's
            RegCloseKey(k);
            continue;
        }
        const bool written = SetString(k, u"Key", key) && SetString(k, u"Name", Name());
        RegCloseKey(k);
        // Set before the result is looked at, because DeleteActiveKey needs the path to remove a
        // half-written key.
        activeKey = path;
        if (!written) {
            DeleteActiveKey();
            SetLastError(ERROR_CANTWRITE);
            return false;
        }
        return true;
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return false;
}

void RegistryDevice::DeleteActiveKey() {
    if (!activeKey.empty())
        RegDeleteKey(HKEY_LOCAL_MACHINE, activeKey.c_str());
    activeKey.clear();
}

} // namespace velmora
