/*
 * Turns hexadecimal words into bytes and bytes into hexadecimal text, two digits to a byte with
 * the high half first.
 */
#include "sim/frame/HexBytes.h"

namespace velmora::sim {

int HexBytes::Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexBytes::Parse(const std::vector<std::string>& words, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    for (const std::string& word : words) {
        std::string digits = word;
        // The prefix goes only if something follows it; a bare "0x" stays and is refused at its x.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits = digits.substr(2);
        // "f85001" gives the three bytes F8 50 01, while "F" and "0xF85" are refused for their odd
        // digit. Bytes of earlier words remain in *bytes after a failure.
        if (digits.empty() || digits.size() % 2 != 0) {
            *error = "not whole bytes: " + word;
            return false;
        }
        for (size_t i = 0; i < digits.size(); i += 2) {
            int hi = Digit(digits[i]), lo = Digit(digits[i + 1]);
            if (hi < 0 || lo < 0) {
                *error = "not hexadecimal: " + word;
                return false;
            }
            bytes->push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
    }
    return true;
}

std::string HexBytes::Format(const uint8_t* data, size_t size, std::string_view separator) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * (2 + separator.size()));
    for (size_t i = 0; i < size; ++i) {
        if (i)
            text += separator;
        // For 0xF8 the shift gives 15, written F, and the mask gives 8.
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 15]);
    }
    return text;
}

} // namespace velmora::sim
