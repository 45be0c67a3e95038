/*
 * Turns the coded value of a line into UTF-8 text and takes structured values apart. The steps
 * depend on their order: quoted-printable gives bytes, the character set conversion gives UTF-8,
 * then the text is split at its separators, and only the parts are unescaped. Unescaping before
 * the split would make an escaped separator look like a real one. All functions are stateless.
 */
#include "sim/bt/VCardText.h"

#include <cerrno>
#include <iconv.h>
#include <strings.h>

namespace velmora::sim {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsUtf8Charset(std::string_view charset) {
    return charset.empty() || strncasecmp(charset.data(), "UTF-8", charset.size()) == 0 ||
           strncasecmp(charset.data(), "UTF8", charset.size()) == 0;
}

const char kReplacement[] = "\xEF\xBF\xBD";

// The length of the valid sequence at p, or 0.
size_t SequenceLength(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t n;
    uint32_t min;
    uint32_t cp;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid, and p is not read past left.
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 gives 0, below 0x80. E2 82 AC gives 0x20AC, which
    // is above 0x800 and passes with length 3.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string VCardText::DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            // "=C3" gives 12 * 16 + 3 = 195, one byte; the loop's own ++i then steps past the last
            // digit.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string VCardText::ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t n = SequenceLength(p + i, bytes.size() - i);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so a good character right after a broken sequence
            // survives: E2 82 41 gives two replacements and then 'A'.
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string VCardText::ToUtf8(std::string_view bytes, std::string_view charset) {
    if (IsUtf8Charset(charset))
        return ValidUtf8(bytes);
    std::string from(charset);
    if (strcasecmp(from.c_str(), "GB2312") == 0 || strcasecmp(from.c_str(), "GBK") == 0)
        from = "GB18030"; // a superset of both
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    // A character set iconv does not know is treated as UTF-8, so the ASCII part of the text still
    // comes through.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ValidUtf8(bytes);
    std::string out;
    std::string in(bytes);
    char* inp = in.data();
    size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outp = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buffer, static_cast<size_t>(outp - buffer));
        // E2BIG only means the buffer is full: its bytes are already in out, and the next round
        // goes on from inp, which iconv has advanced.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += kReplacement; // an invalid or cut sequence: skip one byte and go on
            ++inp;
            --inLeft;
        }
    }
    iconv_close(cd);
    return ValidUtf8(out);
}

std::vector<std::string> VCardText::SplitUnescaped(std::string_view text, char separator) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // The backslash and its partner are copied together, so the partner is not tested as a
            // separator: "a\;b;c" gives "a\;b" and "c". A backslash at the very end is copied as
            // it is.
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (text[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back() += text[i];
        }
    }
    return parts;
}

std::string VCardText::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

std::string VCardText::CutUtf8(std::string text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Steps back while the first byte to be dropped is a continuation byte. For 61 C3 A9 and a
    // limit of 2, end moves from 2 to 1 and only 61 stays.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

} // namespace velmora::sim
