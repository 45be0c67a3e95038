/*
 * Converts between the text typed or shown on a command line and the registry's roots, type
 * numbers and raw value bytes. Parsing picks a type first, and that type decides how the value's
 * text becomes bytes; formatting goes the other way from the stored type and bytes. Both
 * directions share one table of type names. Strings are UTF-8 outside and UTF-16 with terminators
 * in the stored data.
 */
#include "RegistryText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Upper(std::string s) {
    // toupper needs a value in unsigned char range; a plain char from a UTF-8 sequence may be
    // negative.
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct TypeName {
    DWORD type;
    const char* name;
};

// Read both ways: ParseType looks up the number by name, TypeName the name by number. A type added
// here becomes known to both.
const TypeName kTypes[] = {{REG_NONE, "none"},     {REG_SZ, "sz"},       {REG_EXPAND_SZ, "expand_sz"},
                           {REG_BINARY, "binary"}, {REG_DWORD, "dword"}, {REG_MULTI_SZ, "multi_sz"}};

// The extra zeroed unit is the terminator, which counts as stored data: "ab" gives 6 bytes.
std::vector<BYTE> WideBytes(const std::u16string& s) {
    std::vector<BYTE> out((s.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(out.data(), s.data(), s.size() * sizeof(WCHAR));
    return out;
}

void Append(std::vector<BYTE>* out, const std::u16string& s) {
    auto bytes = WideBytes(s);
    out->insert(out->end(), bytes.begin(), bytes.end());
}

// Without the 0x prefix digits are decimal even after a leading zero, so "010" is 10. A bare "0x"
// fails because x is no decimal digit.
bool ParseDword(const std::string& text, std::vector<BYTE>* data) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    // The length limit keeps the sum far inside 64 bits; ten decimal digits can still exceed a
    // DWORD, so 4294967296 is refused after the loop.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u))
        return false;
    uint64_t v = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : -1;
        if (d < 0)
            return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    }
    if (v > 0xFFFFFFFFull)
        return false;
    auto dword = static_cast<DWORD>(v);
    data->resize(4);
    std::memcpy(data->data(), &dword, 4);
    return true;
}

// Separators may stand only between whole bytes: "001f ff" gives three bytes, "1 23" none. Empty
// text is valid and gives no bytes. Bytes are appended only after the whole text has passed, so a
// failure leaves data as it was.
bool ParseHex(const std::string& text, std::vector<BYTE>* data) {
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ':' || c == '-') {
            if (digits.size() % 2)
                return false; // "1 23" is not a byte list
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    if (digits.size() % 2)
        return false;
    for (size_t i = 0; i < digits.size(); i += 2)
        data->push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}

// UTF-16 text of the bytes, up to a terminator or the end of the data.
std::u16string WideText(const BYTE* p, size_t bytes) {
    std::u16string out;
    // Stops before a lone last byte, so 5 bytes yield at most 2 units. The copy through memcpy
    // avoids reading a WCHAR from an unaligned address.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        WCHAR c;
        std::memcpy(&c, p + i, 2);
        if (!c)
            break;
        out.push_back(c);
    }
    return out;
}

} // namespace

bool RegistryText::ParseKey(const std::string& text, HKEY* root, std::u16string* subKey) {
    size_t sep = text.find_first_of("\\/");
    // With no separator, the whole text is the root name and the subkey stays empty, meaning the
    // root itself.
    std::string head = Upper(text.substr(0, sep));
    if (head == "HKLM" || head == "HKEY_LOCAL_MACHINE")
        *root = HKEY_LOCAL_MACHINE;
    else if (head == "HKCU" || head == "HKEY_CURRENT_USER")
        *root = HKEY_CURRENT_USER;
    else if (head == "HKCR" || head == "HKEY_CLASSES_ROOT")
        *root = HKEY_CLASSES_ROOT;
    else if (head == "HKU" || head == "HKEY_USERS")
        *root = HKEY_USERS;
    else
        return false;
    *subKey = sep == std::string::npos ? std::u16string() : velmora::Utf8ToUtf16(text.substr(sep + 1));
    // Registry paths separate with backslashes, so "HKCU/Software/X" becomes the subkey
    // "Software\X".
    for (auto& c : *subKey)
        if (c == u'/')
            c = u'\\';
    return true;
}

