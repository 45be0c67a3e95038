// printf-style formatting with the Windows width rules: in a wide format %s is a wide string
// and %S an 8-bit one; in an 8-bit format the reverse. %hs and %ls name the width explicitly.
#include <cstdio>
#include <cstring>
#include <string>

#include "winstring.h"

namespace velmora {
namespace {

// Holds one parsed conversion. A width or precision of -1 means none was given, and conv stays 0
// when the format ends before a conversion character.
struct FormatItem {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    char length = 0; // 'h', 'l', 'L' (ll or I64), 'z'
    char conv = 0;
};

// Expands one format string into UTF-16, whatever the width of the format itself. Run walks the
// format, ParseItem reads each conversion, and Emit takes its argument and appends the text to
// m_out. Arguments are consumed and output accumulates, so one object serves one Run call.
template <typename Ch> class Formatter {
public:
    // Works on a copy of the argument list, so reading here does not advance the caller's; va_copy
    // is paired with the va_end in the destructor.
    Formatter(const Ch* fmt, va_list args) : m_fmt(fmt) { va_copy(m_args, args); }
    ~Formatter() { va_end(m_args); }

    // For "a%5d|" with 42, 'a' is copied, ParseItem gives width 5 and conv 'd', Emit appends "
    // 42", and '|' follows. A null format gives an empty string.
    std::u16string Run() {
        const Ch* p = m_fmt;
        while (p && *p) {
            if (*p != '%') {
                m_out.push_back(static_cast<char16_t>(*p++));
                continue;
            }
            ++p;
            // Handled before ParseItem, so "%%" uses up no argument.
            if (*p == '%') {
                m_out.push_back(u'%');
                ++p;
                continue;
            }
            FormatItem item;
            p = ParseItem(p, item);
            // The format ended inside a conversion: "50%" yields "50" and no argument is read for
            // the unfinished item.
            if (!item.conv)
                break;
            Emit(item);
        }
        return m_out;
    }

private:
    // Reads flags, width, precision, length and conversion in that order. Each '*' takes its int
    // from the list here, before Emit reads the value, which matches the order in which callers
    // pass them. The result points past the conversion character, or at the terminator if the
    // format ran out, so Run cannot step over the end.
    const Ch* ParseItem(const Ch* p, FormatItem& s) {
        // Flags may come in any order and repeat. A leading '0' is taken here as a flag, so "%08x"
        // gives zero padding and width 8.
        for (;; ++p) {
            if (*p == '-')
                s.left = true;
            else if (*p == '+')
                s.plus = true;
            else if (*p == ' ')
                s.space = true;
            else if (*p == '0')
                s.zero = true;
            else if (*p == '#')
                s.alt = true;
            else
                break;
        }
        if (*p == '*') {
            s.width = va_arg(m_args, int);
            // A negative '*' width means left alignment: -6 becomes left with width 6.
            if (s.width < 0) {
                s.left = true;
                s.width = -s.width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            s.width = 0;
            while (*p >= '0' && *p <= '9')
                s.width = s.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            // A dot without digits means precision 0, which differs from no precision at all.
            s.precision = 0;
            if (*p == '*') {
                // A negative value is kept; the emitters test for >= 0 and so treat it as no
                // precision.
                s.precision = va_arg(m_args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    s.precision = s.precision * 10 + (*p++ - '0');
            }
        }
        if (*p == 'h') {
            s.length = 'h';
            ++p;
            if (*p == 'h')
                ++p;
        } else if (*p == 'l') {
            s.length = 'l';
            ++p;
            if (*p == 'l') {
                s.length = 'L';
                ++p;
            }
        } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
            // The tests stop at the first mismatch, so a format ending after 'I' is not read past
            // its terminator.
            s.length = 'L';
            p += 3;
        } else if (*p == 'z' || *p == 'j' || *p == 't') {
            s.length = 'z';
            ++p;
        } else if (*p == 'L') {
            ++p;
        }
        s.conv = static_cast<char>(*p);
        return *p ? p + 1 : p;
    }

    // Width is a minimum: a body that is already as long is written whole. Left alignment wins
    // over zero fill, and zero fill applies to numeric bodies only.
    void Pad(const std::u16string& body, const FormatItem& s, bool numeric) {
        size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
        if (body.size() >= width) {
            m_out += body;
            return;
        }
        size_t fill = width - body.size();
        if (s.left) {
            m_out += body;
            m_out.append(fill, u' ');
        } else if (s.zero && numeric) {
            // Zeros belong between the sign or 0x prefix and the digits: "-42" in width 6 becomes
            // "-00042", and "0xff" in width 8 becomes "0x0000ff".
            size_t signLen = 0;
            if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' '))
                signLen = 1;
            if (body.size() > signLen + 1 && body[signLen] == u'0' &&
                (body[signLen + 1] == u'x' || body[signLen + 1] == u'X'))
                signLen += 2;
            m_out.append(body, 0, signLen);
            m_out.append(fill, u'0');
            m_out.append(body, signLen, std::u16string::npos);
        } else {
            m_out.append(fill, u' ');
            m_out += body;
        }
    }

