// The C wide-string functions for UTF-16 strings.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmora/CaseFold.h"
#include "winstring.h"

size_t wcslen(const WCHAR* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

size_t wcsnlen(const WCHAR* s, size_t maxCount) {
    size_t n = 0;
    while (n < maxCount && s[n])
        ++n;
    return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
    size_t i = 0;
    // The terminator is copied before the loop stops on it, so dst needs room for wcslen(src) + 1
    // units.
    while ((dst[i] = src[i]) != 0)
        ++i;
    return dst;
}

// Always writes exactly count units: a short source is filled up with zeros, but one of count or
// more units leaves dst without a terminator.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
    size_t i = 0;
    for (; i < count && src[i]; ++i)
        dst[i] = src[i];
    for (; i < count; ++i)
        dst[i] = 0;
    return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

// The count limits only what is taken from src; the terminator comes on top, so dst needs room for
// its own text plus count + 1 units.
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
    WCHAR* d = dst + wcslen(dst);
    size_t i = 0;
    for (; i < count && src[i]; ++i)
        d[i] = src[i];
    d[i] = 0;
    return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
    // The largest size_t works as no limit, so the comparison ends at a difference or a
    // terminator.
    return wcsncmp(a, b, static_cast<size_t>(-1));
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
    return 0;
}

// Maps fixed ranges by offset: Latin, Greek and Cyrillic letters. Anything outside them is
// returned unchanged.
WCHAR towupper(WCHAR c) {
    if (c >= u'a' && c <= u'z')
        return static_cast<WCHAR>(c - 32);
    // 0xF7 is the division sign, not a letter.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<WCHAR>(c - 32);
    // 0x3C2 is final sigma; subtracting 32 would land on 0x3A2, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<WCHAR>(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<WCHAR>(c - 32);
    // This Cyrillic row lies 80 above its capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<WCHAR>(c - 80);
    return c;
}

WCHAR towlower(WCHAR c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<WCHAR>(c + 32);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<WCHAR>(c + 32);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<WCHAR>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<WCHAR>(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<WCHAR>(c + 80);
    return c;
}

// Names compare as the unit's file system and registry compare them.
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
    // Each length is capped at count first, so the fold compares no more than count units of
    // either string.
    return velmora::CaseFold::Compare(std::u16string_view(a, wcsnlen(a, count)),
                                      std::u16string_view(b, wcsnlen(b, count)));
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return _wcsnicmp(a, b, static_cast<size_t>(-1));
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    for (;; ++s) {
        // Tested before the end check, so searching for 0 finds the terminator.
        if (*s == c)
            return s;
        if (!*s)
            return nullptr;
    }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c)
            found = s;
        if (!*s)
            return found;
    }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
    size_t n = wcslen(sub);
    if (n == 0)
        return s;
    // A match cannot run past the end of s, because its terminator differs from the unit in sub
    // and stops wcsncmp.
    for (; *s; ++s) {
        if (wcsncmp(s, sub, n) == 0)
            return s;
    }
    return nullptr;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) {
    return const_cast<WCHAR*>(wcsstr(const_cast<const WCHAR*>(s), sub));
}

WCHAR* _wcsupr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p)
        *p = towupper(*p);
    return s;
}

WCHAR* _wcslwr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p)
        *p = towlower(*p);
    return s;
}

namespace {

// Narrows the leading number-like run of s so the C library can parse it.
std::string NumberPrefix(const WCHAR* s, size_t* consumedLead) {
    size_t lead = 0;
    while (s[lead] == u' ' || s[lead] == u'\t' || s[lead] == u'\n' || s[lead] == u'\r')
        ++lead;
    std::string out;
    for (size_t i = lead; s[i] && s[i] < 0x80; ++i) {
        char c = static_cast<char>(s[i]);
        // Letters are let through for hex digits, prefixes and exponents, as in "0x1F" or "1e5";
        // the parser itself decides where the number stops.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            break;
        out.push_back(c);
    }
    *consumedLead = lead;
    return out;
}

// Parses the narrowed copy and maps the stop position back to s. Each kept unit became one char,
// so offsets agree: for "  12ab" in base 10, lead is 2 and used is 2, and end points at 'a'. If
// nothing was parsed, end is s itself, before any blanks.
template <typename T, typename F> T ParseNumber(const WCHAR* s, WCHAR** end, F parse) {
    size_t lead;
    std::string text = NumberPrefix(s, &lead);
    char* e = nullptr;
    T v = parse(text.c_str(), &e);
    if (end) {
        size_t used = static_cast<size_t>(e - text.c_str());
        *end = const_cast<WCHAR*>(used ? s + lead + used : s);
    }
    return v;
}

} // namespace

long wcstol(const WCHAR* s, WCHAR** end, int base) {
    return ParseNumber<long>(s, end, [base](const char* t, char** e) { return std::strtol(t, e, base); });
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
    return ParseNumber<unsigned long>(s, end, [base](const char* t, char** e) { return std::strtoul(t, e, base); });
}

double wcstod(const WCHAR* s, WCHAR** end) {
    return ParseNumber<double>(s, end, [](const char* t, char** e) { return std::strtod(t, e); });
}

int _wtoi(const WCHAR* s) {
    return static_cast<int>(wcstol(s, nullptr, 10));
}

long _wtol(const WCHAR* s) {
    return wcstol(s, nullptr, 10);
}

double _wtof(const WCHAR* s) {
    return wcstod(s, nullptr);
}

// The copy comes from malloc, so the caller releases it with free. Returns null when the
// allocation fails.
WCHAR* _wcsdup(const WCHAR* s) {
    size_t n = wcslen(s) + 1;
    auto* d = static_cast<WCHAR*>(std::malloc(n * sizeof(WCHAR)));
    if (d)
        std::memcpy(d, s, n * sizeof(WCHAR));
    return d;
}
