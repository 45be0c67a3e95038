// The candidate bar's tables: parsing the resource text and looking syllables and heads up.
#include <gtest/gtest.h>

#include <string>

#include "PinyinTestTables.h"

namespace {

using pinyintest::Bytes;

// Fills a CPinyinTable from the small test tables, from texts built on the spot or from the
// program's own resources, then checks what the lookups give back. Parsing takes UTF-16LE bytes
// and a size in bytes, and must come before FindSyllable or FindWords. Text and Characters turn
// the results into plain strings, with a null buffer read as empty text. Each test fills tables of
// its own, so none depends on another.
std::u16string Text(const CWideString& s) {
    return s.GetBuffer() ? std::u16string(s.GetBuffer()) : std::u16string();
}

// A missing syllable becomes "-", which no line of the small tables holds, so it cannot be
// confused with an entry whose characters are empty.
std::u16string Characters(const CPinyinTable& table, const char16_t* pinyin) {
    const PinyinEntry* entry = table.FindSyllable(pinyin);
    return entry ? Text(entry->strCharacters) : u"-";
}

TEST(PinyinTableTest, FindsWholeSyllablesOnly) {
    CPinyinTable table;
    pinyintest::Load(&table);
    struct Case {
        const char16_t* pinyin;
        std::u16string characters;
    } cases[] = {
        {u"ba", pinyintest::kBa}, {u"bai", u"白百"}, {u"a", u"啊阿"}, {u"b", u"-"},
        {u"bais", u"-"},          {u"nishi", u"-"},  {u"BA", u"-"},   {u"", u"-"},
    };
    // The message names the syllable by its first unit only; for the empty string that is the
    // terminator, which can still be read.
    for (const Case& c : cases)
        EXPECT_EQ(Characters(table, c.pinyin), c.characters) << std::string(c.pinyin, c.pinyin + 1);
    EXPECT_EQ(Characters(table, nullptr), u"-");
}

TEST(PinyinTableTest, SplitsTailListsAndKeepsTheFirstLineOfAHead) {
    CPinyinTable table;
    pinyintest::Load(&table);
    const WordEntry* ba = table.FindWords(u'八');
    ASSERT_NE(ba, nullptr);
    EXPECT_EQ(ba->GetCount(), 10);
    EXPECT_EQ(Text(*ba->GetWord(0)), u"卦");
    EXPECT_EQ(Text(*ba->GetWord(9)), u"七");
    EXPECT_EQ(ba->GetWord(10), nullptr);
    EXPECT_EQ(ba->GetWord(-1), nullptr);

    // 月 heads two lines, first with 亮 and later with 饼. The lookup gives the first, so the count
    // is 1 and not 2.
    const WordEntry* moon = table.FindWords(u'月');
    ASSERT_NE(moon, nullptr);
    ASSERT_EQ(moon->GetCount(), 1);
    EXPECT_EQ(Text(*moon->GetWord(0)), u"亮");

    // Three commas in ",一,,二" make four words. The empty ones keep their index, which puts 二 at 3.
    const WordEntry* empty = table.FindWords(u'空');
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->GetCount(), 4);
    EXPECT_EQ(empty->GetWord(0)->GetLength(), 0);
    EXPECT_EQ(Text(*empty->GetWord(3)), u"二");

    EXPECT_EQ(table.FindWords(u'你'), nullptr);
}

TEST(PinyinTableTest, CutsFieldsToTheReadersLimits) {
    std::u16string longTail(20, u'长');
    std::u16string longSyllable(40, u'x');
    std::u16string manyCharacters(300, u'多');
    CPinyinTable table;
    std::vector<BYTE> words = Bytes(u"\uFEFF长  " + longTail + u"," + longTail + u"\r\n");
    std::vector<BYTE> syllables = Bytes(u"\uFEFFX  " + longSyllable + u"  " + manyCharacters + u"\r\n");
    ASSERT_TRUE(table.ParseWordTable(words.data(), static_cast<DWORD>(words.size())));
    ASSERT_TRUE(table.ParsePinyinTable(syllables.data(), static_cast<DWORD>(syllables.size())));
    const WordEntry* entry = table.FindWords(u'长');
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetCount(), 2);
    EXPECT_EQ(entry->GetWord(0)->GetLength(), WordEntry::kMaxWordLength);
    // Lookups match whole syllables, so this key is found only if the 40 letters were stored cut
    // to exactly kMaxSyllable.
    std::u16string cut(CPinyinTable::kMaxSyllable, u'x');
    const PinyinEntry* syllable = table.FindSyllable(cut.c_str());
    ASSERT_NE(syllable, nullptr);
    EXPECT_EQ(syllable->strCharacters.GetLength(), CPinyinTable::kMaxCharacters);
}

TEST(PinyinTableTest, ReadsOnlyLinesClosedByCrLf) {
    // With a lone LF both records run on to the final CR LF and count as one line. The mark alone
    // parses successfully and gives no lines.
    struct Case {
        const char* name;
        std::u16string text;
        int syllables;
    } cases[] = {
        {"last line without CR LF", u"\uFEFFA  a  啊\r\nBA  ba  八", 1},
        {"lone LF", u"\uFEFFA  a  啊\nBA  ba  八\r\n", 1},
        {"no byte-order mark", u"A  a  啊\r\n", 1},
        {"blank line", u"\uFEFF\r\nA  a  啊\r\n", 1},
        {"only the mark", u"\uFEFF", 0},
    };
    for (const Case& c : cases) {
        CPinyinTable table;
        std::vector<BYTE> bytes = Bytes(c.text);
        EXPECT_TRUE(table.ParsePinyinTable(bytes.data(), static_cast<DWORD>(bytes.size()))) << c.name;
        EXPECT_EQ(table.GetSyllableCount(), c.syllables) << c.name;
    }
    CPinyinTable table;
    EXPECT_FALSE(table.ParsePinyinTable(nullptr, 0));
    // Parsed again, a table replaces its lines instead of adding to them.
    pinyintest::Load(&table);
    pinyintest::Load(&table);
    EXPECT_EQ(table.GetSyllableCount(), 5);
    // The second 月 line counts here too, although FindWords returns the first.
    EXPECT_EQ(table.GetWordEntryCount(), 6);
}

// The tables the program carries, made from the pinyin dictionary at build time.
TEST(PinyinTableTest, ProgramTablesOfferTheCommonCharactersOfBa) {
    CPinyinTable table;
    ASSERT_TRUE(table.LoadPinyinTable());
    ASSERT_TRUE(table.LoadWordTable());
    std::u16string ba = Characters(table, u"ba");
    // Both strings are sorted because the dictionary's order may differ from that of kBa; the set
    // of characters has to agree.
    std::u16string sortedBa = ba, sortedExample = pinyintest::kBa;
    std::sort(sortedBa.begin(), sortedBa.end());
    std::sort(sortedExample.begin(), sortedExample.end());
    EXPECT_EQ(sortedBa, sortedExample);
    for (const char16_t* pinyin : {u"a", u"zhuang", u"o", u"ni", u"hao", u"lv"})
        EXPECT_NE(Characters(table, pinyin), u"-") << std::string(pinyin, pinyin + 1);
    const WordEntry* dad = table.FindWords(u'爸');
    ASSERT_NE(dad, nullptr);
    bool hasDad = false;
    for (int i = 0; i < dad->GetCount(); ++i)
        hasDad = hasDad || Text(*dad->GetWord(i)) == u"爸";
    EXPECT_TRUE(hasDad);
}

} // namespace