    static std::u16string Widen(const std::string& s) {
        return std::u16string(s.begin(), s.end());
    }

    // Splits the argument into a sign and an unsigned magnitude, builds the digits, applies the
    // precision, then adds the prefix and hands the whole to Pad.
    void EmitInteger(const FormatItem& s) {
        bool isSigned = s.conv == 'd' || s.conv == 'i';
        unsigned long long value;
        bool negative = false;
        if (isSigned) {
            long long v;
            if (s.length == 'L')
                v = va_arg(m_args, long long);
            else if (s.length == 'z')
                v = va_arg(m_args, intptr_t);
            else if (s.length == 'l')
                v = va_arg(m_args, long);
            else
                v = va_arg(m_args, int);
            // A short is promoted to int when passed, so it is read as int and cut afterwards:
            // 65535 under %hd gives -1.
            if (s.length == 'h')
                v = static_cast<short>(v);
            negative = v < 0;
            // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest
            // long long, whose signed negation would overflow.
            value = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        } else {
            if (s.length == 'L')
                value = va_arg(m_args, unsigned long long);
            else if (s.length == 'z')
                value = va_arg(m_args, uintptr_t);
            else if (s.length == 'l')
                value = va_arg(m_args, unsigned long);
            else
                value = va_arg(m_args, unsigned int);
            if (s.length == 'h')
                value = static_cast<unsigned short>(value);
        }
        int base = 10;
        const char* digits = "0123456789abcdef";
        if (s.conv == 'x' || s.conv == 'X')
            base = 16;
        else if (s.conv == 'o')
            base = 8;
        if (s.conv == 'X')
            digits = "0123456789ABCDEF";
        std::string num;
        // Digits come out lowest first, hence the insertion at the front. Zero leaves num empty,
        // so the precision decides: %d prints "0", while %.0d prints nothing.
        while (value) {
            num.insert(num.begin(), digits[value % base]);
            value /= base;
        }
        if (s.precision >= 0) {
            while (num.size() < static_cast<size_t>(s.precision))
                num.insert(num.begin(), '0');
        } else if (num.empty()) {
            num = "0";
        }
        std::string prefix;
        if (negative)
            prefix = "-";
        else if (isSigned && s.plus)
            prefix = "+";
        else if (isSigned && s.space)
            prefix = " ";
        if (s.alt && base == 16 && !num.empty() && num != "0")
            prefix += s.conv == 'X' ? "0X" : "0x";
        // Octal's alternate form adds a zero only if the digits lack one: 8 gives "10", then
        // "010".
        if (s.alt && base == 8 && (num.empty() || num[0] != '0'))
            num.insert(num.begin(), '0');
        FormatItem padItem = s;
        // An explicit precision switches zero fill off: 5 under "%08.3d" is "005" after five
        // spaces.
        if (s.precision >= 0)
            padItem.zero = false;
        Pad(Widen(prefix + num), padItem, true);
    }

    // Rebuilds the conversion as an 8-bit format and leaves rounding, sign and padding to
    // snprintf, so Pad is not used here.
    void EmitFloat(const FormatItem& s) {
        double v = va_arg(m_args, double);
        char fmt[32];
        int n = 0;
        fmt[n++] = '%';
        if (s.left)
            fmt[n++] = '-';
        if (s.plus)
            fmt[n++] = '+';
        if (s.space)
            fmt[n++] = ' ';
        if (s.zero)
            fmt[n++] = '0';
        if (s.alt)
            fmt[n++] = '#';
        fmt[n] = 0;
        char tail[24];
        // Width 8 and precision 2 with 'f' give "8.2f". A missing width is written as 0, which
        // pads nothing, while a missing precision is left out so that the C default applies.
        if (s.precision >= 0)
            std::snprintf(tail, sizeof tail, "%d.%d%c", s.width > 0 ? s.width : 0, s.precision, s.conv);
        else
            std::snprintf(tail, sizeof tail, "%d%c", s.width > 0 ? s.width : 0, s.conv);
        std::strncat(fmt, tail, sizeof fmt - std::strlen(fmt) - 1);
        char buf[512];
        int len = std::snprintf(buf, sizeof buf, fmt, v);
        if (len < 0)
            return;
        // snprintf returns the full length even when it had to cut the text, so the copy is capped
        // at the 511 characters that buf can hold.
        m_out += Widen(std::string(buf, std::min<size_t>(static_cast<size_t>(len), sizeof buf - 1)));
    }

    // True when this conversion takes a wide string or character.
    bool WideArg(const FormatItem& s) const {
        bool upper = s.conv == 'S' || s.conv == 'C';
        // An explicit length is tested before the letter's case, so %hS and %hs both take 8-bit
        // text.
        if (s.length == 'h')
            return false;
        if (s.length == 'l')
            return true;
        bool wideFormat = sizeof(Ch) == 2;
        return wideFormat ? !upper : upper;
    }

