#include "TextEncoding.h"

#include <algorithm>
#include <cstdint>

#include "GbkTable.h"

namespace {

constexpr DWORD kLanguageRussian = 11;

// Upper half of Windows-1251; 0x98, which the code page leaves open, stays U+0098.
constexpr WCHAR kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

WCHAR Cp1251ToUnicode(BYTE b) {
    return b < 0x80 ? static_cast<WCHAR>(b) : kCp1251High[b - 0x80];
}

// Bytes of a text that ends at its NUL or after a given number of bytes, whichever comes first.
class BoundedBytes {
public:
    BoundedBytes(const char* text, size_t length)
        : m_text(reinterpret_cast<const BYTE*>(text)), m_length(length) {}
    // 0 at and past the end, so a sequence cut short reads as ending there.
    BYTE At(size_t i) const { return i < m_length ? m_text[i] : 0; }

private:
    const BYTE* m_text;
    size_t m_length;
};

// Length of the UTF-8 sequence a lead byte opens; 0 for a stray continuation byte.
int Utf8SequenceLength(BYTE lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 0;
}

// Low 16 bits of the code point; continuation bytes lose their top two bits unchecked.
WCHAR Utf8Decode(const BoundedBytes& in, size_t pos, int length) {
    BYTE b0 = in.At(pos);
    if (length == 1)
        return b0;
    BYTE b1 = in.At(pos + 1);
    if (length == 2)
        return static_cast<WCHAR>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
    BYTE b2 = in.At(pos + 2);
    if (length == 3)
        return static_cast<WCHAR>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    BYTE b3 = in.At(pos + 3);
    return static_cast<WCHAR>(((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F));
}

// True when the length bytes after the lead all lie before the end and none is a NUL.
bool SequenceComplete(const BoundedBytes& in, size_t pos, int length) {
    for (int i = 1; i < length; ++i) {
        if (in.At(pos + static_cast<size_t>(i)) == 0)
            return false;
    }
    return true;
}

// Output units left for a capacity that must keep one unit for the terminator.
unsigned UnitsBeforeTerminator(unsigned capacity) {
    return capacity == 0 ? 0 : capacity - 1;
}

} // namespace

const char* Utf8ToUnicode(const char* src, int srcLen, WCHAR* out, unsigned count) {
    if (!src || !out || count == 0)
        return src;
    BoundedBytes in(src, srcLen < 0 ? SIZE_MAX : static_cast<size_t>(srcLen));
    unsigned limit = UnitsBeforeTerminator(count);
    unsigned written = 0;
    size_t pos = 0;
    while (in.At(pos) != 0 && written < limit) {
        int length = Utf8SequenceLength(in.At(pos));
        if (length == 0) {
            ++pos;
            continue;
        }
        if (!SequenceComplete(in, pos, length))
            break;
        out[written++] = Utf8Decode(in, pos, length);
        pos += static_cast<size_t>(length);
    }
    out[written] = 0;
    return src + pos;
}

void GBToUnicode(const char* src, unsigned len, WCHAR* out, unsigned count) {
    if (!src || !out || count == 0)
        return;
    BoundedBytes in(src, len);
    unsigned limit = UnitsBeforeTerminator(std::min(len, count));
    unsigned written = 0;
    size_t pos = 0;
    while (in.At(pos) != 0 && written < limit) {
        BYTE lead = in.At(pos);
        if (lead < 0x80) {
            out[written++] = lead;
            ++pos;
            continue;
        }
        if (in.At(pos + 1) == 0)
            break;
        char code[2] = {static_cast<char>(lead), static_cast<char>(in.At(pos + 1))};
        WCHAR ch = TableIndexToUnicode(GBToTableIndex(code));
        if (ch)
            out[written++] = ch;
        pos += 2;
    }
    out[written] = 0;
}

void AnsiToUnicode(const char* src, unsigned len, WCHAR* out, unsigned count, int bCyrillic) {
    if (bCyrillic != 1) {
        GBToUnicode(src, len, out, count);
        return;
    }
    if (!src || !out || count == 0)
        return;
    BoundedBytes in(src, len);
    unsigned limit = UnitsBeforeTerminator(std::min(len, count));
    unsigned i = 0;
    for (; in.At(i) != 0 && i < limit; ++i)
        out[i] = Cp1251ToUnicode(in.At(i));
    out[i] = 0;
}

bool IsRussianLanguage(DWORD idLanguage) {
    return idLanguage == kLanguageRussian;
}
