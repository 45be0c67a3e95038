// The list box on a real GL ES frame with injected touches and the manual clock: rows laid out top
// to bottom, taps and their notifications, drags, flicks and snaps advancing per drawn frame,
// program scrolling and the scroll bar.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/ControlNotifyCode.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/ListItemGL.h"
#include "gui/SliderGL.h"
#include "gui/TexManagerGL.h"
#include "velmora/Clock.h"

namespace {

// The tests feed touches or gesture records to a list box, draw frames, and check its offset, its
// selection and the notifications it sent. Build makes the list, adds the rows and draws until the
// view rests; Record then turns each callback into a Note for comparison. Time and motion are
// separate: the clock moves only when a test advances it, and a glide moves only when Frame draws.
// A test must therefore call Settle before it checks where a glide has ended.
struct Note {
    int code, index, id;
    bool operator==(const Note&) const = default;
};

// The test framework finds this operator through the type's namespace and prints readable notes
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << n.code << ", " << n.index << ", " << n.id << "}";
}

// A gesture record as GetGestureInfo copies it out, its target window and ids filled in as the
// platform's are.
GESTUREINFO Gesture(DWORD id, int x, int y) {
    // Fields not set below stay zero. The tests use ids 1 and 2 for begin and end, 4 for a pan, 10
    // for a tap and 11 for a double tap.
    GESTUREINFO g = {};
    g.cbSize = sizeof g;
    g.dwID = id;
    // The value needs more than 32 bits, so code that kept only the low half of the handle would
    // not get it back.
    g.hwndTarget = reinterpret_cast<HWND>(0x7f5a12345678);
    g.ptsLocation = {static_cast<SHORT>(x), static_cast<SHORT>(y)};
    g.dwInstanceID = 7;
    g.dwSequenceID = 3;
    return g;
}

// An 800 x 480 screen with a 400 x 200 list of 50-pixel rows (four to a page) in its middle: the
// list spans window rows 140 .. 340, row i starts at 140 + 50 i less the offset.
class ListBoxGLTest : public ::testing::Test {
protected:
    // The screen is declared first and so destroyed last, after the list that draws on it. The
    // list is held by pointer so that a test can replace it with a fresh one for each case.
    GlScreen screen{800, 480};
    std::unique_ptr<CListBoxGL> list = std::make_unique<CListBoxGL>();
    std::vector<Note> notes;

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
    }

    // The callback is a plain function, so the fixture travels in the context pointer. The LPARAM
    // holds the address of the row's id, not the id itself, and is read during the call.
    static void Record(int, int code, int index, LPARAM id, void* context) {
        static_cast<ListBoxGLTest*>(context)->notes.push_back({code, index, *reinterpret_cast<int32_t*>(id)});
    }

    ListBoxStyle Style() const {
        // Starting from zero leaves the picture ids empty and the scroll bar's auto-hide off;
        // tests switch on what they need.
        ListBoxStyle style = {};
        style.iWidth = style.iBackgroundWidth = 400;
        style.iHeight = style.iBackgroundHeight = 200;
        style.iRowHeight = 50;
        style.iTextAlignment = 1;
        style.bNoBackground = 1;
        return style;
    }

    // Row i gets id 100 + i, so a mixed-up index and id show at once. Captions take one character
    // counted up from '0', which gives digits for up to ten rows. Ten rows are 500 pixels high, so
    // in a 200-pixel list the greatest resting offset is 300.
    void Build(int count, const ListBoxStyle* pStyle = nullptr, int rightMargin = 0) {
        ListBoxStyle style = pStyle ? *pStyle : Style();
        list->Initialize(1, nullptr, &style, nullptr);
        list->SetRightMargin(rightMargin);
        list->SetPos(0.0f, 0.0f, 0.0f, FALSE);
        list->SetNotify(Record, this);
        for (int i = 0; i < count; ++i)
            list->AddItem(
                new CListItemGL((u"Row " + std::u16string(1, u'0' + i)).c_str(), nullptr, nullptr, 0),
                100 + i);
        // Without a drawn frame the list would ignore the touches that follow.
        Frame();
        Settle();
    }

    void Frame() {
        screen.BeginFrame();
        list->Render();
    }

    // Frames until the view rests, with the offsets it passed.
    std::vector<int> Settle() {
        std::vector<int> offsets;
        // The limit of 200 frames keeps a list that never comes to rest from hanging the test. A
        // list already at rest draws nothing here and gives an empty vector.
        for (int i = 0; i < 200 && !list->IsReady(); ++i) {
            Frame();
            offsets.push_back(list->GetOffset());
        }
        return offsets;
    }

    // The index counts places on the screen, so it names a row only at offset 0: with offset 50,
    // place 0 shows row 1. Place 2 has its middle at 140 + 100 + 25 = 265.
    static int RowMiddle(int index) { return 140 + 50 * index + 25; }

    void Down(int y, int x = 300) {
        TouchPoint pt = {x, y};
        list->OnTouchDown(&pt);
    }
    void Move(int y, int x = 300) {
        TouchPoint pt = {x, y};
        list->OnTouchMove(&pt);
    }
    void Up(int y, int x = 300) {
        TouchPoint pt = {x, y};
        list->OnTouchUp(&pt);
    }
    // The manual clock stands still by itself, so both the short hold and the pause before the
    // next touch are added here.
    void Tap(int y, int x = 300) {
        Down(y, x);
        velmora::Clock::Advance(10);
        Up(y, x);
        velmora::Clock::Advance(300);
    }
};

} // namespace

