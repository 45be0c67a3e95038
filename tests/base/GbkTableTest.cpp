/*
 * Checks the table that pairs GBK codes with Unicode characters, first as raw "TXT" resources and
 * then through its lookups in both directions. One resource holds the characters and the other the
 * codes, and the same index in both belongs to one pair. The conversion tests build on that,
 * covering mixed text, size limits and input that stops in the middle of a character. The last
 * test drives CTxtResourceTable with its own loader to check when it loads and when it reuses the
 * bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/GbkTable.h"
#include "base/GbkTableResources.h"
#include "base/TextEncoding.h"
#include "base/TxtResourceTable.h"
#include "windows.h"

namespace {

// The bytes of one of the program's "TXT" resources, as any reader of them finds them.
std::vector<BYTE> ProgramTxt(int id) {
    std::vector<BYTE> bytes;
    if (!CTxtResourceTable::LoadProgramResource(id, &bytes))
        bytes.clear();
    return bytes;
}

} // namespace

TEST(GbkTable, ResourcesArePresentFromStartUp) {
    // Nothing has looked anything up yet in this process.
    HRSRC info = FindResource(nullptr, MAKEINTRESOURCE(kGbkCodeSideId), u"TXT");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, info), 2u * kGbkTableEntries);
}

TEST(GbkTable, ResourcesHaveTheStoredShape) {
    std::vector<BYTE> unicodeSide = ProgramTxt(kGbkUnicodeSideId);
    std::vector<BYTE> codeSide = ProgramTxt(kGbkCodeSideId);
    // Both sides hold two bytes per entry; only the Unicode side has two more in front, for its
    // byte-order mark, so its entries start at offset 2.
    ASSERT_EQ(unicodeSide.size(), 2u + 2u * kGbkTableEntries);
    ASSERT_EQ(codeSide.size(), 2u * kGbkTableEntries);
    EXPECT_EQ(unicodeSide[0], 0xFF); // byte-order mark, little-endian
    EXPECT_EQ(unicodeSide[1], 0xFE);
    EXPECT_EQ(unicodeSide[2], 0x4A); // U+554A
    EXPECT_EQ(unicodeSide[3], 0x55);
    EXPECT_EQ(codeSide[0], 0xB0); // lead byte first
    EXPECT_EQ(codeSide[1], 0xA1);
    EXPECT_TRUE(ProgramTxt(203).empty());
}

TEST(GbkTable, EntriesPairUpWithoutRepeats) {
    std::set<WCHAR> characters;
    std::set<unsigned short> codes;
    for (int i = 0; i < kGbkTableEntries; ++i) {
        characters.insert(TableIndexToUnicode(i));
        codes.insert(TableIndexToGB(i));
    }
    // As many distinct values as entries means that nothing repeats, so a reverse lookup has a
    // single possible answer.
    EXPECT_EQ(characters.size(), static_cast<size_t>(kGbkTableEntries));
    EXPECT_EQ(codes.size(), static_cast<size_t>(kGbkTableEntries));
    // Zero has to stay out of the table because the index lookups return it for an index outside
    // the range.
    EXPECT_EQ(characters.count(0), 0u);
    EXPECT_EQ(codes.count(0), 0u);
}

TEST(GbkTable, KnownPositions) {
    struct Case {
        int index;
        WCHAR ch;
        unsigned short code;
    } cases[] = {
        {0, 0x554A, 0xB0A1},     // first GB2312 hanzi
        {6762, 0x9F44, 0xF7FE},  // last GB2312 hanzi
        {6763, 0x4E02, 0x8140},  // first extension character
        {20901, 0x9FA5, 0xFD9B}, // last extension character
        {20902, 0x3041, 0xA4A1}, // kana follow the hanzi
        {21179, 0x042F, 0xA7C1}, // the Cyrillic capitals close the table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableIndexToGB(c.index), c.code) << c.index;
        EXPECT_EQ(TableIndexToUnicode(c.index), c.ch) << c.index;
        EXPECT_EQ(UnicodeToGBIndex(c.ch), c.index);
        // Splits the code with the lead byte first, the order in which GBK text holds it: 0xB0A1
        // becomes B0, A1.
        const char bytes[2] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
        EXPECT_EQ(GBToTableIndex(bytes), c.index);
    }
    EXPECT_EQ(TableIndexToGB(UnicodeToGBIndex(0x4E00)), 0xD2BB);
}

TEST(GbkTable, OutsideTheTable) {
    // The index 1 << 30 catches a range check made after doubling: twice that no longer fits in a
    // signed 32-bit int.
    for (int index : {-1, kGbkTableEntries, 1 << 30})
        EXPECT_EQ(TableIndexToUnicode(index), 0) << index;
    for (int index : {-1, kGbkTableEntries})
        EXPECT_EQ(TableIndexToGB(index), 0) << index;
    EXPECT_EQ(UnicodeToGBIndex(u'A'), -1);
    EXPECT_EQ(UnicodeToGBIndex(0xE000), -1);
    EXPECT_EQ(GBToTableIndex(nullptr), -1);
    const char userDefined[2] = {'\xAA', '\xA1'};
    EXPECT_EQ(GBToTableIndex(userDefined), -1);
}

TEST(GBToUnicode, ConvertsMixedText) {
    // "Zhong wen" in GBK around ASCII, then an unknown code that is dropped.
    const char text[] = "A\xD6\xD0\xCE\xC4"
                        "b\xAA\xA1"
                        "c";
    WCHAR out[16];
    // The size of the array includes its terminating NUL.
    GBToUnicode(text, sizeof(text), out, 16);
    EXPECT_EQ(std::u16string(out), u"A\u4e2d\u6587bc");
}

TEST(GBToUnicode, LimitCountsOutputUnitsOfTheSmallerSize) {
    std::vector<WCHAR> out(10, 0xCCCC);
    // A length of 3 gives two characters and a terminator even with room for ten; below, room for
    // 3 does the same to a longer text. The untouched fourth unit shows that nothing is written
    // past the room given.
    GBToUnicode("abcdef", 3, out.data(), 10);
    EXPECT_EQ(std::u16string(out.data()), u"ab");
    GBToUnicode("abcdef", 7, out.data(), 3);
    EXPECT_EQ(std::u16string(out.data()), u"ab");
    EXPECT_EQ(out[3], 0xCCCC);
}

TEST(GBToUnicode, NeverReadsPastTheTerminatorOrTheLength) {
    struct Case {
        std::vector<char> bytes;
        unsigned len;
        std::u16string want;
    } cases[] = {
        {{'a', '\xD6', 0}, 16, u"a"},                       // lead byte, then the NUL
        {{'a', 'b', '\xD6'}, 3, u"ab"},                     // lead byte at the end of the length
        {{'a', '\xD6', '\xD0', 'b', 'c'}, 5, u"a\u4e2dbc"}, // 30-byte tag fields are not terminated
        {{'x', 'y', 'z'}, 2, u"x"},
    };
    for (const Case& c : cases) {
        // A copy holding just these bytes, so that reading one too many leaves the vector's
        // contents instead of landing in other test data.
        std::vector<char> exact(c.bytes);
        WCHAR out[16];
        GBToUnicode(exact.data(), c.len, out, 16);
        EXPECT_EQ(std::u16string(out), c.want);
    }
}

TEST(GBToUnicode, NoRoomWritesNothing) {
    WCHAR out[2] = {0xCCCC, 0xCCCC};
    GBToUnicode("ab", 3, out, 0);
    GBToUnicode(nullptr, 3, out, 2);
    EXPECT_EQ(out[0], 0xCCCC);
    // A length of zero still terminates the output, whereas no room or a null source leaves it
    // untouched.
    GBToUnicode("ab", 0, out, 2);
    EXPECT_EQ(out[0], 0);
}

TEST(AnsiToUnicode, NonCyrillicIsGbk) {
    WCHAR out[8];
    AnsiToUnicode("\xD6\xD0", 3, out, 8, 0);
    EXPECT_EQ(std::u16string(out), u"\u4e2d");
}

TEST(CTxtResourceTable, MissingResourceIsRetriedAndNotCached) {
    int calls = 0;
    bool present = false;
    // The loader counts its calls and can be switched from failing to succeeding, which makes
    // retries and caching visible.
    CTxtResourceTable table(200, [&](int id, std::vector<BYTE>* bytes) {
        ++calls;
        EXPECT_EQ(id, 200);
        if (present)
            *bytes = {1, 2, 3};
        return present;
    });
    // Starts at a nonzero value to show that a failed load resets the size to 0.
    DWORD size = 99;
    EXPECT_EQ(table.Bytes(&size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(table.Bytes(&size), nullptr);
    present = true;
    const BYTE* bytes = table.Bytes(&size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(table.Bytes(&size), bytes); // loaded once, kept
    // Two failed attempts and one success; the fourth request was answered from the kept bytes.
    EXPECT_EQ(calls, 3);
}
