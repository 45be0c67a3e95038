// Data behind GetIndexLetter: Latin folding, pinyin initials of the GB2312 hanzi.
#pragma once

#include "windows.h"

constexpr WCHAR kFoldingFirst = 0x0080;
constexpr WCHAR kFoldingLast = 0x023E;
// Upper-case base letter of a character from U+0080 to U+023E, 0 where there is none.
char FoldedLatinLetter(WCHAR ch);

// Lowest zone-position number of each initial among the level-1 hanzi, in ascending order.
struct PinyinBoundary {
    int lowest;
    char letter;
};
constexpr int kPinyinBoundaryCount = 23;
extern const PinyinBoundary kPinyinBoundaries[kPinyinBoundaryCount];

// Initial of each level-2 hanzi in code order (0xD8A1 ...), '[' where it has none.
constexpr int kLevel2LetterCount = 3008;
extern const char kLevel2Letters[kLevel2LetterCount + 1];
