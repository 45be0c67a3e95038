// Many rows at once: InsertItems leaves the rows, their indices, the letter counts, the selection and
// the view as sorted InsertItem calls one by one do; and a long list, placed only where it is in view,
// draws exactly the rows in view wherever it is scrolled to.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/ListBoxGL.h"
#include "gui/ListItemGL.h"
#include "velmora/Clock.h"

namespace {

// A caption, or none (a row the caption-sorted list refuses).
using Caption = std::optional<std::u16string>;

struct Case {
    std::string name;
    std::vector<Caption> present; // inserted one by one before
    int selected;                 // selected among the present rows before, -1 for none
    std::vector<Caption> added;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What a list shows of its rows: each row's caption, id and own index, and the selection.
struct View {
    std::vector<std::u16string> captions;
    std::vector<int> ids;
    std::vector<int> selectedRows; // rows that show themselves selected
    int curSel = 0;
    int selectedId = 0;
    int firstVisible = 0;
    std::vector<int> letterCounts;
    bool operator==(const View&) const = default;
};

ListBoxStyle Style() {
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = 400;
    style.iHeight = style.iBackgroundHeight = 200;
    style.iRowHeight = 50;
    style.bNoBackground = 1;
    return style;
}

CListItemGL* Row(const Caption& caption) {
    return new CListItemGL(caption ? caption->c_str() : nullptr, nullptr, nullptr, 0);
}

View ViewOf(const CListBoxGL& list) {
    View v;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CListItemGL* row = list.GetItem(i);
        EXPECT_EQ(row->GetIndex(), i);
        v.captions.push_back(row->GetText());
        v.ids.push_back(row->GetID());
        if (row->IsSelected())
            v.selectedRows.push_back(i);
    }
    v.curSel = list.GetCurSel();
    v.selectedId = list.GetSelectedItemId();
    v.firstVisible = list.GetFirstVisibleIndex();
    for (int position = 0; position < CListIndex::kPositions; ++position)
        for (int group = 0; group < CListIndex::kGroups; ++group)
            v.letterCounts.push_back(list.GetLetterCounts().GetCount(position, group));
    return v;
}

// An 800 x 480 screen for lists of 400 x 200 with 50-pixel rows, four to a page.
class ListBoxScreen : public ::testing::Test {
protected:
    GlScreen screen{800, 480};

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
    }

    void Frame(CListBoxGL& list) {
        screen.BeginFrame();
        list.Render();
    }
};

class ListBoxBulk : public ListBoxScreen, public ::testing::WithParamInterface<Case> {
protected:
    // A list with the case's present rows, inserted one by one, and its selection.
    static std::unique_ptr<CListBoxGL> Prepared(const Case& c) {
        auto list = std::make_unique<CListBoxGL>();
        ListBoxStyle style = Style();
        list->Initialize(1, nullptr, &style, nullptr);
        list->SetPos(0.0f, 0.0f, 0.0f, FALSE);
        int id = 0;
        for (const Caption& caption : c.present)
            list->InsertItem(Row(caption), ++id, FALSE, TRUE);
        if (c.selected >= 0)
            list->SetCurSel(c.selected);
        else
            list->ClearSelection();
        return list;
    }
};

TEST_P(ListBoxBulk, EndsAsOneByOneInserts) {
    const Case& c = GetParam();
    auto oneByOne = Prepared(c);
    auto bulk = Prepared(c);
    int id = static_cast<int>(c.present.size());
    std::vector<CListBoxGL::NewRow> rows;
    int taken = 0;
    for (const Caption& caption : c.added) {
        ++id;
        taken += oneByOne->InsertItem(Row(caption), id, FALSE, TRUE);
        rows.push_back({Row(caption), id});
    }
    EXPECT_EQ(bulk->InsertItems(rows, FALSE), taken);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].pRow == nullptr, !c.added[i].has_value()) << i; // refused rows are gone
    EXPECT_EQ(ViewOf(*bulk), ViewOf(*oneByOne));
    // Drawn, both show the same rows in the same places.
    Frame(*oneByOne);
    Frame(*bulk);
    for (int i = 0; i < bulk->GetItemCount(); ++i) {
        RECT a, b;
        oneByOne->GetItem(i)->GetScreenRect(a);
        bulk->GetItem(i)->GetScreenRect(b);
        EXPECT_EQ(a.top, b.top) << i;
        EXPECT_EQ(oneByOne->GetItem(i)->IsDrawEnabled(), bulk->GetItem(i)->IsDrawEnabled()) << i;
    }
    EXPECT_EQ(ViewOf(*bulk), ViewOf(*oneByOne));
}