TEST_F(ListBoxGLTest, RowsAreLaidOutTopToBottom) {
    Build(10);
    EXPECT_EQ(list->GetRowsPerPage(), 4);
    // Rows below the view must have their places too: row 9 starts at 140 + 450 = 590, beyond the
    // bottom of the screen.
    for (int i = 0; i < 10; ++i) {
        CListItemGL* row = list->GetItem(i);
        RECT rc;
        row->GetScreenRect(rc);
        EXPECT_EQ(rc.top, 140 + 50 * i) << i;
        EXPECT_EQ(rc.left, 200) << i;
        EXPECT_EQ(rc.right, 600) << i;
        EXPECT_EQ(row->IsDrawEnabled(), i < 4) << i;
        EXPECT_EQ(row->GetIndex(), i);
    }
    // Half a row scrolled: a fifth row peeks in at the bottom.
    list->ScrollToRow(1, 0);
    Frame();
    // At offset 50 row 0 spans 90 .. 140 and ends where the list begins, while row 4 spans 290 ..
    // 340 and takes the last place in view.
    EXPECT_EQ(list->GetOffset(), 50);
    EXPECT_FALSE(list->GetItem(0)->IsDrawEnabled());
    EXPECT_TRUE(list->GetItem(4)->IsDrawEnabled());
    EXPECT_EQ(list->GetFirstVisibleIndex(), 1);
}

TEST_F(ListBoxGLTest, TapsSelectAndNotify) {
    Build(10);
    struct Step {
        int row;
        Note want;
    } steps[] = {
        {0, {NOTIFY_RESELECT, 0, 100}}, // the first row added is already selected
        {2, {NOTIFY_CLICK, 2, 102}},
        {2, {NOTIFY_RESELECT, 2, 102}},
        {3, {NOTIFY_CLICK, 3, 103}},
    };
    // The steps build on each other: the second tap on row 2 is a reselect only because the step
    // before selected it. All the rows tapped are on the first page, so RowMiddle fits without
    // scrolling.
    for (const Step& s : steps) {
        notes.clear();
        Tap(RowMiddle(s.row));
        Frame();
        // ASSERT is needed here, since notes[0] must not be read from an empty vector.
        ASSERT_EQ(notes.size(), 1u) << s.row;
        EXPECT_EQ(notes[0], s.want);
        EXPECT_EQ(list->GetCurSel(), s.row);
        EXPECT_EQ(list->GetSelectedItemId(), 100 + s.row);
        EXPECT_TRUE(list->GetSelectedItem()->IsSelected());
    }
}

