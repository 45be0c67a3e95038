// The balance and fader pad alone: the packed notification, the arrows' steps and their ends, the drag
// arithmetic over the travel, and the touches that must not drag.
#include "settings/BalanceFaderGL.h"
#include "AudioPagesFixture.h"

namespace {

// Drives one pad through its public calls and through touches at screen coordinates, and checks
// the values it holds against the notifications it sends. The fixture gives the pad a fixed size
// and ranges of -7 to 7 on both axes, then records each notification in a list that the tests read
// and sometimes clear between steps. Touch points are worked out from the pad's own screen
// rectangle, so the size and position must be set before that rectangle is read.
struct Note {
    int id, code, para;
};

class BalanceFaderTest : public AudioPagesTest {
protected:
    void SetUp() override {
        AudioPagesTest::SetUp();
        pad.Initialize(1002, nullptr, &tex, nullptr);
        // 147 px of travel across after the margins, 100 up and down.
        pad.SetSizeWH(147 + 2 * kMargin, 100 + 2 * kMargin, FALSE);
        pad.SetMargin(kMargin);
        pad.SetRanges(-7, 7, -7, 7);
        pad.SetPos(0.0f, 0.0f, 0.0f, FALSE);
        // Hooked up last, so nothing the set-up calls raise can reach the list. The lambda
        // captures nothing; the list travels through the context pointer.
        pad.SetNotify(
            [](int id, int code, int para, LPARAM, void* ctx) {
                static_cast<std::vector<Note>*>(ctx)->push_back({id, code, para});
            },
            &notes);
        pad.GetScreenRect(rc);
    }
    // Counts from the pad's outer corner, so the travel starts at kMargin, not at 0.
    TouchPoint At(int x, int y) { return {static_cast<int>(rc.left) + x, static_cast<int>(rc.top) + y}; }
    void Drag(TouchPoint from, TouchPoint to) {
        pad.OnTouchDown(&from);
        pad.OnTouchMove(&to);
        pad.OnTouchUp(&to);
    }

    static constexpr int kMargin = 40;
    CBalanceFaderGL pad;
    std::vector<Note> notes;
    RECT rc{};
};

} // namespace

TEST_F(BalanceFaderTest, PacksBalanceHighAndFaderLowAsSixteenBitValues) {
    struct Case {
        int balance, fader;
        DWORD packed;
    } cases[] = {{-3, 2, 0xFFFD0002}, {7, -7, 0x0007FFF9}, {0, 0, 0}, {-7, -7, 0xFFF9FFF9}};
    // Negative values show the halves stay apart: a fader of -7 is FFF9 in the low half and must
    // not spill its sign into a balance of 7 above it. Unpacking has to extend the sign again.
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<DWORD>(CBalanceFaderGL::Pack(c.balance, c.fader)), c.packed);
        EXPECT_EQ(CBalanceFaderGL::BalanceOf(static_cast<int>(c.packed)), c.balance);
        EXPECT_EQ(CBalanceFaderGL::FaderOf(static_cast<int>(c.packed)), c.fader);
    }
    pad.SetValue(-3, 2, TRUE);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, 1002);
    EXPECT_EQ(notes[0].code, 5);
    EXPECT_EQ(static_cast<DWORD>(notes[0].para), 0xFFFD0002u);
}

TEST_F(BalanceFaderTest, ArrowsStepOnceAndStopAtTheEndsWithoutNotifying) {
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kRight)));
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kUp)));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].para, static_cast<int>(CBalanceFaderGL::Pack(1, 0)));
    // The notification carries the pair, so the up step still reports the balance of 1 from the
    // tap before.
    EXPECT_EQ(notes[1].para, static_cast<int>(CBalanceFaderGL::Pack(1, 1)));
    notes.clear();
    pad.SetBalance(7);
    pad.SetFader(-7);
    EXPECT_TRUE(notes.empty()) << "mirroring outside values never notifies";
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kRight)));
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kDown)));
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(pad.IsChanged());
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kLeft)));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(pad.GetBalance(), 6);
    EXPECT_FALSE(pad.IsTouched());
}

TEST_F(BalanceFaderTest, DragTruncatesTowardZeroSoTheCentreValueIsTwiceAsWide) {
    // balance = (x - m) * 14 / 147 - 7: one value per 10.5 px, and 0 over the 21 px between 63 and 84.
    struct Case {
        int travelX;
        int balance;
    } cases[] = {{0, -7}, {10, -6}, {11, -5}, {62, -1}, {63, -1}, {64, 0},  {73, 0},  {83, 0},
                 {84, 1}, {136, 5}, {137, 6}, {146, 6}, {147, 7}, {300, 7}, {-50, -7}};
    const int midY = kMargin + 50;
    for (const Case& c : cases) {
        // Starts from a pair that no case expects, so a drag that is ignored fails.
        pad.SetValue(3, 3, FALSE);
        // For 62 px, 62 * 14 / 147 - 7 is -1.10, cut to -1; 64 px gives -0.90, cut to 0. The end
        // value 7 needs the full 147 px, since 146 gives 6.90, cut to 6.
        Drag(At(kMargin + 70, midY), At(kMargin + c.travelX, midY));
        EXPECT_EQ(pad.GetBalance(), c.balance) << c.travelX;
        EXPECT_EQ(pad.GetFader(), 0) << "the middle of the height is fader 0";
    }
    // Upward raises the fader: the top of the travel is +7.
    Drag(At(kMargin + 70, midY), At(kMargin + 70, kMargin));
    EXPECT_EQ(pad.GetFader(), 7);
}

TEST_F(BalanceFaderTest, ATouchThatBeginsOnAnArrowOrOutsideDoesNotDrag) {
    const TouchPoint arrow = Centre(pad.GetArrow(CBalanceFaderGL::kUp));
    // The left end of the travel: a drag reaching it would set the balance to -7, so a balance
    // still at 0 shows that none took place.
    TouchPoint across = At(kMargin, kMargin + 50);
    pad.OnTouchDown(&arrow);
    pad.OnTouchMove(&across);
    EXPECT_EQ(pad.GetBalance(), 0);
    pad.OnTouchUp(&across);
    EXPECT_TRUE(notes.empty()) << "the release is over no arrow";
    TouchPoint outside{static_cast<int>(rc.right) + 20, static_cast<int>(rc.top) + 10};
    Drag(outside, across);
    EXPECT_TRUE(notes.empty());
    pad.SetEnable(FALSE);
    // The same starting point does drag on an enabled pad.
    Drag(At(kMargin + 70, kMargin + 50), across);
    Tap(pad, Centre(pad.GetArrow(CBalanceFaderGL::kRight)));
    EXPECT_TRUE(notes.empty()) << "a disabled pad takes no touch";
}

TEST_F(BalanceFaderTest, ReSettingTheSamePairMovesNothing) {
    const float x0 = pad.GetDot().GetPosX();
    EXPECT_FLOAT_EQ(x0, 0.0f) << "the dot starts at the centre";
    pad.SetValue(0, 0, TRUE);
    EXPECT_TRUE(notes.empty());
    pad.SetValue(7, 0, TRUE);
    // The dot's position is an offset from the centre, so the full balance lies half the travel
    // away.
    EXPECT_FLOAT_EQ(pad.GetDot().GetPosX(), 147.0f / 2.0f);
    pad.SetValue(20, 0, TRUE);
    EXPECT_EQ(notes.size(), 1u) << "a value clamped to the one it has is no change";
}
