// Index texts, sort keys, letter counts and word matching of the list index.
#include <gtest/gtest.h>

#include <string>

#include "gui/ListIndex.h"

namespace {

std::u16string Text(const CWideString& s) {
    return s.GetBuffer() ? std::u16string(s.GetBuffer()) : std::u16string();
}

} // namespace

TEST(ListIndex, IndexTextAndKey) {
    struct Case {
        const WCHAR* text;
        BOOL pin;
        std::u16string index;
        DWORD key;
    } cases[] = {
        {u"abc", FALSE, u"ABC", ('A' << 24) | 'B'},
        {u" ABCDEFG", FALSE, u"ABCDE", ('A' << 24) | 'B'}, // the space counts toward the six
        {u"      x", FALSE, u"", 0},
        {u"Z", FALSE, u"Z", static_cast<DWORD>('Z') << 24},
        {u"Z", TRUE, u"Z", (static_cast<DWORD>('Z') << 24) | CListIndex::kPinnedBit},
        // Hanzi: the pinyin initial, then the GB2312 code of the first one, then the second letter.
        {u"\u554A\u4E00", FALSE, u"AY", ('A' << 24) | (0xB0A1u << 8) | 'Y'},
        {u"\u4E2D", FALSE, u"Z", ('Z' << 24) | (0xD6D0u << 8)},
        // No index letter: 0xFFFF in the text, and a key with bit 31 set.
        {u"\uE000A", FALSE, u"\uFFFFA", 0xFF000000u + 'A'},
        {nullptr, FALSE, u"", 0},
    };
    for (const Case& c : cases) {
        CWideString index;
        DWORD key = 0x12345678;
        CListIndex::Build(c.text, c.pin, index, key);
        EXPECT_EQ(Text(index), c.index) << std::hex << c.key;
        EXPECT_EQ(key, c.key) << std::hex << c.key;
    }
}

TEST(ListIndex, ChineseCaptionsSortByInitialThenCode) {
    // Under the same initial the GB2312 code decides: zhang (0xD5C5) before zhong (0xD6D0).
    DWORD zhong = 0, zhang = 0, apple = 0, zebra = 0;
    CWideString index;
    CListIndex::Build(u"\u4E2D", FALSE, index, zhong);
    CListIndex::Build(u"\u5F20", FALSE, index, zhang);
    CListIndex::Build(u"apple", FALSE, index, apple);
    CListIndex::Build(u"zebra", FALSE, index, zebra);
    EXPECT_LT(apple, zebra);
    EXPECT_LT(zebra, zhang); // a Latin Z has code 0, below every hanzi under Z
    EXPECT_LT(zhang, zhong);
}

TEST(ListIndex, CountsPerPositionAndGroup) {
    CListIndex counts;
    CWideString wa(u"WA"), w7(u"W7"), other(u"\uFFFF");
    counts.Add(wa);
    counts.Add(w7);
    counts.Add(other);
    EXPECT_EQ(counts.GetCount(0, 'W' - 'A'), 2);
    EXPECT_EQ(counts.GetCount(1, 0), 1);
    EXPECT_EQ(counts.GetCount(1, CListIndex::kOtherGroup), 1);
    EXPECT_EQ(counts.GetCount(0, CListIndex::kOtherGroup), 1);
    counts.Remove(wa);
    EXPECT_EQ(counts.GetCount(0, 'W' - 'A'), 1);
    EXPECT_EQ(counts.GetCount(1, 0), 0);
    counts.Remove(other);
    counts.Remove(other); // never below zero
    EXPECT_EQ(counts.GetCount(0, CListIndex::kOtherGroup), 0);
    counts.Add(other);
    EXPECT_EQ(counts.GetCount(0, CListIndex::kOtherGroup), 1);
    counts.Clear();
    EXPECT_EQ(counts.GetCount(0, 'W' - 'A'), 0);
    EXPECT_EQ(counts.GetCount(6, 0), 0);
    EXPECT_EQ(counts.GetCount(0, 27), 0);
}

TEST(ListIndex, WordMatching) {
    WCHAR word[CListIndex::kPositions + 1];
    CListIndex::NormaliseWord(u"zhangsan", word);
    EXPECT_EQ(std::u16string(word), u"ZHANGS");
    CListIndex::NormaliseWord(u"zh", word);
    struct Case {
        const WCHAR* index;
        CListIndex::Match want;
    } cases[] = {
        {u"ZH", CListIndex::MATCH_EQUALS},    {u"ZHS", CListIndex::MATCH_BEGINS},
        {u"AZH", CListIndex::MATCH_CONTAINS}, {u"ZAH", CListIndex::MATCH_NONE},
        {nullptr, CListIndex::MATCH_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CListIndex::MatchWord(CWideString(c.index), word), c.want) << (c.index ? "" : "empty");
}