TEST_F(ListBoxGLTest, TouchesWaitForTheFirstFrame) {
    // The list is set up by hand because Build would draw the frame whose absence is tested.
    ListBoxStyle style = Style();
    list->Initialize(1, nullptr, &style, nullptr);
    list->SetPos(0.0f, 0.0f, 0.0f, FALSE);
    list->SetNotify(Record, this);
    list->AddItem(new CListItemGL(u"A", nullptr, nullptr, 0), 5);
    list->AddItem(new CListItemGL(u"B", nullptr, nullptr, 0), 6);
    Tap(RowMiddle(1));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(list->GetCurSel(), 0);
}

// The index in a note is the row that was pressed, not the first row in view: after a drag of 50
// pixels the first row is 1, but the note tells row 2. A drag that comes back to its starting
// offset tells nothing. Pulling 100 pixels past the top shows only 60 of them and then returns to
// 0.
TEST_F(ListBoxGLTest, DragsAndTheirRelease) {
    struct Case {
        const char* name;
        int downRow, dy;
        int offsetAfterMove;
        std::vector<Note> want;
        int restOffset;
    } cases[] = {
        {"15 pixels is still a tap", 1, 15, 0, {{NOTIFY_CLICK, 1, 101}}, 0},
        {"25 pixels drags and snaps back without a word", 1, 25, 25, {}, 0},
        {"a whole row needs no snap", 2, 50, 50, {{NOTIFY_VALUE_CHANGED, 2, 102}}, 50},
        {"more than a page moves three rows", 3, 170, 150, {{NOTIFY_VALUE_CHANGED, 3, 103}}, 150},
        {"pulled past the top", 0, -100, -60, {}, 0},
    };
    for (const Case& c : cases) {
        // A new list for each case keeps the offset and the selection of the case before out of
        // this one.
        list = std::make_unique<CListBoxGL>();
        notes.clear();
        Build(10);
        int y = RowMiddle(c.downRow);
        Down(y);
        // The long wait makes this a slow drag; the flick test lets only 100 pass between press
        // and release.
        velmora::Clock::Advance(300);
        Move(y - c.dy);
        EXPECT_EQ(list->GetOffset(), c.offsetAfterMove) << c.name;
        Frame();
        velmora::Clock::Advance(10);
        // The release comes at the height of the last move, so it adds no distance of its own.
        Up(y - c.dy);
        std::vector<int> offsets = Settle();
        EXPECT_EQ(list->GetOffset(), c.restOffset) << c.name;
        EXPECT_EQ(notes, c.want) << c.name;
        // Gliding back moves a tenth of the way a frame, never less than five pixels.
        for (size_t i = 1; i + 1 < offsets.size(); ++i)
            EXPECT_GE(std::abs(offsets[i] - offsets[i - 1]), 5) << c.name;
    }
}

TEST_F(ListBoxGLTest, DragBackGlidesPerDrawnFrame) {
    Build(10);
    Down(RowMiddle(1));
    Move(RowMiddle(1) - 25);
    Frame();
    Up(RowMiddle(1) - 25);
    // The release only sets the target; the offset stays at 25 until a frame is drawn.
    EXPECT_EQ(list->GetOffset(), 25);
    EXPECT_EQ(list->GetTargetOffset(), 0);
    EXPECT_FALSE(list->IsReady());
    // A tenth of 25 is less than the five-pixel minimum, so each frame moves five pixels and the
    // fifth one arrives.
    EXPECT_EQ(Settle(), (std::vector<int>{20, 15, 10, 5, 0}));
}

// The 12-pixel move could still belong to a tap, so the release has to reveal the swipe from its
// own position. Five rows are 250 pixels: from row 6, at offset 300, the target is 50, and from
// the top it is 250. At the top there is nothing further back, so the target stays 0. A flick
// changes no selection and sends no note.
TEST_F(ListBoxGLTest, QuickSwipesFlickByRows) {
    // A quick swipe reports few moves: here one within the tap distance, then the release.
    struct Case {
        const char* name;
        int startRow, downY, moveY, upY;
        int target;
    } cases[] = {
        {"down 100 pixels: five rows back", 6, RowMiddle(0), RowMiddle(0) + 12, RowMiddle(2), 50},
        {"up 100 pixels: five rows on", 0, RowMiddle(3), RowMiddle(3) - 12, RowMiddle(1), 250},
        {"down at the top only snaps", 0, RowMiddle(0), RowMiddle(2), RowMiddle(2), 0},
    };
    for (const Case& c : cases) {
        list = std::make_unique<CListBoxGL>();
        notes.clear();
        Build(10);
        list->ScrollToRow(c.startRow, 0);
        Settle();
        Down(c.downY);
        velmora::Clock::Advance(50);
        Move(c.moveY);
        velmora::Clock::Advance(50);
        Up(c.upY);
        EXPECT_EQ(list->GetTargetOffset(), c.target) << c.name;
        Settle();
        EXPECT_EQ(list->GetOffset(), c.target) << c.name;
        EXPECT_TRUE(notes.empty()) << c.name;
    }
}

