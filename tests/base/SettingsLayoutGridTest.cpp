// The settings panels' layout grid on the design screen and on a 1024 x 600 screen.
#include <gtest/gtest.h>

#include "base/SettingsLayoutGrid.h"

namespace {

// The numbers wanted for one screen size. Each vector follows the field order of the matching
// Values overload, so the two must be changed together.
struct Expected {
    int width, height;
    std::vector<int> pinPad, advanced, equalizer, factory, radio;
    float radioUpperY;
};

// The overloads flatten each panel into a vector, so one comparison covers the panel and a failure
// prints all its numbers.
std::vector<int> Values(const SettingsLayoutGrid::PinPad& v) {
    return {v.offsetX, v.offsetY, v.menuWidth, v.margin, v.rowHeight, v.contentWidth};
}
std::vector<int> Values(const SettingsLayoutGrid::AdvancedSettings& v) {
    return {v.menuWidth, v.margin,    v.rowHeight, v.contentWidth, v.contentThird,
            v.scaledX22, v.scaledX18, v.scaledX14, v.scaledY70};
}
std::vector<int> Values(const SettingsLayoutGrid::Equalizer& v) {
    return {v.offsetX, v.offsetY, v.menuWidth, v.margin, v.rowHeight, v.contentWidth, v.bandWidth};
}
std::vector<int> Values(const SettingsLayoutGrid::Factory& v) {
    return {v.menuWidth, v.contentWidth, v.contentThird};
}
// upperY is left out because it is a float; the test compares it separately.
std::vector<int> Values(const SettingsLayoutGrid::RadioSettings& v) {
    return {v.menuWidth, v.margin, v.rowHeight, v.halfContentWidth};
}

} // namespace

TEST(SettingsLayoutGrid, ValuesOnTheDesignScreenAndOn1024x600) {
    // Scaled values are cut, not rounded: at 1024 x 600 the scales are 1.28 and 1.25, so 186 *
    // 1.28 = 238.08 gives 238 and 70 * 1.25 = 87.5 gives 87. The equalizer's content width matches
    // the screen less the menu, 1024 - 238 = 786; scaling 614 directly would be cut to 785.
    const Expected cases[] = {
        {800,
         480,
         {30, 30, 186, 12, 72, 590},
         {186, 12, 80, 590, 196, 22, 18, 14, 70},
         {30, 30, 186, 12, 72, 614, 61},
         {186, 614, 204},
         {186, 12, 72, 295},
         200.0f},
        {1024,
         600,
         {38, 38, 238, 15, 90, 756},
         {238, 15, 100, 747, 318, 28, 23, 17, 87},
         {38, 38, 238, 15, 90, 786, 78},
         {238, 786, 262},
         {238, 15, 90, 378},
         250.0f},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(std::to_string(e.width) + "x" + std::to_string(e.height));
        SettingsLayoutGrid grid = SettingsLayoutGrid::For(ScreenMetrics::For(e.width, e.height));
        EXPECT_EQ(Values(grid.pinPad), e.pinPad);
        EXPECT_EQ(Values(grid.advanced), e.advanced);
        EXPECT_EQ(Values(grid.equalizer), e.equalizer);
        EXPECT_EQ(Values(grid.factory), e.factory);
        EXPECT_EQ(Values(grid.radio), e.radio);
        EXPECT_FLOAT_EQ(grid.radio.upperY, e.radioUpperY);
    }
}

// Compares two panels of the shared grid with a grid freshly computed from the process's own
// screen metrics, whatever size that screen has.
TEST(SettingsLayoutGrid, TheProcessGridIsThatOfTheScreen) {
    SettingsLayoutGrid expected = SettingsLayoutGrid::For(ScreenMetrics::Get());
    const SettingsLayoutGrid& grid = SettingsLayoutGrid::Get();
    EXPECT_EQ(Values(grid.pinPad), Values(expected.pinPad));
    EXPECT_EQ(Values(grid.radio), Values(expected.radio));
    // Ties the menu width to the global scale as well, with the same cut to int.
    EXPECT_EQ(grid.pinPad.menuWidth, static_cast<int>(186 * ScreenScaleX));
}
