/*
 * Turns a six-byte address into colon-separated hex text and stores that text in the registry, the
 * writer relying on the formatter for the exact characters.
 */
#include "KitAddressValue.h"

std::u16string KitAddressText(const BYTE address[6]) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text;
    for (int i = 0; i < 6; ++i) {
        if (i)
            text.push_back(u':');
        text.push_back(kHex[address[i] >> 4]);
        text.push_back(kHex[address[i] & 0x0F]);
    }
    return text;
}

bool WriteKitAddressValue(HKEY key, const WCHAR* name, const BYTE address[6]) {
    std::u16string text = KitAddressText(address);
    // The size is in bytes: 17 characters times 2 gives 34.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                         static_cast<DWORD>(text.size() * sizeof(char16_t))) == ERROR_SUCCESS;
}