TEST_F(ListBoxGLTest, ProgramSelectionAndScrolling) {
    Build(10);
    EXPECT_TRUE(list->SelectItem(7, 30, TRUE));
    // The note for a selection made by the program carries index 0 here although row 7 was chosen;
    // the id tells which row it is.
    EXPECT_EQ(notes, (std::vector<Note>{{NOTIFY_VALUE_CHANGED, 0, 107}}));
    // The view moves just far enough: row 7 ends at 8 * 50 = 400, and 400 - 200 = 200.
    EXPECT_EQ(list->GetTargetOffset(), 200); // row 7 becomes the last of the page
    Settle();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 4);
    EXPECT_TRUE(list->SelectItem(1, 0, FALSE));
    // Row 1 lies above the view, so it becomes the first row, and with a second argument of 0 the
    // offset is there before any frame.
    EXPECT_EQ(list->GetOffset(), 50);
    EXPECT_FALSE(list->SelectItem(10, 0, FALSE));
    EXPECT_FALSE(list->SelectItem(-1, 0, FALSE));

    list->SetCurSel(9);
    // A false result does not mean that nothing happened: the selection has moved, but around the
    // end of the list.
    EXPECT_FALSE(list->SelectNext(TRUE, FALSE)); // wrapped
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_TRUE(list->SelectNext(TRUE, FALSE));
    EXPECT_EQ(list->GetCurSel(), 1);
    list->SetCurSel(0);
    EXPECT_FALSE(list->SelectPrev(TRUE, FALSE));
    EXPECT_EQ(list->GetCurSel(), 9);
    // Wrapping back to the last row also scrolls to the last page, 500 - 200 = 300.
    EXPECT_EQ(list->GetOffset(), 300);

    // An index past the end is accepted and leaves the last row current.
    EXPECT_TRUE(list->SetCurSel(42));
    EXPECT_EQ(list->GetCurSel(), 9);
    list->ClearSelection();
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    // Clearing the selection keeps the current index, so GetCurSel alone cannot tell whether a row
    // is selected; the null item and the id -1 can.
    EXPECT_EQ(list->GetCurSel(), 9);
    EXPECT_EQ(list->GetSelectedItemId(), -1);
}

TEST_F(ListBoxGLTest, ScrollBarFollowsTheView) {
    Build(10);
    CSliderGL& bar = *list->GetScrollBar();
    EXPECT_TRUE(bar.IsEnabled());
    EXPECT_TRUE(bar.IsVisible());
    // The bar counts from the bottom: ten rows less four to a page give a top value of 6, and the
    // value is 6 less the first row in view. Row 9 cannot come to the top, so the view stops at
    // row 6 and the value at 0.
    struct Case {
        int row, value;
    } cases[] = {{0, 6}, {3, 3}, {6, 0}, {9, 0}};
    for (const Case& c : cases) {
        list->ScrollToRow(c.row, 0);
        Settle();
        // Settle draws nothing if the jump left the list at rest, so this makes sure a frame is
        // drawn before the bar is read.
        Frame();
        EXPECT_EQ(bar.GetValue(), c.value) << c.row;
    }
    CListBoxGL small;
    ListBoxStyle style = Style();
    small.Initialize(2, nullptr, &style, nullptr);
    small.AddItem(new CListItemGL(u"only", nullptr, nullptr, 0), 1);
    // One row fits on the page, so there is nothing to scroll.
    EXPECT_FALSE(small.GetScrollBar()->IsEnabled());
}