// "Anna", "Andy" and "ANNE" share a key (first letter, its code, second letter), as do "" and
// "  " (no letter at all); non-Latin text sorts by its own index letters.
const Case kCases[] = {
    {"IntoAnEmptyList", {}, -1, {u"Mia", u"Anna", u"Zoe", u"Andy", u"Bob", u"ANNE", u"Bea"}},
    {"TiesKeepTheOrderTheyCameIn", {}, -1, {u"Anna", u"Andy", u"ANNE", u"Anton", u"Andy", u"Anna"}},
    {"AlreadySortedOnlyAppends", {}, -1, {u"Ada", u"Ben", u"Cy", u"Cy", u"Dan"}},
    {"EmptyAndOtherTexts", {}, -1, {u"Lee", u"", u"\u5f20\u4f1f", u"  ", u"9 Lives", u"\u00c9mile", u"Eve"}},
    {"RefusedRowsAreDropped", {}, -1, {u"Kim", std::nullopt, u"Al", std::nullopt}},
    {"OnlyRefusedRows", {}, -1, {std::nullopt, std::nullopt}},
    {"AmongPresentRowsPresentFirstAmongEqualKeys",
     {u"Bob", u"Anna", u"Mia"},
     0,
     {u"Andy", u"Bea", u"Mike", u"Zed", u"Al"}},
    {"SelectionBelowTheTopMovesToTheTop", {u"Ada", u"Ben", u"Cy", u"Dan"}, 2, {u"Eve", u"Bo"}},
    {"SelectionBelowTheTopStaysWhenAllAppend", {u"Ada", u"Ben", u"Cy"}, 2, {u"Dan", u"Eve"}},
    {"SelectionOnTopStaysWhenNothingGoesAbove", {u"Ada", u"Cy"}, 0, {u"Ben", u"Bo", u"Dan"}},
    {"SelectionOnTopMovesWhenARowGoesAbove", {u"Bea", u"Cy"}, 0, {u"Cyd", u"Al"}},
    {"NoSelectionStaysNone", {u"Ada", u"Cy"}, -1, {u"Ben", u"Al"}},
};

INSTANTIATE_TEST_SUITE_P(InsertItems, ListBoxBulk, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The rows in view, as the list marks them for drawing: walks every row, as the list no longer does.
std::vector<int> DrawnRows(const CListBoxGL& list) {
    std::vector<int> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItem(i)->IsDrawEnabled())
            out.push_back(i);
    return out;
}

// Rows i with offset / 50 - 1 < i < (offset + 200) / 50 show at least in part.
std::vector<int> RowsInViewAt(int offset, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (50 * i > offset - 50 && 50 * i < offset + 200)
            out.push_back(i);
    return out;
}

class ListBoxLongList : public ListBoxScreen {};

TEST_F(ListBoxLongList, DrawsExactlyTheRowsInViewWhereverItIsScrolled) {
    CListBoxGL list;
    ListBoxStyle style = Style();
    list.Initialize(1, nullptr, &style, nullptr);
    list.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    std::vector<CListBoxGL::NewRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(
            {new CListItemGL((u"Row " + std::u16string(1, u'A' + i % 26)).c_str(), nullptr, nullptr, 0), i});
    ASSERT_EQ(list.InsertItems(rows, FALSE), 1000);
    Frame(list);
    EXPECT_EQ(DrawnRows(list), (std::vector<int>{0, 1, 2, 3}));
    // The list spans window rows 140 .. 340: row i starts at 140 + 50 i less the offset.
    auto top = [&](int index) {
        RECT rc;
        list.GetItem(index)->GetScreenRect(rc);
        return static_cast<int>(rc.top);
    };
    struct Step {
        int scrollTo;
        std::vector<int> drawn;
    };
    // Jumps far down, further, to the end, back to the top and down again.
    const Step steps[] = {{500, {500, 501, 502, 503}},
                          {700, {700, 701, 702, 703}},
                          {996, {996, 997, 998, 999}},
                          {0, {0, 1, 2, 3}},
                          {700, {700, 701, 702, 703}}};
    for (const Step& step : steps) {
        list.ScrollToRow(step.scrollTo, 0);
        Frame(list);
        EXPECT_EQ(DrawnRows(list), step.drawn) << step.scrollTo;
        EXPECT_EQ(list.GetFirstVisibleIndex(), step.scrollTo);
        for (int index : step.drawn)
            EXPECT_EQ(top(index), 140 + 50 * (index - step.scrollTo)) << index;
    }
    // A glide back up passes half rows: each frame draws what it shows.
    list.ScrollToRow(500, 30);
    for (int frame = 0; frame < 100 && !list.IsReady(); ++frame) {
        Frame(list);
        EXPECT_EQ(DrawnRows(list), RowsInViewAt(list.GetOffset(), 1000)) << list.GetOffset();
    }
    EXPECT_EQ(list.GetOffset(), 500 * 50);
    // The selected row is placed wherever it is, so its place is right even out of view.
    list.SetCurSel(300);
    list.ScrollToRow(200, 0);
    Frame(list);
    EXPECT_EQ(top(300), 140 + 50 * 100);
    // A row deleted in view: the rows below close up and the one that came in is drawn.
    list.ScrollToRow(100, 0);
    Frame(list);
    list.DeleteItem(101);
    Frame(list);
    EXPECT_EQ(DrawnRows(list), (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(list.GetItem(101)->GetID(), 102);
    EXPECT_EQ(top(103), 140 + 150);
}

} // namespace
