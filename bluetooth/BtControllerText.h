// The controller's small text steps on fixed arrays: bounded copies, address texts as file names,
// and comparisons of address texts.
#pragma once

#include <cstddef>

#include "windows.h"

namespace bt_text {

// At most max characters of src (null: empty), always terminated within them.
inline void CopyAtMost(WCHAR* dst, size_t max, const WCHAR* src) {
    size_t n = 0;
    for (; src && n < max && src[n]; ++n)
        dst[n] = src[n];
    dst[n] = 0;
}

inline void ColonsToDashes(WCHAR* text) {
    for (; *text; ++text)
        if (*text == u':')
            *text = u'-';
}

inline WCHAR Upper(WCHAR c) {
    return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c;
}

inline bool Equal(const WCHAR* a, const WCHAR* b, bool ignoreCase) {
    if (!a || !b)
        return a == b;
    for (; *a && *b; ++a, ++b)
        if (ignoreCase ? Upper(*a) != Upper(*b) : *a != *b)
            return false;
    return *a == *b;
}

} // namespace bt_text