TEST_F(ListBoxGLTest, DraggingTheScrollBarScrollsTheRows) {
    Build(10);
    RECT bar;
    list->GetScrollBar()->GetScreenRect(bar);
    int x = (bar.left + bar.right) / 2;
    // The touches go to the list, which passes on those that fall on its bar. The bottom edge of a
    // RECT lies just outside it, so bottom - 1 is the last pixel of the bar.
    Down(bar.bottom - 2, x);
    Move(bar.bottom - 1, x);
    EXPECT_EQ(list->GetTargetOffset(), 300); // the bottom of the bar shows the last page
    Up(bar.bottom - 1, x);
    Settle();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 6);
    // Scrolling by the bar moves the view only; it selects no row and tells nothing.
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListBoxGLTest, AutoHiddenScrollBarShowsWhileTouchedOrMoving) {
    ListBoxStyle style = Style();
    style.bAutoHideScrollBar = 1;
    Build(10, &style);
    CSliderGL& bar = *list->GetScrollBar();
    EXPECT_TRUE(bar.IsVisible()); // rows were just added
    // Advancing the clock does not hide the bar by itself; the next frame does.
    velmora::Clock::Advance(5000);
    Frame();
    EXPECT_FALSE(bar.IsVisible());
    Down(RowMiddle(1));
    // This wait is longer than the one that hid the bar above, so only the finger still on the
    // list keeps it visible.
    velmora::Clock::Advance(6000);
    Frame();
    EXPECT_TRUE(bar.IsVisible()); // held
    Up(RowMiddle(1));
    velmora::Clock::Advance(6000);
    Frame();
    EXPECT_FALSE(bar.IsVisible());
    // The 30 asks for a glide instead of a jump, and the single frame after it leaves the view on
    // its way.
    list->ScrollToRow(3, 30);
    Frame();
    EXPECT_TRUE(bar.IsVisible()); // gliding
}

TEST_F(ListBoxGLTest, DeletingRows) {
    Build(5);
    list->SetCurSel(3);
    // Deleting the selected row selects the one before it: index 3 goes and row 2, id 102, takes
    // over. Id 104 moves up from index 4 to 3.
    list->DeleteItem(103);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetSelectedItemId(), 102);
    EXPECT_EQ(list->GetIndexById(104), 3);
    list->SetCurSel(0);
    // The first row has none before it, so the one that moves up into index 0 is selected.
    list->DeleteItem(100);
    EXPECT_EQ(list->GetSelectedItemId(), 101);
    EXPECT_EQ(list->GetCurSel(), 0);
    list->DeleteItem(999); // no such row
    EXPECT_EQ(list->GetItemCount(), 3);
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Unlike ClearSelection, emptying the list also resets the current index.
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
}

TEST_F(ListBoxGLTest, InsertBeforeMovesTheSelectionToTheTop) {
    Build(3);
    list->SetCurSel(2);
    // The order is now 100, 50, 101, 102. The rows behind the new one must learn their new index
    // as well, which is why GetItem(3) is asked for its own.
    list->InsertBefore(new CListItemGL(u"new", nullptr, nullptr, 0), 1, 50);
    EXPECT_EQ(list->GetIndexById(50), 1);
    EXPECT_EQ(list->GetIndexById(102), 3);
    EXPECT_EQ(list->GetItem(3)->GetIndex(), 3);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetSelectedItemId(), 100);
    // An index beyond the end appends: 17 becomes 4, the place after the four rows.
    list->InsertBefore(new CListItemGL(u"end", nullptr, nullptr, 0), 17, 51);
    EXPECT_EQ(list->GetIndexById(51), 4);
}

TEST_F(ListBoxGLTest, LookupsByTextAndIndex) {
    Build(0);
    list->AddItem(new CListItemGL(u"Alpha", u"one", nullptr, 0), 1);
    list->AddItem(new CListItemGL(u"Beta", u"Two", nullptr, 0), 2);
    // The search by caption ignores case, while the one by second text below does not.
    EXPECT_EQ(list->FindItemByText(u"BETA"), 1);
    EXPECT_EQ(list->FindItemByText(nullptr), -1);
    EXPECT_EQ(list->FindItemBySubText(u"two"), -1); // exact
    EXPECT_EQ(list->FindItemBySubText(u"Two"), 1);
    // GetItemText returns a pointer, so it is wrapped in a string to compare characters, not
    // addresses. That is possible only for a row that exists, as the result is null otherwise.
    EXPECT_EQ(std::u16string(list->GetItemText(0)), u"Alpha");
    EXPECT_EQ(list->GetItemText(5), nullptr);
    // This call takes an id, GetItemText an index: id 2 is the row at index 1.
    list->SetItemTextById(2, u"Gamma");
    EXPECT_EQ(std::u16string(list->GetItemText(1)), u"Gamma");
}

