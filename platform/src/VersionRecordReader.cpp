/*
 * Locates a tagged record in arbitrary bytes and answers queries with offsets into it. Find puts
 * each candidate through Valid, and Query runs Valid again before reading, so both depend on
 * WalkTexts to check the variable part. That part follows the fixed header as a run of texts, each
 * a counted name and then a counted value, with counts in 16-bit units. Numbers are little-endian.
 */
#include "VersionRecordReader.h"

#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

constexpr char kTag[8] = {'V', 'L', 'M', 'R', 'V', 'E', 'R', '1'};
// The offsets follow from the sizes in kHeader: 8 + 4 = 12, then 12 + 52 = 64, 64 + 4 = 68, and
// the 2-byte count ends at 70, where the texts begin.
constexpr size_t kFixedAt = 12;
constexpr size_t kTranslationAt = 64;
constexpr size_t kCountAt = 68;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The top byte is made unsigned before the shift, so that 0x80 and above does not reach the sign
// bit of an int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

std::u16string Text(const uint8_t* p, size_t chars) {
    std::u16string s(chars, u'\0');
    for (size_t i = 0; i < chars; ++i)
        s[i] = static_cast<char16_t>(U16(p + 2 * i));
    return s;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
        char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Found means the visitor stopped the walk, End that every text was parsed, Broken that a count
// did not fit or a value was not terminated.
enum class Walk { Found, End, Broken };

// Walks the texts; for each calls visit(name, value offset, value chars) until it returns true.
template <typename Visit> Walk WalkTexts(const uint8_t* block, size_t size, Visit visit) {
    // Needs size >= kHeader, which Valid tests first. From there on at never passes size, so size
    // - at cannot wrap.
    size_t at = VersionRecordReader::kHeader;
    for (unsigned i = 0, n = U16(block + kCountAt); i < n; ++i) {
        if (size - at < 2)
            return Walk::Broken;
        size_t nameChars = U16(block + at);
        at += 2;
        // The extra unit is the value's count behind the name: a name of 3 needs 6 + 2 = 8 bytes.
        if ((size - at) / 2 < nameChars + 1)
            return Walk::Broken;
        std::u16string name = Text(block + at, nameChars);
        at += 2 * nameChars;
        size_t valueChars = U16(block + at);
        at += 2;
        // The value's count includes its terminating zero, so "1.0" is stored with 4 and an empty
        // value with 1; 0 is malformed.
        if (valueChars == 0 || (size - at) / 2 < valueChars || U16(block + at + 2 * (valueChars - 1)) != 0)
            return Walk::Broken;
        if (visit(name, at, valueChars))
            return Walk::Found;
        at += 2 * valueChars;
    }
    return Walk::End;
}

} // namespace

bool VersionRecordReader::Valid(const uint8_t* block, size_t size) {
    if (size < kHeader || std::memcmp(block, kTag, sizeof kTag) != 0 || U32(block + 8) != size)
        return false;
    // The visitor never stops the walk, so End proves that all the texts fit.
    return WalkTexts(block, size, [](const std::u16string&, size_t, size_t) { return false; }) == Walk::End;
}

bool VersionRecordReader::Find(const uint8_t* data, size_t size, size_t* offset, size_t* length) {
    for (size_t at = 0; size - at >= kHeader; ++at) {
        // Searches only starts that leave room for a full header: 100 bytes from 0 allow starts 0
        // to 30, which is 31 bytes. A hit that fails the checks resumes one byte further on.
        const void* hit = std::memchr(data + at, kTag[0], size - at - kHeader + 1);
        if (!hit)
            return false;
        at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
        uint32_t n = U32(data + at + 8);
        if (n <= size - at && Valid(data + at, n)) {
            *offset = at;
            *length = n;
            return true;
        }
    }
    return false;
}

bool VersionRecordReader::Query(const uint8_t* block, size_t size, const std::u16string& path, size_t* offset,
                                unsigned* length) {
    if (!Valid(block, size))
        return false;
    if (path == u"\\") {
        *offset = kFixedAt;
        *length = 52;
        return true;
    }
    if (EqualNoCase(path, u"\\VarFileInfo\\Translation")) {
        *offset = kTranslationAt;
        *length = 4;
        return true;
    }
    char prefix[40];
    // Translation words 0x0409 and 0x04b0 give \StringFileInfo\040904b0\, so only the record's own
    // translation is answered.
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", U16(block + kTranslationAt),
                  U16(block + kTranslationAt + 2));
    std::u16string want(prefix, prefix + std::strlen(prefix));
    if (path.size() <= want.size() || !EqualNoCase(path.substr(0, want.size()), want))
        return false;
    std::u16string name = path.substr(want.size());
    auto match = [&](const std::u16string& n, size_t at, size_t chars) {
        // If a name occurs twice, the first in the record wins.
        if (!EqualNoCase(n, name))
            return false;
        *offset = at;
        *length = static_cast<unsigned>(chars);
        return true;
    };
    return WalkTexts(block, size, match) == Walk::Found;
}

} // namespace velmora
