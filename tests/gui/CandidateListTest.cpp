// What the candidate bar offers: syllable lookup, character pages, picks and continuation pages.
#include <gtest/gtest.h>

#include <string>

#include "gui/CandidateList.h"
#include "PinyinTestTables.h"

namespace {

class CandidateListTest : public ::testing::Test {
protected:
    // The list already holds the table's address when the table is filled here, so lookups see the
    // loaded entries.
    void SetUp() override { pinyintest::Load(&table); }

    // Widens each char on its own, which suits the plain ASCII letters of pinyin only.
    void Type(const char* letters) {
        for (const char* p = letters; *p; ++p)
            list.AddLetter(static_cast<WCHAR>(*p));
    }

    // Captions of the shown slots, joined by '|'.
    std::u16string Shown() const {
        // Hidden slots are left out without a mark, so a gap in the row cannot be seen in this
        // string; tests that care about it check the slots themselves.
        std::u16string out;
        for (int i = 0; i < CCandidateList::kSlotCount; ++i) {
            const CandidateSlot& slot = list.GetSlot(i);
            if (slot.visible)
                out += (out.empty() ? u"" : u"|") + std::u16string(slot.strCaption.GetBuffer());
        }
        return out;
    }

    // GetPinyin() returns null when nothing is typed, and a string cannot be built from null, so
    // that state gets a visible name.
    std::u16string Pinyin() const { return list.GetPinyin() ? list.GetPinyin() : u"(null)"; }

    // Adds up the widths of the shown slots only. The gaps between them are not counted, so eight
    // 64-pixel slots give 512.
    int RowWidth() const {
        int sum = 0;
        for (int i = 0; i < CCandidateList::kSlotCount; ++i)
            sum += list.GetSlot(i).visible ? list.GetSlot(i).width : 0;
        return sum;
    }