TEST_F(ListBoxGLTest, RefusedInsertFreesTheRow) {
    Build(2);
    // Indexed by caption, a row without one is refused; the list owns it and must not leak it.
    EXPECT_FALSE(list->InsertItem(new CListItemGL(nullptr, u"sub", nullptr, 0), 9, FALSE, TRUE));
    EXPECT_EQ(list->GetItemCount(), 2);
    // In this mode the second text is the one a row must have, so a caption alone no longer gets
    // it in. Id 9 can be used again because the refused rows left nothing behind.
    list->SetSortMode(2);
    EXPECT_FALSE(list->InsertItem(new CListItemGL(u"caption", nullptr, nullptr, 0), 9, FALSE, TRUE));
    EXPECT_TRUE(list->InsertItem(new CListItemGL(u"caption", u"sub", nullptr, 0), 9, FALSE, TRUE));
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(ListBoxGLTest, GestureTapIsToldAndTheListSettles) {
    Build(10);
    GESTUREINFO begin = Gesture(1, 300, RowMiddle(2)), tap = Gesture(10, 300, RowMiddle(2));
    list->OnMessage(&begin);
    list->OnMessage(&tap);
    // The tap is only noted down when its message arrives. Until a frame is drawn the list counts
    // as busy and sends no note.
    EXPECT_FALSE(list->IsReady());
    EXPECT_TRUE(notes.empty());
    Frame();
    EXPECT_EQ(notes, (std::vector<Note>{{NOTIFY_CLICK, 2, 102}}));
    EXPECT_TRUE(list->IsReady());
    Frame();
    // Another frame must not tell the same tap again.
    EXPECT_EQ(notes.size(), 1u);
    // A double tap on the selected row tells a reselect.
    GESTUREINFO twice = Gesture(11, 300, RowMiddle(2));
    list->OnMessage(&begin);
    list->OnMessage(&tap);
    list->OnMessage(&twice);
    Frame();
    EXPECT_EQ(notes.back(), (Note{NOTIFY_RESELECT, 2, 102}));
    EXPECT_TRUE(list->IsReady());
}

TEST_F(ListBoxGLTest, GestureTapOutsideTheRowsTellsNothing) {
    // Rows area x 240 .. 560: a tap in the list's right margin is on no row.
    Build(10, nullptr, 40);
    // Row 2 is both selected and level with the tap, so a wrong hit would show up as a note even
    // if the selection stayed the same.
    list->SetCurSel(2);
    GESTUREINFO begin = Gesture(1, 580, RowMiddle(2)), tap = Gesture(10, 580, RowMiddle(2));
    list->OnMessage(&begin);
    list->OnMessage(&tap);
    Frame();
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(list->IsReady());
    EXPECT_EQ(list->GetSelectedItemId(), 102);
}

// The outer taps lie ten pixels inside the list's edges at 200 and 600, so a shifted or cut x
// would miss. Row 0 is selected from the start, yet a single gesture tap on it tells a click,
// where a plain touch tells a reselect.
TEST_F(ListBoxGLTest, GestureLocationReachesTheListAsSent) {
    Build(10);
    const struct { int x, row; } taps[] = {{210, 0}, {590, 3}, {400, 1}, {300, 2}};
    for (const auto& t : taps) {
        GESTUREINFO begin = Gesture(1, t.x, RowMiddle(t.row)), tap = Gesture(10, t.x, RowMiddle(t.row));
        list->OnMessage(&begin);
        list->OnMessage(&tap);
        Frame();
        ASSERT_FALSE(notes.empty()) << "tap at " << t.x << ", row " << t.row;
        EXPECT_EQ(notes.back(), (Note{NOTIFY_CLICK, t.row, 100 + t.row}));
        EXPECT_EQ(list->GetSelectedItemId(), 100 + t.row);
    }
    EXPECT_EQ(notes.size(), std::size(taps));
}

TEST_F(ListBoxGLTest, GesturePanMovesAtMostOneRow) {
    Build(10);
    // The pan goes from 315 to 145, which is 170 pixels; the same distance dragged by touch moves
    // three rows.
    GESTUREINFO begin = Gesture(1, 300, RowMiddle(3)), pan = Gesture(4, 300, RowMiddle(0) - 20);
    list->OnMessage(&begin);
    list->OnMessage(&pan);
    EXPECT_EQ(list->GetOffset(), 50);
    Frame();
    GESTUREINFO end = Gesture(2, 300, RowMiddle(0));
    list->OnMessage(&end);
    Settle();
    // The end of the gesture leaves the view where it is, since 50 is already a whole row.
    EXPECT_EQ(list->GetOffset(), 50);
}

TEST_F(ListBoxGLTest, RowsDrawTheirBackgroundsAndAreClippedWhileMoving) {
    CTexManagerGL textures(nullptr, nullptr);
    std::vector<BYTE> red, green;
    // Three bytes a pixel, matching the 3 passed as the number of channels.
    for (int i = 0; i < 16 * 16; ++i) {
        red.insert(red.end(), {255, 0, 0});
        green.insert(green.end(), {0, 255, 0});
    }
    ASSERT_TRUE(textures.AddTextureFromRaw(5001, red.data(), 16, 16, 3, FALSE, GL_NEAREST, 3));
    ASSERT_TRUE(textures.AddTextureFromRaw(5002, green.data(), 16, 16, 3, FALSE, GL_NEAREST, 3));
    ListBoxStyle style = Style();
    style.idRow = 5001;
    style.idRowSelected = 5002;
    list->Initialize(1, nullptr, &style, &textures);
    list->SetPos(0.0f, 0.0f, 0.0f, FALSE);
    // Rows without texts or icons leave the background colours free to be read.
    for (int i = 0; i < 10; ++i)
        list->AddItem(new CListItemGL(nullptr, nullptr, nullptr, 0), i);
    Frame();
    Settle();
    // The pixels are read from a frame drawn after the view has come to rest.
    Frame();
    // Clear of the separator lines down the middle.
    const std::array<int, 3> kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlack = {0, 0, 0};
    EXPECT_EQ(screen.Pixel(300, RowMiddle(0)), kGreen); // selected
    EXPECT_EQ(screen.Pixel(300, RowMiddle(1)), kRed);
    EXPECT_EQ(screen.Pixel(300, 130), kBlack); // above the list

    // Dragged up by 25 pixels: row 0 reaches above the list, which cuts it at its top edge.
    Down(RowMiddle(1));
    Move(RowMiddle(1) - 25);
    Frame();
    EXPECT_EQ(screen.Pixel(300, 141), kGreen);
    EXPECT_EQ(screen.Pixel(300, 130), kBlack);
    EXPECT_EQ(screen.Pixel(300, 339), kRed); // row 4 peeks in at the bottom
    EXPECT_EQ(screen.Pixel(300, 345), kBlack);
}

TEST_F(ListBoxGLTest, TapOnTheRightIconStripIsAnAccessoryTap) {
    // The right margin keeps the rows clear of the scroll bar; the icon strip ends there.
    Build(5, nullptr, 40);
    CImageGL icon;
    // The icon goes to the row with id 101, which is index 1.
    list->SetItemIconsById(101, &icon, nullptr, 0.0f, 0.0f);
    // With the margin of 40 the rows end at 560, so 540 falls on the icon at their right end.
    Tap(RowMiddle(1), 540);
    EXPECT_EQ(notes, (std::vector<Note>{{NOTIFY_ACCESSORY, 1, 101}}));
    EXPECT_EQ(list->GetCurSel(), 0); // the row itself is not selected
    notes.clear();
    Tap(RowMiddle(1), 300);
    // The accessory tap left row 0 selected, so a tap elsewhere on row 1 is a click and not a
    // reselect.
    EXPECT_EQ(notes, (std::vector<Note>{{NOTIFY_CLICK, 1, 101}}));
}
