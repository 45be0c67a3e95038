// Rows kept in index-key order, word jumps and the letter pad of a list of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/ListBoxGL.h"
#include "gui/ListItemGL.h"
#include "gui/SliderGL.h"
#include "velmora/Clock.h"

namespace {

// An 800 x 480 screen with a 400 x 200 list of 50-pixel rows, four to a page.
class ListBoxIndexTest : public ::testing::Test {
protected:
    GlScreen screen{800, 480};
    CListBoxGL list;
    int m_nextId = 0;

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
    }

    void Build(BOOL bLetterPad) {
        ListBoxStyle style = {};
        style.iWidth = style.iBackgroundWidth = 400;
        style.iHeight = style.iBackgroundHeight = 200;
        style.iRowHeight = 50;
        style.bNoBackground = 1;
        style.bLetterPad = bLetterPad;
        list.Initialize(1, nullptr, &style, nullptr);
        list.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    }

    void Insert(const std::vector<std::u16string>& captions, BOOL bSorted) {
        for (const std::u16string& c : captions)
            list.InsertItem(new CListItemGL(c.c_str(), nullptr, nullptr, 0), ++m_nextId, FALSE, bSorted);
    }

    std::vector<std::u16string> Captions() const {
        std::vector<std::u16string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i));
        return out;
    }

    void Frame() {
        screen.BeginFrame();
        list.Render();
    }

    void Settle() {
        for (int i = 0; i < 200 && !list.IsReady(); ++i)
            Frame();
    }

    // Presses and releases the middle of a pad button.
    void Press(CButtonGL& button) {
        RECT rc;
        button.GetScreenRect(rc);
        TouchPoint pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        list.OnTouchDown(&pt);
        velmora::Clock::Advance(10);
        list.OnTouchUp(&pt);
    }

    std::u16string EnabledLetters() {
        std::u16string out;
        for (int i = 0; i < CListLetterPad::kLetterCount; ++i) {
            if (list.GetLetterPad().IsLetterEnabled(i))
                out += i < 26 ? static_cast<char16_t>(u'A' + i) : u'\\';
        }
        return out;
    }
};

} // namespace

TEST_F(ListBoxIndexTest, SortedInsertByIndexKey) {
    Build(FALSE);
    Insert({u"banana", u"\u4E2D\u56FD", u"Apple", u"zebra", u"\u5F20\u4E09", u"Bob", u"cherry", u"Boa"},
           TRUE);
    // Latin by letter; hanzi by pinyin initial, then by GB2312 code (zhang before zhong); the two
    // rows of equal key (B, O) keep the order they came in.
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Apple", u"banana", u"Bob", u"Boa", u"cherry",
                                                       u"zebra", u"\u5F20\u4E09", u"\u4E2D\u56FD"}));
    list.InsertItem(new CListItemGL(u"Aardvark", nullptr, nullptr, 0), 20, TRUE, TRUE);
    list.InsertItem(new CListItemGL(u"\uE000odd", nullptr, nullptr, 0), 21, FALSE, TRUE);
    list.InsertItem(new CListItemGL(u"Abe", nullptr, nullptr, 0), 22, FALSE, TRUE);
    std::vector<std::u16string> got = Captions();
    EXPECT_EQ(got.front(), u"Abe");
    // The pinned row and the row without an index letter both sort after every plain row.
    EXPECT_EQ(got[got.size() - 2], u"Aardvark");
    EXPECT_EQ(got.back(), u"\uE000odd");
    EXPECT_EQ(std::u16string(list.GetItem(0)->GetIndexText().GetBuffer()), u"ABE");
}

TEST_F(ListBoxIndexTest, UnsortedInsertAppendsAndCounts) {
    Build(FALSE);
    Insert({u"Wa", u"Wb", u"Xa"}, FALSE);
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Wa", u"Wb", u"Xa"}));
    EXPECT_EQ(list.GetLetterCounts().GetCount(0, 'W' - 'A'), 2);
    EXPECT_EQ(list.GetLetterCounts().GetCount(1, 0), 2);
    list.DeleteItem(1);
    EXPECT_EQ(list.GetLetterCounts().GetCount(0, 'W' - 'A'), 1);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetLetterCounts().GetCount(0, 'X' - 'A'), 0);
}

TEST_F(ListBoxIndexTest, JumpPrefersEqualThenPrefixThenContains) {
    Build(FALSE);
    for (int i = 0; i < 3; ++i)
        Insert({u"Filler"}, FALSE);
    Insert({u"Azh", u"Zhs", u"Zh", u"Other", u"More", u"Last"}, FALSE);
    EXPECT_EQ(list.JumpToWord(u"zh"), 5);
    EXPECT_EQ(list.GetTargetOffset(), 250);
    list.DeleteItem(list.GetItem(5)->GetID());
    EXPECT_EQ(list.JumpToWord(u"ZH"), 4);
    list.DeleteItem(list.GetItem(4)->GetID());
    EXPECT_EQ(list.JumpToWord(u"ZH"), 3);
    EXPECT_EQ(list.JumpToWord(u"Q"), -1);
    EXPECT_EQ(list.JumpToWord(nullptr), -1);
    EXPECT_EQ(list.FindNextByPrefix(u"f", 1), 1);
    EXPECT_EQ(list.FindNextByPrefix(u"f", 3), -1);
    EXPECT_EQ(list.FindNextByPrefix(u"f", -1), -1); // no row -1 to start from
    EXPECT_EQ(list.FindNextByPrefix(u"f", 9), -1);
}

