// Key places of an 800 x 480 keyboard: the English rows, the Turkish rows and the symbol grid.
#include <gtest/gtest.h>

#include <string>

#include "gui/KeyboardLayout.h"

namespace {

// Each test builds a layout for one screen size and compares the key places it answers with a
// table of fixed numbers. The layout's methods run while the table is being filled, so a row holds
// the computed place beside the values expected of it, and ExpectPlaces then walks the rows.
// Places are key centres measured from the middle of the screen, with y growing upward: the lowest
// row is centred at -207 and 66 high, so its lower edge is -240, the bottom of a 480-pixel screen.
struct Expected {
    const char* name;
    KeyPlace place;
    float x, y;
    int width, height;
};

// EXPECT instead of ASSERT lets the walk go on after a mismatch, so one run names each key that is
// off.
void ExpectPlaces(const Expected* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Expected& c = cases[i];
        EXPECT_FLOAT_EQ(c.place.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(c.place.y, c.y) << c.name;
        EXPECT_EQ(c.place.width, c.width) << c.name;
        EXPECT_EQ(c.place.height, c.height) << c.name;
    }
}

TEST(KeyboardLayoutTest, RowsAndSpecialKeysOfAFullScreenKeyboard) {
    CKeyboardLayout layout(800, 480);
    EXPECT_FLOAT_EQ(layout.Pitch(), 80.0f);
    EXPECT_EQ(layout.RowHeight(), 66);
    for (int r = 0; r < 5; ++r)
        EXPECT_FLOAT_EQ(layout.RowY(r), -207.0f + 66.0f * r);
    // Ten keys on the 80 pitch start at -400 + 40 = -360. Symbol i sits in column i % 10 of row i
    // / 10 counted from the top: 31 gives -360 + 80 = -280 and 57 - 3 * 66 = -141.
    const Expected cases[] = {
        {"OK", layout.OkKey(), 300, -207, 200, 66},       {"type", layout.TypeKey(), -300, -207, 200, 66},
        {"BACK", layout.BackKey(), 100, -207, 200, 66},   {"space", layout.SpaceKey(), -100, -207, 200, 66},
        {"close", layout.CloseKey(), 360, 200, 80, 80},   {"CAP", layout.CapKey(), -340, -141, 120, 66},
        {"Q", layout.Letter('Q'), -360, -9, 80, 66},      {"P", layout.Letter('P'), 360, -9, 80, 66},
        {"A", layout.Letter('A'), -320, -75, 80, 66},     {"L", layout.Letter('L'), 320, -75, 80, 66},
        {"Z", layout.Letter('Z'), -240, -141, 80, 66},    {"M", layout.Letter('M'), 240, -141, 80, 66},
        {"not a letter", layout.Letter('1'), 0, 0, 0, 0}, {"0", layout.Digit(0), -360, 57, 80, 66},
        {"9", layout.Digit(9), 360, 57, 80, 66},          {"!", layout.Symbol(0), -360, 57, 80, 66},
        {"+", layout.Symbol(10), -360, -9, 80, 66},       {"|", layout.Symbol(29), 360, -75, 80, 66},
        {"~", layout.Symbol(31), -280, -141, 80, 66},
    };
    ExpectPlaces(cases, std::size(cases));
    // The bar's line is the upper edge of the highest key row, 57 + 33 = 90.
    EXPECT_FLOAT_EQ(layout.CandidateBarY(), 90.0f);
}

// Twelve, eleven and nine keys of 60 pixels on a 60-pixel pitch.
TEST(KeyboardLayoutTest, TurkishRowsAreNarrowerAndTakeSixMoreKeys) {
    CKeyboardLayout layout(800, 480);
    // The last row is not centred: Z's left edge, -250 - 30 = -280, meets the right edge of the
    // CAP key.
    const Expected cases[] = {
        {"Q", layout.TurkishLetter('Q'), -330, -9, 60, 66},
        {"W", layout.TurkishLetter('W'), -270, -9, 60, 66},
        {"P", layout.TurkishLetter('P'), 210, -9, 60, 66},
        {"G breve", layout.TurkishExtra(0), 270, -9, 60, 66},
        {"U umlaut", layout.TurkishExtra(1), 330, -9, 60, 66},
        {"A", layout.TurkishLetter('A'), -300, -75, 60, 66},
        {"L", layout.TurkishLetter('L'), 180, -75, 60, 66},
        {"S cedilla", layout.TurkishExtra(2), 240, -75, 60, 66},
        {"I dot", layout.TurkishExtra(3), 300, -75, 60, 66},
        {"Z", layout.TurkishLetter('Z'), -250, -141, 60, 66},
        {"M", layout.TurkishLetter('M'), 110, -141, 60, 66},
        {"O umlaut", layout.TurkishExtra(4), 170, -141, 60, 66},
        {"C cedilla", layout.TurkishExtra(5), 230, -141, 60, 66},
        {"no seventh", layout.TurkishExtra(6), 0, 0, 0, 0},
    };
    ExpectPlaces(cases, std::size(cases));
}

} // namespace
