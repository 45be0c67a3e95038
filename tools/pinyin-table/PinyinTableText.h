// The two tables of the candidate bar as the program reads them: UTF-16LE texts opened by a
// byte-order mark, one line a record, each line closed by CR LF.
//   syllables: "BA     ba     八巴..." - capitals, lower case, the characters most used first;
//   words:     "爸     爸,妈"        - a head character and the tails that continue it.
#pragma once

#include <cstdint>
#include <vector>

#include "GbCodes.h"
#include "PinyinDictionary.h"

class PinyinTableText {
public:
    // Limits of the program's reader; the tables stay well inside them.
    static constexpr size_t kMaxCharacters = 255;
    static constexpr size_t kMaxTailList = 511;
    static constexpr size_t kMaxTail = 5;

    // Single characters of the common hanzi level, grouped by syllable in alphabetical order.
    static std::vector<uint8_t> SyllableTable(const std::vector<DictEntry>& entries, const GbCodes& gb);
    // Words of two to six hanzi, grouped by their first character in code order; a head's tails,
    // most used first, as many as its tail list holds.
    static std::vector<uint8_t> WordTable(const std::vector<DictEntry>& entries, const GbCodes& gb);
};
