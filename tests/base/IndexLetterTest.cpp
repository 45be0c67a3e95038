#include <gtest/gtest.h>

#include "base/GbkTable.h"
#include "base/IndexLetter.h"
#include "base/IndexLetterTables.h"

namespace {

// The character of a GBK code, through the table.
WCHAR CharOfCode(unsigned short code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return TableIndexToUnicode(GBToTableIndex(bytes));
}

} // namespace

TEST(GetIndexLetter, LatinCharacters) {
    struct Case {
        WCHAR ch;
        char want;
    } cases[] = {
        {u'a', 'A'},   {u'z', 'Z'},   {u'Q', 'Q'},   {u'7', '7'},   {u' ', ' '},   {u'[', '['},
        {0x00E9, 'E'}, {0x00C5, 'A'}, {0x00DF, 0},   {0x00D7, 0},   {0x0178, 'Y'}, {0x0131, 0},
        {0x0130, 'I'}, {0x008A, 'S'}, {0x009F, 'Y'}, {0x0080, 0},   {0x01F0, 'J'}, {0x0233, 'Y'},
        {0x0234, 0},   {0x023E, 0},   {0x017F, 'S'}, {0x00FF, 'Y'},
    };
    for (const Case& c : cases) {
        unsigned short code = 0x1234;
        EXPECT_EQ(GetIndexLetter(c.ch, &code), c.want) << std::hex << static_cast<int>(c.ch);
        EXPECT_EQ(code, 0);
    }
}

TEST(GetIndexLetter, Level1HanziByPinyinBoundaries) {
    struct Case {
        WCHAR ch;
        unsigned short code;
        char want;
    } cases[] = {
        {0x554A, 0xB0A1, 'A'}, // zone-position 1601, the first hanzi
        {0x4E00, 0xD2BB, 'Y'}, // zone-position 5027
        {0x516B, 0xB0CB, 'B'}, // ba
        {0x4E2D, 0xD6D0, 'Z'}, // zhong
        {0x6587, 0xCEC4, 'W'}, // wen
    };
    for (const Case& c : cases) {
        unsigned short code = 0;
        EXPECT_EQ(GetIndexLetter(c.ch, &code), c.want) << std::hex << c.code;
        EXPECT_EQ(code, c.code);
    }
    // Each boundary starts its letter; the code just below it still has the one before.
    for (int i = 1; i < kPinyinBoundaryCount; ++i) {
        int z = kPinyinBoundaries[i].lowest;
        auto codeOf = [](int zone) {
            return static_cast<unsigned short>((zone / 100 + 0xA0) << 8 | (zone % 100 + 0xA0));
        };
        int below = z % 100 == 1 ? (z / 100 - 1) * 100 + 94 : z - 1;
        EXPECT_EQ(GetIndexLetter(CharOfCode(codeOf(z)), nullptr), kPinyinBoundaries[i].letter) << z;
        EXPECT_EQ(GetIndexLetter(CharOfCode(codeOf(below)), nullptr), kPinyinBoundaries[i - 1].letter) << z;
    }
}

TEST(GetIndexLetter, Level2HanziFromTheLetterTable) {
    EXPECT_EQ(std::string(kLevel2Letters, 20), "CJWGNSPGCGNE[Y[BTYYZ");
    unsigned short code = 0;
    EXPECT_EQ(GetIndexLetter(CharOfCode(0xD8A1), &code), 'C');
    EXPECT_EQ(code, 0xD8A1);
    EXPECT_EQ(GetIndexLetter(CharOfCode(0xD8AD), nullptr), '['); // a single stroke
    EXPECT_EQ(GetIndexLetter(CharOfCode(0xF7FE), nullptr), kLevel2Letters[kLevel2LetterCount - 1]);
    for (int i = 0; i < kLevel2LetterCount; ++i) {
        char letter = kLevel2Letters[i];
        EXPECT_TRUE((letter >= 'A' && letter <= 'Z') || letter == '[') << i;
    }
}

TEST(GetIndexLetter, OtherCharactersOfTheTable) {
    unsigned short code = 0;
    // GB2312 symbols and kana: the trail byte, negative, filed with the other characters.
    EXPECT_EQ(GetIndexLetter(0x3041, &code), static_cast<char>(0xA1));
    EXPECT_EQ(code, 0xA4A1);
    EXPECT_EQ(GetIndexLetter(0x042F, &code), static_cast<char>(0xC1));
    EXPECT_EQ(code, 0xA7C1);
    // Extension characters whose trail byte reads as a letter are not filed under it.
    EXPECT_EQ(GetIndexLetter(CharOfCode(0x8141), &code), '[');
    EXPECT_EQ(code, 0x8141);
    EXPECT_EQ(GetIndexLetter(CharOfCode(0xDA41), &code), '['); // inside the level-2 lead bytes
    EXPECT_EQ(GetIndexLetter(CharOfCode(0x81A1), &code), static_cast<char>(0xA1));
}

TEST(GetIndexLetter, CharacterOutsideTheTable) {
    unsigned short code = 0x1234;
    EXPECT_EQ(GetIndexLetter(0xE000, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(GetIndexLetter(0x0400, &code), 0); // Cyrillic capital IE with grave
    EXPECT_EQ(code, 0);
}