    // Precision caps the units taken from the source, which for an 8-bit string are bytes counted
    // before conversion to UTF-16. A null pointer prints "(null)", under the same cap.
    void EmitString(const FormatItem& s) {
        std::u16string body;
        size_t limit = s.precision >= 0 ? static_cast<size_t>(s.precision) : std::u16string::npos;
        if (WideArg(s)) {
            const WCHAR* w = va_arg(m_args, const WCHAR*);
            if (!w)
                w = u"(null)";
            for (size_t i = 0; w[i] && i < limit; ++i)
                body.push_back(w[i]);
        } else {
            const char* a = va_arg(m_args, const char*);
            if (!a)
                a = "(null)";
            size_t n = 0;
            while (a[n] && n < limit)
                ++n;
            body = Utf8ToUtf16(std::string_view(a, n));
        }
        Pad(body, s, false);
    }

    void EmitChar(const FormatItem& s) {
        // Characters of both widths are read as int. The narrow case keeps the low byte as
        // unsigned, so a char of -23 becomes 0x00E9 and not 0xFFE9.
        int c = va_arg(m_args, int);
        std::u16string body;
        if (WideArg(s))
            body.push_back(static_cast<char16_t>(c));
        else
            body.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        Pad(body, s, false);
    }

    // Each known conversion consumes exactly one argument here; an unknown one consumes none.
    void Emit(const FormatItem& s) {
        switch (s.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            EmitInteger(s);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            EmitFloat(s);
            break;
        case 's':
        case 'S':
            EmitString(s);
            break;
        case 'c':
        case 'C':
            EmitChar(s);
            break;
        case 'p': {
            void* ptr = va_arg(m_args, void*);
            char buf[32];
            // snprintf already pads to eight uppercase digits, so 0x1234 prints as "00001234". Pad
            // is told the body is not numeric and fills any wider field with spaces.
            std::snprintf(buf, sizeof buf, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ptr)));
            Pad(Widen(buf), s, false);
            break;
        }
        default:
            // Unknown conversions are written as they stand.
            m_out.push_back(u'%');
            m_out.push_back(static_cast<char16_t>(s.conv));
            break;
        }
    }

    const Ch* m_fmt;
    va_list m_args;
    std::u16string m_out;
};

// Returns the units written without the terminator, or -1 if the text was cut or there is no
// buffer. The terminator needs a place of its own: with count 4, "abc" fits and returns 3, while
// "abcd" leaves "abc" and returns -1.
int CopyOut(WCHAR* dst, size_t count, const std::u16string& text) {
    if (!dst || count == 0)
        return -1;
    if (text.size() < count) {
        std::memcpy(dst, text.data(), text.size() * sizeof(WCHAR));
        dst[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    std::memcpy(dst, text.data(), (count - 1) * sizeof(WCHAR));
    dst[count - 1] = 0;
    return -1;
}

} // namespace

std::u16string FormatWide(const WCHAR* fmt, va_list args) {
    return Formatter<WCHAR>(fmt, args).Run();
}

std::u16string FormatWideV(const WCHAR* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::u16string s = FormatWide(fmt, args);
    va_end(args);
    return s;
}

// Widths are counted in UTF-16 units, because the conversion to UTF-8 comes after all padding.
std::string FormatNarrow(const char* fmt, va_list args) {
    return Utf16ToUtf8(Formatter<char>(fmt, args).Run());
}

} // namespace velmora

// wsprintf has no size; the unit's callers size their buffers for the text (1024 is its limit).
int wvsprintf(WCHAR* dst, const WCHAR* fmt, va_list args) {
    // At most 1023 units and a terminator are written; longer text is cut and gives -1.
    return velmora::CopyOut(dst, 1024, velmora::FormatWide(fmt, args));
}

int wsprintf(WCHAR* dst, const WCHAR* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = wvsprintf(dst, fmt, args);
    va_end(args);
    return n;
}

int _vsnwprintf(WCHAR* dst, size_t count, const WCHAR* fmt, va_list args) {
    return velmora::CopyOut(dst, count, velmora::FormatWide(fmt, args));
}

int _snwprintf(WCHAR* dst, size_t count, const WCHAR* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = _vsnwprintf(dst, count, fmt, args);
    va_end(args);
    return n;
}

int swprintf(WCHAR* dst, size_t count, const WCHAR* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = _vsnwprintf(dst, count, fmt, args);
    va_end(args);
    return n;
}

// Lengths here are UTF-8 bytes, both in count and in the result. As in CopyOut, cut text is still
// terminated and returns -1.
int _snprintf(char* dst, size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = velmora::FormatNarrow(fmt, args);
    va_end(args);
    if (!dst || count == 0)
        return -1;
    if (s.size() < count) {
        // The extra byte is the terminator that std::string keeps after its data.
        std::memcpy(dst, s.data(), s.size() + 1);
        return static_cast<int>(s.size());
    }
    std::memcpy(dst, s.data(), count - 1);
    dst[count - 1] = 0;
    return -1;
}
