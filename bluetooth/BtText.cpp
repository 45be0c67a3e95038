/*
 * Converts six-byte addresses and UTF-8 from the host stack to UTF-16 texts and back, in buffers
 * the caller provides. Address bytes are stored in reverse of their written order, so AddrToText,
 * TextToAddr and LogAddr all start at the highest index. The text converters keep one place free
 * for the terminator and stop early when room runs out. Bad arguments return at once and leave the
 * output untouched.
 */
#include "bluetooth/BtText.h"

#include <cstdio>

#include "bluetooth/BtDebugLog.h"
#include "windebug.h"

namespace {

// The terminator gives -1 like any other character that is not a hex digit, which is what stops
// TextToAddr at the end of its text.
int HexDigit(WCHAR c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

int BtText::AddrToText(const BYTE* bytes, int count, WCHAR* out, int capacity) {
    if (!bytes || !out || count <= 0 || capacity <= 0)
        return 0;
    static const char16_t digits[] = u"0123456789ABCDEF";
    int n = 0;
    // A pair is written only if it and the terminator fit. Six bytes need 6 * 2 digits, 5 colons
    // and the terminator, so a capacity of 18 is just enough.
    for (int i = count - 1; i >= 0 && n + 2 < capacity; --i) {
        out[n++] = digits[bytes[i] >> 4];
        out[n++] = digits[bytes[i] & 15];
        if (i > 0 && n + 1 < capacity)
            out[n++] = u':';
    }
    // With capacity 5 and six bytes, the first pair and its colon are written, the second pair
    // does not fit, and the colon is dropped again to leave two characters.
    if (n > 0 && out[n - 1] == u':')
        --n; // cut short: no separator after the last pair
    out[n] = 0;
    return n;
}

BOOL BtText::TextToAddr(const WCHAR* text, BYTE* out, int count) {
    if (!text || !out || count <= 0)
        return FALSE;
    const WCHAR* p = text;
    // Separators are optional, and text after the last byte is ignored. On failure the bytes
    // already converted stay in out, so the caller must check the result before using them.
    for (int i = count - 1; i >= 0; --i) {
        while (*p == u':' || *p == u'-' || *p == u' ')
            ++p;
        int value = HexDigit(*p);
        if (value < 0)
            return FALSE; // another character, or the text ended before this byte began
        ++p;
        // A single digit makes a whole byte: "1:2" with count 2 gives out[1] = 1 and out[0] = 2.
        int second = HexDigit(*p);
        if (second >= 0) {
            value = value * 16 + second;
            ++p;
        }
        out[i] = static_cast<BYTE>(value);
    }
    return TRUE;
}

int BtText::Utf8ToText(const char* utf8, WCHAR* out, int capacity) {
    if (!utf8 || !out || capacity <= 0)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    int n = 0;
    while (*p && n < capacity - 1) {
        uint32_t cp;
        int extra;
        // The lead byte tells how many continuation bytes follow, and each adds six bits: E2 82 AC
        // starts with 2, becomes 0x82 and ends as 0x20AC.
        if (*p < 0x80) {
            cp = *p, extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F, extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F, extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07, extra = 3;
        } else {
            break; // a continuation byte in lead position
        }
        int i = 1;
        for (; i <= extra; ++i) {
            // A terminator inside a sequence fails this test too, so the loop never reads past the
            // end of the text.
            if ((p[i] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (i <= extra)
            break; // cut short
        if (cp >= 0x10000) {
            if (n + 2 > capacity - 1)
                break; // no room for the pair: end before it, never half of it
            // For U+1F600 the remainder is 0xF600; its upper bits 0x3D give 0xD83D and its lower
            // ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out[n++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
            out[n++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = static_cast<WCHAR>(cp);
        }
        p += extra + 1;
    }
    out[n] = 0;
    return n;
}

int BtText::TextToUtf8(const WCHAR* text, char* out, int capacity) {
    if (!text || !out || capacity <= 0)
        return 0;
    int n = 0;
    for (const WCHAR* p = text; *p; ++p) {
        uint32_t cp = *p;
        // Reading p[1] is within the text because *p is not the terminator, and a terminator there
        // is no low surrogate.
        if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Half a surrogate pair has no valid UTF-8 form, so U+FFFD takes its place.
            cp = 0xFFFD;
        }
        char bytes[4];
        int len;
        if (cp < 0x80) {
            bytes[0] = static_cast<char>(cp), len = 1;
        } else if (cp < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (cp >> 6)), bytes[1] = static_cast<char>(0x80 | (cp & 0x3F)),
            len = 2;
        } else if (cp < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (cp >> 12)),
            bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (cp & 0x3F)), len = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (cp >> 18)),
            bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
            len = 4;
        }
        // A sequence goes in whole or not at all: with capacity 4, a two-byte character leaves no
        // room for a three-byte one, and the text ends after the first.
        if (n + len > capacity - 1)
            break;
        for (int i = 0; i < len; ++i)
            out[n++] = bytes[i];
    }
    out[n] = 0;
    return n;
}

void BtText::LogAddr(const BYTE* address) {
    if (!BtDebugLog::IsOn() || !address)
        return;
    char line[64];
    // Reads six bytes, so the caller must supply that many. The line takes 29 characters, well
    // inside the buffer.
    std::snprintf(line, sizeof line, "address=[%02X %02X %02X %02X %02X %02X]\r\n", address[5], address[4],
                  address[3], address[2], address[1], address[0]);
    OutputDebugStringA(line);
}

void BtText::Copy(const WCHAR* text, WCHAR* out, size_t capacity) {
    if (!out || capacity == 0)
        return;
    size_t n = 0;
    if (text)
        for (; n + 1 < capacity && text[n]; ++n)
            out[n] = text[n];
    // The loop above stops by capacity - 1, so at least one zero is written; clearing the rest
    // keeps old characters out of fixed-size record fields.
    for (size_t i = n; i < capacity; ++i)
        out[i] = 0;
}