    // Declared before the list, so the table outlives the pointer the list was given.
    CPinyinTable table;
    CCandidateList list{&table};
};

// Puts the separator of Shown() between single characters, so a slice of kBa can be compared with
// a page.
std::u16string Spaced(const std::u16string& characters) {
    std::u16string out;
    for (char16_t c : characters)
        out += (out.empty() ? u"" : u"|") + std::u16string(1, c);
    return out;
}

TEST_F(CandidateListTest, BaIsPagedEightCharactersAPage) {
    Type("b");
    EXPECT_EQ(Shown(), u"");
    EXPECT_FALSE(list.IsNextShown());
    Type("a");
    struct Page {
        std::u16string shown;
        bool next, previous;
    } pages[] = {
        {Spaced(pinyintest::kBa.substr(0, 8)), true, false},
        {Spaced(pinyintest::kBa.substr(8, 8)), true, true},
        {Spaced(pinyintest::kBa.substr(16)), false, true},
    };
    // NextPage() also runs after the last page has been checked. That third call must change
    // nothing, which the page number 2 after the loop confirms.
    for (const Page& page : pages) {
        EXPECT_EQ(Shown(), page.shown) << list.GetPage();
        EXPECT_EQ(list.IsNextShown(), page.next) << list.GetPage();
        EXPECT_EQ(list.IsPreviousShown(), page.previous) << list.GetPage();
        list.NextPage();
    }
    EXPECT_EQ(list.GetPage(), 2);
    list.PreviousPage();
    EXPECT_EQ(Shown(), pages[1].shown);
    // The first of these two calls goes from page 1 to page 0, the second finds no earlier page
    // and stays there.
    list.PreviousPage();
    list.PreviousPage();
    EXPECT_EQ(list.GetPage(), 0);
    EXPECT_EQ(Shown(), pages[0].shown);
    EXPECT_FALSE(list.IsPreviousShown());
}

TEST_F(CandidateListTest, CharacterSlotsSitOnA66PixelPitch) {
    Type("ba");
    for (int i = 0; i < CCandidateList::kSlotCount; ++i) {
        // x is the slot's centre: slot 0 is at -231 and slot 7 at -231 + 462 = 231, so the row is
        // symmetric about the middle.
        EXPECT_EQ(list.GetSlot(i).x, -231 + 66 * i);
        EXPECT_EQ(list.GetSlot(i).width, 64);
        EXPECT_EQ(list.GetSlot(i).id, pinyintest::kBa[i]);
    }
}

TEST_F(CandidateListTest, PinyinHoldsTenLettersAndDeletesFromTheEnd) {
    // Eleven letters are typed; the last one, "a", is dropped because ten are already held.
    Type("shibaishiba");
    EXPECT_EQ(Pinyin(), u"shibaishib");
    list.DeleteLetters(8);
    EXPECT_EQ(Pinyin(), u"sh");
    Type("i");
    EXPECT_EQ(Shown(), u"十|是");
    // Asking for more letters than the three left empties the pinyin instead of failing.
    list.DeleteLetters(5);
    EXPECT_EQ(Pinyin(), u"(null)");
    Type("bai");
    // A count of 0 means all letters, not none.
    list.DeleteLetters(0);
    EXPECT_EQ(Pinyin(), u"(null)");
    EXPECT_EQ(Shown(), u"");
    EXPECT_EQ(list.GetMode(), CCandidateList::kCharacters);
}

TEST_F(CandidateListTest, APickOffersTheContinuationsOfItsLastCharacter) {
    Type("ba");
    CWideString picked = list.Pick(0);
    EXPECT_EQ(std::u16string(picked.GetBuffer()), u"八");
    EXPECT_EQ(Pinyin(), u"(null)");
    EXPECT_EQ(list.GetMode(), CCandidateList::kContinuations);
    // Only the first eight continuations fit; 六 and 七 wait on the next page, hence the next arrow.
    EXPECT_EQ(Shown(), u"卦|十|月|一|二|三|四|五");
    EXPECT_TRUE(list.IsNextShown());
    EXPECT_FALSE(list.IsPreviousShown());

    // Slot 1 holds 十, so this pick moves the list on from the words of 八 to those of 十.
    picked = list.Pick(1);
    EXPECT_EQ(std::u16string(picked.GetBuffer()), u"十");
    EXPECT_EQ(Shown(), u"分|月");
    EXPECT_FALSE(list.IsNextShown());

    // A continuation of two characters leads on from its last one.
    list.ShowContinuations(u'月');
    EXPECT_EQ(Shown(), u"亮");
    picked = list.Pick(0);
    EXPECT_EQ(list.GetCurrentWordEntry()->GetHead(), u'亮');

    // Only one word is on offer now, so slot 7 is empty and picking it gives a string without a
    // buffer.
    EXPECT_EQ(list.Pick(7).GetBuffer(), nullptr);
}

TEST_F(CandidateListTest, ACharacterHeadingNoWordEndsWithAnEmptyBar) {
    Type("ni");
    list.Pick(0);
    EXPECT_EQ(Shown(), u"");
    EXPECT_FALSE(list.IsNextShown());
    EXPECT_FALSE(list.IsPreviousShown());
    // Paging must stay harmless when the picked character has no words to page through.
    list.NextPage();
    EXPECT_EQ(Shown(), u"");
}

TEST_F(CandidateListTest, WordsAreLaidOutLeftToRightWithinOneRow) {
    list.ShowContinuations(u'八');
    // One-character words: 64 pixels each, 2-pixel gaps from x = -263.
    for (int k = 0; k < CCandidateList::kSlotCount; ++k) {
        EXPECT_EQ(list.GetSlot(k).width, 64);
        // The centre is the row's left edge -263, plus the widths up to and including this slot
        // and the gaps before it, less half its own width. Slot 0 gives 64 - 32 - 263 = -231 and
        // slot 1 gives 2 + 128 - 32 - 263 = -165.
        EXPECT_EQ(list.GetSlot(k).x, 2 * k + 64 * (k + 1) - 32 - 263);
        EXPECT_LE(RowWidth(), CCandidateList::kMaxRowWidth);
    }
    // Fifteen-character words take the whole row, one a page.
    list.ShowContinuations(u'亮');
    EXPECT_EQ(RowWidth(), CCandidateList::kMaxRowWidth);
    // The same rule with a width of 512 puts the centre at -7.
    EXPECT_EQ(list.GetSlot(0).x, 512 - 256 - 263);
    EXPECT_FALSE(list.GetSlot(1).visible);
    EXPECT_TRUE(list.IsNextShown());
    list.NextPage();
    EXPECT_EQ(RowWidth(), CCandidateList::kMaxRowWidth);
    EXPECT_FALSE(list.IsNextShown());
    EXPECT_TRUE(list.IsPreviousShown());
}

TEST_F(CandidateListTest, PreviousShowsTheNearestPrecedingWordLeftmost) {
    list.ShowContinuations(u'八');
    list.NextPage();
    EXPECT_EQ(Shown(), u"六|七");
    EXPECT_FALSE(list.IsNextShown());
    list.PreviousPage();
    // Going back fills the row from the left with the nearest earlier word first, so this page
    // reads in reverse of the first one.
    EXPECT_EQ(Shown(), u"五|四|三|二|一|月|十|卦");
    EXPECT_TRUE(list.IsNextShown());
    EXPECT_FALSE(list.IsPreviousShown());
    // Going forward resumes after 五, the furthest word of the reversed page although it is in slot
    // 0, so nothing is repeated or skipped.
    list.NextPage();
    EXPECT_EQ(Shown(), u"六|七");
}

// Empty tails use up their slot but show nothing, and no word is offered twice.
TEST_F(CandidateListTest, EmptyTailsAreSkipped) {
    list.ShowContinuations(u'空');
    EXPECT_EQ(Shown(), u"一|二");
    // The empty tail occupies slot 0 invisibly and 一 comes in slot 1.
    EXPECT_FALSE(list.GetSlot(0).visible);
    EXPECT_TRUE(list.GetSlot(1).visible);
    EXPECT_FALSE(list.IsNextShown());
}

} // namespace
