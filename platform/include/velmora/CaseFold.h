// Case-insensitive names as the unit compares them: files, registry keys and values, named kernel
// objects, registered messages, device and resource names. Two names are equal when their simple case
// foldings are (Unicode's, for every script, with no locale rules); a folded code point is the capital
// of its class, so folded names sort as upper-cased ones did.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class CaseFold {
public:
    static char32_t Fold(char32_t c);
    // Code point by code point; an unpaired surrogate stays as it is.
    static std::u16string Fold(std::u16string_view name);
    // <0, 0 or >0 as the folded forms of a and b compare.
    static int Compare(std::u16string_view a, std::u16string_view b);
    static bool Equal(std::u16string_view a, std::u16string_view b) { return Compare(a, b) == 0; }
    // Names folded before by another table must be folded again when this changes.
    static int Version();
};

} // namespace velmora
