// A pinyin dictionary in the plain-text form of Debian's rime data: a YAML header closed by a line
// "...", then one entry a line: text, TAB, syllables separated by blanks, TAB, weight.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct DictEntry {
    std::u16string text;
    std::vector<std::string> syllables;
    long weight = 0;
};

class PinyinDictionary {
public:
    // Entries in file order; lines that are comments, malformed or outside the BMP are passed over.
    static std::vector<DictEntry> Parse(std::istream& in);

    // UTF-8 to UTF-16; false for invalid input or a character outside the BMP.
    static bool DecodeUtf8(const std::string& bytes, std::u16string* out);
};