bool RegistryText::ParseType(const std::string& text, DWORD* type) {
    std::string t = Upper(text);
    // rfind from position 0 tests only the start, so "reg_dword" and "dword" both end up as
    // "DWORD".
    if (t.rfind("REG_", 0) == 0)
        t = t.substr(4);
    for (const auto& k : kTypes) {
        if (t == Upper(k.name)) {
            *type = k.type;
            return true;
        }
    }
    return false;
}

bool RegistryText::ParseData(DWORD type, const std::string& text, std::vector<BYTE>* data,
                             std::string* error) {
    data->clear();
    switch (type) {
    case REG_DWORD:
        if (ParseDword(text, data))
            return true;
        *error = "a dword is a decimal number or 0x and up to 8 hex digits, not '" + text + "'";
        return false;
    case REG_SZ:
    case REG_EXPAND_SZ:
        *data = WideBytes(velmora::Utf8ToUtf16(text));
        return true;
    case REG_MULTI_SZ: {
        size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            size_t bar = text.find('|', start);
            // For the last item bar is npos, and substr cuts the oversized count at the end of the
            // text.
            Append(data, velmora::Utf8ToUtf16(text.substr(start, bar - start)));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        // Two zero bytes make one empty UTF-16 item: "a|b" is stored as a, 0, b, 0, 0, which is 10
        // bytes. Empty text stores this end mark alone.
        data->push_back(0); // the list ends with an empty item
        data->push_back(0);
        return true;
    }
    // Binary and none arrive here; their bytes are stored as given, with no terminator.
    default:
        if (ParseHex(text, data))
            return true;
        *error = "binary data are hex bytes such as '00 1f ff', not '" + text + "'";
        return false;
    }
}

std::string RegistryText::TypeName(DWORD type) {
    for (const auto& k : kTypes)
        if (k.type == type)
            return k.name;
    return "type(" + std::to_string(type) + ")";
}

std::string RegistryText::FormatData(DWORD type, const std::vector<BYTE>& data) {
    // A dword whose stored size is not 4 falls through to the hex dump, so its bytes are still
    // shown.
    if (type == REG_DWORD && data.size() == 4) {
        DWORD v;
        std::memcpy(&v, data.data(), 4);
        char text[32];
        std::snprintf(text, sizeof text, "0x%08x (%u)", v, v);
        return text;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return velmora::Utf16ToUtf8(WideText(data.data(), data.size()));
    if (type == REG_MULTI_SZ) {
        std::string out;
        for (size_t at = 0; at + 1 < data.size();) {
            std::u16string item = WideText(data.data() + at, data.size() - at);
            // An empty item is the end mark of the list, so output stops there.
            if (item.empty())
                break;
            out += (out.empty() ? "" : " | ") + velmora::Utf16ToUtf8(item);
            // Skips the item and its terminator, 6 bytes for "ab". If the last terminator is
            // missing, this steps past the end and the loop condition stops it.
            at += (item.size() + 1) * 2;
        }
        return out;
    }
    std::string out;
    char byte[4];
    for (BYTE b : data) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        out += (out.empty() ? "" : " ") + std::string(byte);
    }
    return out;
}

// An empty name is the key's default value. A line looks like "Volume  dword  0x0000001f (31)".
std::string RegistryText::FormatValue(const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
    std::string shown = name.empty() ? "(default)" : velmora::Utf16ToUtf8(name);
    return shown + "  " + TypeName(type) + "  " + FormatData(type, data);
}