TEST_F(ListBoxIndexTest, LetterPadOffersOnlyLettersThatContinueTheWord) {
    Build(TRUE);
    Insert({u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Wa", u"Wb", u"Waxing", u"Xa"}, TRUE);
    Frame();
    list.SetLetterPad(TRUE, nullptr);
    ASSERT_TRUE(list.IsLetterPadShown());
    EXPECT_EQ(EnabledLetters(), u"ABCDWX");
    Frame();

    Press(list.GetLetterPad().GetLetter('W' - 'A'));
    EXPECT_EQ(std::u16string(list.GetSearchWord().GetBuffer()), u"W");
    EXPECT_EQ(EnabledLetters(), u"AB");
    EXPECT_EQ(list.GetTargetOffset(), 200); // Wa, the first row indexed W..., at the top
    Settle();

    Press(list.GetLetterPad().GetLetter('X' - 'A')); // disabled: nothing typed
    EXPECT_EQ(std::u16string(list.GetSearchWord().GetBuffer()), u"W");

    Press(list.GetLetterPad().GetEraseButton());
    EXPECT_EQ(list.GetSearchWord().GetLength(), 0);
    EXPECT_EQ(EnabledLetters(), u"ABCDWX");
    Press(list.GetLetterPad().GetEraseButton()); // nothing left to erase: the pad stays
    EXPECT_TRUE(list.IsLetterPadShown());

    for (char16_t letter : std::u16string(u"WAXIN"))
        Press(list.GetLetterPad().GetLetter(letter - u'A'));
    EXPECT_TRUE(list.IsLetterPadShown());
    Press(list.GetLetterPad().GetLetter('G' - 'A')); // the sixth letter closes the pad
    EXPECT_FALSE(list.IsLetterPadShown());
}

TEST_F(ListBoxIndexTest, LetterPadClosesOnOtherAndAboveItsPanel) {
    Build(TRUE);
    Insert({u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"#5"}, TRUE);
    Frame();
    list.ScrollToRow(2, 0);
    Settle();
    list.SetLetterPad(TRUE, nullptr);
    Press(list.GetLetterPad().GetGoButton()); // nothing typed: closes without a jump
    EXPECT_FALSE(list.IsLetterPadShown());
    EXPECT_EQ(list.GetTargetOffset(), 100);

    list.SetLetterPad(TRUE, nullptr);
    Press(list.GetLetterPad().GetLetter(CListLetterPad::kOtherLetter));
    EXPECT_FALSE(list.IsLetterPadShown());
    EXPECT_EQ(list.GetTargetOffset(), 0);

    list.SetLetterPad(TRUE, nullptr);
    EXPECT_TRUE(list.HitTest(nullptr)); // the open pad takes every touch
    TouchPoint high = {400, 10};
    list.OnTouchDown(&high);
    list.OnTouchUp(&high);
    EXPECT_FALSE(list.IsLetterPadShown());

    // Emptying the list closes the pad; emptying an empty list leaves it as it is.
    list.SetLetterPad(TRUE, nullptr);
    list.DeleteAllItems();
    EXPECT_FALSE(list.IsLetterPadShown());
}

TEST_F(ListBoxIndexTest, BubbleShowsTheTopLetterDuringAScrollBarDragAndOpensThePad) {
    Build(TRUE);
    Insert({u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"Foxtrot", u"Golf", u"Hotel"}, TRUE);
    Frame();
    RECT bar;
    list.GetScrollBar()->GetScreenRect(bar);
    int x = (bar.left + bar.right) / 2;
    TouchPoint low = {x, bar.bottom - 2};
    list.OnTouchDown(&low);
    EXPECT_TRUE(list.GetBubble().IsVisible());
    list.OnTouchMove(&low);
    list.OnTouchUp(&low);
    Settle();
    Frame();
    ASSERT_TRUE(list.GetBubble().IsVisible());
    EXPECT_EQ(std::u16string(list.GetBubble().GetCaption()), u"E"); // Echo is at the top of the last page

    // A second after the drag it is gone.
    velmora::Clock::Advance(1000);
    Frame();
    EXPECT_FALSE(list.GetBubble().IsVisible());

    // Tapped while it shows, it opens the pad.
    list.OnTouchDown(&low);
    list.OnTouchUp(&low);
    Frame();
    ASSERT_TRUE(list.GetBubble().IsVisible());
    Press(list.GetBubble());
    EXPECT_TRUE(list.IsLetterPadShown());
    EXPECT_FALSE(list.GetBubble().IsVisible());
    EXPECT_EQ(list.GetBubble().GetStatus(), 2);
}

TEST_F(ListBoxIndexTest, LetterPadLayout) {
    Build(TRUE);
    Insert({u"Alpha", u"Bravo"}, TRUE);
    Frame();
    // Three rows of nine 88-pixel cells across the 800-pixel screen, 80 pixels apart; erase and go
    // above the top row at the right-hand end.
    struct Key {
        CButtonGL* button;
        int left, top;
    };
    CListLetterPad& pad = list.GetLetterPad();
    auto check = [&](int shift) {
        const Key keys[] = {
            {&pad.GetLetter(0), 4, 100 + shift},   {&pad.GetLetter(8), 4 + 8 * 88, 100 + shift},
            {&pad.GetLetter(9), 4, 180 + shift},   {&pad.GetLetter(26), 4 + 8 * 88, 260 + shift},
            {&pad.GetGoButton(), 620, 20 + shift}, {&pad.GetEraseButton(), 532, 20 + shift},
        };
        for (const Key& k : keys) {
            RECT rc;
            k.button->GetScreenRect(rc);
            EXPECT_NEAR(rc.left, k.left, 1) << k.left << "," << k.top;
            EXPECT_EQ(rc.top, k.top) << k.left << "," << k.top;
        }
    };
    check(0);
    int low = 1;
    list.SetLetterPad(TRUE, &low);
    check(30);
}
