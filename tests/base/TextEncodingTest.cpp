#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextEncoding.h"

namespace {

// A buffer filled with a marker, so that every unit written can be told from one not written.
constexpr WCHAR kUntouched = 0xCCCC;

std::vector<WCHAR> Marked(size_t n) {
    return std::vector<WCHAR>(n, kUntouched);
}

std::u16string Utf8(const std::string& bytes, int srcLen = -1, unsigned count = 32) {
    std::vector<WCHAR> out = Marked(count + 1);
    Utf8ToUnicode(bytes.c_str(), srcLen, out.data(), count);
    return std::u16string(out.data());
}

} // namespace

TEST(Utf8ToUnicode, DecodesOneToFourByteSequences) {
    struct Case {
        std::string in;
        std::u16string want;
    } cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE4\xB8\xAD", u"\u4e2d"},
        {"\xF0\x9F\x98\x80", u"\uf600"}, // low 16 bits of U+1F600; no surrogate pair
        {"\x80"
         "a\xBF"
         "b",
         u"ab"},                 // stray continuation bytes are skipped
        {"\xC3\x29", u"\u00e9"}, // continuation bits are taken unchecked
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.in), c.want) << c.in;
}

TEST(Utf8ToUnicode, ReturnsThePositionAfterTheLastByteConsumed) {
    const char* text = "a\xE4\xB8\xAD"
                       "b";
    WCHAR out[8];
    EXPECT_EQ(Utf8ToUnicode(text, -1, out, 8), text + 5);
    EXPECT_EQ(Utf8ToUnicode(text, -1, out, 3), text + 4); // room for a and U+4E2D only
    EXPECT_EQ(std::u16string(out), u"a\u4e2d");
    EXPECT_EQ(Utf8ToUnicode(text, -1, nullptr, 8), text);
    EXPECT_EQ(Utf8ToUnicode(nullptr, -1, out, 8), nullptr);
}

TEST(Utf8ToUnicode, CountKeepsRoomForTheTerminator) {
    std::vector<WCHAR> out = Marked(8);
    Utf8ToUnicode("abcdef", -1, out.data(), 4);
    EXPECT_EQ(std::u16string(out.data()), u"abc");
    EXPECT_EQ(out[4], kUntouched);

    std::vector<WCHAR> none = Marked(2);
    Utf8ToUnicode("abc", -1, none.data(), 0);
    EXPECT_EQ(none[0], kUntouched); // no room at all: nothing written
    Utf8ToUnicode("abc", -1, none.data(), 1);
    EXPECT_EQ(none[0], 0);
}

TEST(Utf8ToUnicode, NeverReadsPastTheTerminatorOrTheLength) {
    // Each input is copied into a block of exactly its size, so ASan sees any read past it.
    struct Case {
        std::vector<char> bytes;
        int srcLen;
        std::u16string want;
        size_t consumed;
    } cases[] = {
        {{'a', '\xE4', 0}, -1, u"a", 1},           // lead byte, then the NUL
        {{'a', '\xE4', '\xB8', 0}, -1, u"a", 1},   // three-byte sequence cut after two
        {{'\xF0', '\x9F', '\x98', 0}, -1, u"", 0}, // four-byte sequence cut after three
        {{'a', 'b', '\xC3'}, 3, u"ab", 2},         // no NUL at all: the length ends it
        {{'a', '\xE4', '\xB8', '\xAD'}, 4, u"a\u4e2d", 4},
        {{'a', 'b', 'c'}, 2, u"ab", 2},
        {{'a'}, 0, u"", 0},
    };
    for (const Case& c : cases) {
        std::vector<char> exact(c.bytes);
        WCHAR out[8];
        const char* end = Utf8ToUnicode(exact.data(), c.srcLen, out, 8);
        EXPECT_EQ(std::u16string(out), c.want);
        EXPECT_EQ(static_cast<size_t>(end - exact.data()), c.consumed);
    }
}

TEST(AnsiToUnicode, Windows1251) {
    struct Case {
        std::string in;
        std::u16string want;
    } cases[] = {
        {"Radio 1", u"Radio 1"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041f\u0440\u0438\u0432\u0435\u0442"}, // "Privet"
        {"\xA8\xB8\xAA\xBA", u"\u0401\u0451\u0404\u0454"},
        {"\x80\x88\x98\xB9\xFF", u"\u0402\u20ac\u0098\u2116\u044f"},
    };
    for (const Case& c : cases) {
        std::vector<WCHAR> out = Marked(16);
        AnsiToUnicode(c.in.c_str(), static_cast<unsigned>(c.in.size() + 1), out.data(), 16, 1);
        EXPECT_EQ(std::u16string(out.data()), c.want) << c.in;
    }
}

TEST(AnsiToUnicode, Windows1251StaysInsideLengthAndCount) {
    // The eight bytes of a programme-service name are not terminated.
    const char ps[8] = {'E', 'v', 'r', 'o', 'p', 'a', ' ', '+'};
    std::vector<WCHAR> out = Marked(16);
    AnsiToUnicode(ps, 8, out.data(), 16, 1);
    EXPECT_EQ(std::u16string(out.data()), u"Evropa ");

    std::vector<WCHAR> small = Marked(8);
    AnsiToUnicode("abcdef", 7, small.data(), 3, 1);
    EXPECT_EQ(std::u16string(small.data()), u"ab");
    EXPECT_EQ(small[3], kUntouched);

    std::vector<WCHAR> none = Marked(2);
    AnsiToUnicode("abc", 4, none.data(), 0, 1);
    AnsiToUnicode(nullptr, 4, none.data(), 2, 1);
    EXPECT_EQ(none[0], kUntouched);
}

TEST(AnsiToUnicode, RussianIsLanguageEleven) {
    EXPECT_TRUE(IsRussianLanguage(11));
    for (DWORD id : {0u, 1u, 10u, 12u, 17u})
        EXPECT_FALSE(IsRussianLanguage(id)) << id;
}
