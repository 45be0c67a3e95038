// The pinyin table generator: reading the dictionary and writing the syllable and word tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PinyinTableText.h"

namespace {

// Puts a minimal header before the body, since the dictionary's entries count only after the line
// of three dots.
std::vector<DictEntry> Parse(const std::string& body) {
    std::istringstream in("---\nname: test\n...\n\n" + body);
    return PinyinDictionary::Parse(in);
}

// The table bytes as text, the byte-order mark included.
std::u16string Text(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    // Each unit is two bytes, the low one first: FF FE gives 0xFEFF. The condition i + 1 < size
    // keeps the loop inside the vector when the number of bytes is odd.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// Turns the text into UTF-8 so that a failed check prints readable characters. Each unit is
// encoded by itself, which is right only without surrogate pairs. 八, 0x516B, takes the last branch
// and becomes E5 85 AB.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(PinyinDictionaryTest, ReadsTheBodyAfterTheHeaderAndSkipsWhatIsNoEntry) {
    // The first 八 stands before the header's end and must not be read: its weight is 9, while the
    // first entry has to show 5. That entry's line ends in \r\n, so the carriage return must not
    // spoil the weight.
    std::istringstream in("# comment\n八\tba\t9\n---\nname: x\n...\n"
                          "# a comment in the body\n"
                          "八\tba\t5\r\n"
                          "八卦\tba gua\t30\n"
                          "巴\tBa\t3\n"   // not a lower-case syllable
                          "把\tba2\t3\n"  // tone digits are no syllable
                          "靶\t\t3\n"     // no reading
                          "\xFF\tba\t1\n" // not UTF-8
                          "吧\tba\n");    // no weight: 0
    std::vector<DictEntry> entries = PinyinDictionary::Parse(in);
    // What remains is 八, 八卦 and 吧, in the order of the lines.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, u"八");
    EXPECT_EQ(entries[0].weight, 5);
    EXPECT_EQ(entries[1].syllables, (std::vector<std::string>{"ba", "gua"}));
    EXPECT_EQ(entries[2].weight, 0);
}

TEST(PinyinDictionaryTest, DecodesUtf8WithinTheBasicPlane) {
    struct Case {
        std::string bytes;
        bool ok;
        std::u16string text;
    } cases[] = {
        {"ab", true, u"ab"},
        {"\xC3\xA9", true, u"\u00E9"},
        {"\xE5\x85\xAB", true, u"八"},
        {"\xE5\x85", false, u""},         // cut short
        {"\xE5\x41\xAB", false, u""},     // not a continuation byte
        {"\xF0\x9F\x98\x80", false, u""}, // outside the basic plane
        {"\xED\xA0\x80", false, u""},     // a surrogate
        {"\x80", false, u""},
    };
    for (const Case& c : cases) {
        std::u16string text;
        EXPECT_EQ(PinyinDictionary::DecodeUtf8(c.bytes, &text), c.ok) << c.bytes;
        // After a refusal the content of text is left open; only the return value counts.
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.bytes;
        }
    }
}

TEST(PinyinTableTextTest, SyllablesListCommonCharactersMostUsedFirst) {
    GbCodes gb;
    // The tables are sorted and filtered by these codes, so the test stops here if they cannot be
    // had.
    ASSERT_TRUE(gb.IsOpen());
    std::vector<DictEntry> entries = Parse("八\tba\t5\n"
                                           "巴\tba\t9\n"
                                           "吧\tba\t9\n"  // same weight: the lower code first
                                           "钯\tba\t47\n" // second level: left out
                                           "八\tba\t1\n"  // again: the higher weight counts
                                           "罷\tba\t90\n" // not in the standard
                                           "长\tzhang\t4\n"
                                           "长\tchang\t8\n"
                                           "八卦\tba gua\t30\n");
    // 吧 and 巴 share the weight 9 and go by code; 八 follows with 5, the higher of its 5 and 1. 长
    // has two readings and stands in both rows. The rows go by syllable, not by input: CHANG comes
    // before ZHANG. The word 八卦 adds nothing here.
    EXPECT_EQ(Utf8(Text(PinyinTableText::SyllableTable(entries, gb))), Utf8(u"\uFEFF"
                                                                            u"BA     ba     吧巴八\r\n"
                                                                            u"CHANG  chang  长\r\n"
                                                                            u"ZHANG  zhang  长\r\n"));
}

// Heads in code order: 八 0xB0CB, 爸 0xB0D6, 一 0xD2BB.
TEST(PinyinTableTextTest, WordsAreGroupedByHeadWithTheirTailsMostUsedFirst) {
    GbCodes gb;
    ASSERT_TRUE(gb.IsOpen());
    std::vector<DictEntry> entries = Parse("爸爸\tba ba\t10\n"
                                           "八卦\tba gua\t30\n"
                                           "八月\tba yue\t20\n"
                                           "八卦\tba gua\t1\n" // a second reading
                                           "爸妈\tba ma\t12\n"
                                           "八\tba\t99\n"             // a character is no word
                                           "八罷\tba ba\t50\n"        // not in the standard
                                           "一二三四五六七\tyi\t50\n" // longer than six
                                           "一二三四五六\tyi\t40\n");
    // 卦 appears once, and its second reading with weight 1 does not push it behind 月, which has
    // 20. 妈 with 12 goes before 爸 with 10. The word of six characters is kept: one head and a tail
    // of five.
    EXPECT_EQ(Utf8(Text(PinyinTableText::WordTable(entries, gb))), Utf8(u"\uFEFF"
                                                                        u"八      卦,月\r\n"
                                                                        u"爸      妈,爸\r\n"
                                                                        u"一      二三四五六\r\n"));
}

TEST(PinyinTableTextTest, ATailListStopsBeforeItOutgrowsTheReader) {
    GbCodes gb;
    ASSERT_TRUE(gb.IsOpen());
    // Five-character tails, most used first: each takes six characters of the list with its comma.
    const std::u16string digits = u"零一二三四五六七八九";
    std::string body;
    // Two tails more than the limit divided by six, so the list cannot take them all and has to be
    // cut.
    const int tails = static_cast<int>(PinyinTableText::kMaxTailList / 6) + 2;
    for (int i = 0; i < tails; ++i) {
        std::u16string word = u"十";
        // The digits are taken from the lowest up: i = 0 gives 10000 and so the tail 零零零零一, which
        // the last check looks for. Starting at 10000 keeps each number at five digits, so no two
        // tails are alike.
        for (int n = 10000 + i, k = 0; k < 5; ++k, n /= 10)
            word += digits[n % 10];
        // The weights fall as i rises, so the order of use is the order in which the words are
        // made.
        body += Utf8(word) + "\tshi\t" + std::to_string(1000 - i) + "\n";
    }
    std::u16string text = Text(PinyinTableText::WordTable(Parse(body), gb));
    // Starts behind the byte-order mark and the head character and skips the padding, so that list
    // holds the tails and their commas only.
    size_t start = text.find_first_not_of(u' ', 2);
    size_t end = text.find(u"\r\n");
    std::u16string list = text.substr(start, end - start);
    EXPECT_LE(list.size(), PinyinTableText::kMaxTailList);
    // One more tail with its comma would have gone over the limit: the list was cut as late as
    // possible, not merely somewhere below it.
    EXPECT_GT(list.size() + 6, PinyinTableText::kMaxTailList);
    EXPECT_EQ(list.substr(0, 6), u"零零零零一,");
}

} // namespace
