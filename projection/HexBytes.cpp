/*
 * Converts hex text to bytes and bytes to hex text.
 */
#include "HexBytes.h"

#include <cstring>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int ParseHexBytes(const char* text, int length, int n, BYTE* out) {
    if (!text || !out)
        return kHexBytesParseError;
    size_t end = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    size_t i = 0;
    for (int b = 0; b < n; ++b) {
        while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == ':' || text[i] == '-'))
            ++i;
        // On failure the bytes already parsed stay in out.
        if (i >= end || HexDigit(text[i]) < 0)
            return kHexBytesParseError;
        int value = HexDigit(text[i++]);
        // A lone digit is the whole byte: "1:a" gives 01 and 0A, while "1a" gives 1 * 16 + 10 =
        // 26.
        if (i < end && HexDigit(text[i]) >= 0)
            value = value * 16 + HexDigit(text[i++]);
        out[b] = static_cast<BYTE>(value);
    }
    // Text after the last wanted byte is ignored.
    return 0;
}

std::string FormatHexBytes(const BYTE* bytes, int n, BOOL bColons) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // A null pointer or a count of 0 gives an empty text.
    for (int i = 0; bytes && i < n; ++i) {
        if (bColons && i > 0)
            text += ':';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}
