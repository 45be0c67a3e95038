/*
 * Holds the fixed touch areas of ten touch types and looks them up by type number. Button, Slider
 * and Swipe build the rows at compile time and zero the fields their kind has no use for; kLayouts
 * then ties each type number to a name and a table of rows. The tables are constant and live as
 * long as the program, so callers may keep the pointers and spans they get.
 */
#include "TouchLayouts.h"

namespace {

constexpr BYTE B = kTouchKindButton;

// The right and bottom edges are outside: {0, 0, 100, 50} takes x 0..99 and y 0..49.
constexpr TouchLayoutRow Button(DWORD id, BYTE channel, RECT rc, DWORD code) {
    return TouchLayoutRow{id, channel, B, rc, code, 0, {}, {}, 0};
}
// Each slider carries the same code, 636, which is the wParam it posts and not a key code.
constexpr TouchLayoutRow Slider(DWORD id, BYTE channel, RECT rc, DWORD steps) {
    return TouchLayoutRow{id, channel, kTouchKindSlider, rc, 636, steps, {}, {}, 0};
}
// The order of the zones matters: zoneA is where the swipe starts and zoneB where it ends. The key
// code is fixed at 0x22, mute, so a swipe for another key would need a further parameter.
constexpr TouchLayoutRow Swipe(DWORD id, BYTE channel, RECT rc, RECT zoneA, RECT zoneB) {
    return TouchLayoutRow{id, channel, kTouchKindSwipe, rc, 0x22, 0, zoneA, zoneB, 800};
}

// Horizontal strips, channel 4.
constexpr TouchLayoutRow kKite1[] = {
    Button(1, 4, {0, 0, 100, 50}, 0x71), Button(2, 4, {130, 0, 230, 50}, 0x28),
    Button(5, 4, {250, 0, 350, 50}, 0x74), Slider(13, 4, {340, 0, 800, 50}, 32)};
// The keys of kKite1 at the same x positions, but with y from 25 to 70 and a slider that ends at
// 700 instead of 800.
constexpr TouchLayoutRow kKite5[] = {
    Button(1, 4, {0, 25, 100, 70}, 0x71), Button(2, 4, {130, 25, 230, 70}, 0x28),
    Button(5, 4, {250, 25, 350, 70}, 0x74), Slider(13, 4, {340, 25, 700, 70}, 32)};
// Here the swipe runs leftward, from the zone over volume up (0x21) to the one over volume down
// (0x20). Its area overlaps both buttons, so a touch there can lie inside a button and the swipe
// at once.
constexpr TouchLayoutRow kKite4[] = {Button(9, 4, {119, 34, 171, 78}, 0x72),
                                     Button(2, 4, {219, 34, 271, 78}, 0x28),
                                     Button(1, 4, {319, 34, 371, 78}, 0x2C),
                                     Button(14, 4, {419, 34, 471, 78}, 0x73),
                                     Button(4, 4, {519, 34, 571, 78}, 0x20),
                                     Button(3, 4, {619, 34, 671, 78}, 0x21),
                                     Swipe(5, 4, {500, 40, 700, 77}, {630, 40, 700, 77}, {500, 40, 560, 77})};

// Two vertical strips, channels 2 and 3; a downward swipe from volume up to volume down mutes.
constexpr RECT kStripTop = {0, 70, 90, 145}, kStripMid = {0, 220, 90, 295}, kStripLow = {0, 370, 90, 480};
// Both strips use the same rectangles and only the channel tells them apart: a touch at y = 100 is
// 0x72 on channel 2 and 0x2C on channel 3. Changing a row's channel therefore moves its key to the
// other strip.
constexpr TouchLayoutRow kKite2[] = {Button(9, 2, kStripTop, 0x72),
                                     Button(3, 2, kStripMid, 0x21),
                                     Button(4, 2, kStripLow, 0x20),
                                     Button(1, 3, kStripTop, 0x2C),
                                     Button(2, 3, kStripMid, 0x28),
                                     Button(10, 3, kStripLow, 0x34),
                                     Swipe(5, 2, {0, 220, 90, 480}, kStripMid, kStripLow)};
// The same areas as kKite2 with other keys; volume up and down stay on channel 2 in the middle and
// low places, because the swipe depends on them.
constexpr TouchLayoutRow kKite3[] = {Button(9, 2, kStripTop, 0x71),
                                     Button(3, 2, kStripMid, 0x21),
                                     Button(4, 2, kStripLow, 0x20),
                                     Button(2, 3, kStripTop, 0x28),
                                     Button(12, 3, kStripMid, 0x24),
                                     Button(11, 3, kStripLow, 0x23),
                                     Swipe(5, 2, {0, 220, 90, 480}, kStripMid, kStripLow)};
// Four keys to a strip, 30 units wide. Unlike in kKite2, the two channels also differ in x: 0 to
// 30 and 50 to 80. The swipe's area runs from the top of volume up, 260, to the bottom of volume
// down, 460, and includes the gap between them.
constexpr TouchLayoutRow kKite6[] = {Button(9, 2, {0, 30, 30, 100}, 0x72),
                                     Button(2, 2, {0, 140, 30, 220}, 0x28),
                                     Button(3, 2, {0, 260, 30, 340}, 0x21),
                                     Button(4, 2, {0, 380, 30, 460}, 0x20),
                                     Button(1, 3, {50, 30, 80, 100}, 0x2C),
                                     Button(12, 3, {50, 140, 80, 220}, 0x24),
                                     Button(11, 3, {50, 260, 80, 340}, 0x23),
                                     Button(10, 3, {50, 380, 80, 460}, 0x34),
                                     Swipe(5, 2, {0, 260, 30, 460}, {0, 260, 300, 340}, {0, 380, 300, 460})};
// The key order of kKite6 with larger areas; both channels share the same rectangles again, so the
// channel decides the key.
constexpr TouchLayoutRow kKite7[] = {Button(9, 2, {0, 30, 90, 100}, 0x72),
                                     Button(2, 2, {0, 140, 90, 240}, 0x28),
                                     Button(3, 2, {0, 280, 90, 380}, 0x21),
                                     Button(4, 2, {0, 420, 90, 520}, 0x20),
                                     Button(1, 3, {0, 30, 90, 100}, 0x2C),
                                     Button(12, 3, {0, 140, 90, 240}, 0x24),
                                     Button(11, 3, {0, 280, 90, 380}, 0x23),
                                     Button(10, 3, {0, 420, 90, 520}, 0x34),
                                     Swipe(5, 2, {0, 280, 90, 520}, {0, 280, 90, 380}, {0, 420, 90, 520})};
// One key and the mute swipe, whose zones match those of kKite7 although this table has no volume
// buttons under them.
constexpr TouchLayoutRow kKite8[] = {Button(9, 2, {0, 30, 90, 100}, 0x72),
                                     Swipe(5, 2, {0, 280, 90, 520}, {0, 280, 90, 380}, {0, 420, 90, 520})};
// A single strip on channel 2. The swipe's zones repeat the rectangles of volume up and volume
// down, so moving either button means moving its zone and the swipe's area too.
constexpr TouchLayoutRow kKite9[] = {
    Button(1, 2, {0, 75, 70, 159}, 0x71), Button(2, 2, {0, 210, 70, 290}, 0x28),
    Button(3, 2, {0, 340, 70, 420}, 0x21), Button(4, 2, {0, 481, 70, 561}, 0x20),
    Swipe(5, 2, {0, 340, 70, 561}, {0, 340, 70, 420}, {0, 481, 70, 561})};
// The swipe shares the fourth button's id, so the manager keeps the button.
constexpr TouchLayoutRow kKite10[] = {Button(9, 2, {0, 35, 60, 109}, 0x77),
                                      Button(3, 2, {0, 170, 60, 240}, 0x21),
                                      Button(4, 2, {0, 300, 60, 370}, 0x20),
                                      Button(5, 2, {0, 441, 60, 511}, 0x22),
                                      Button(1, 3, {20, 35, 80, 109}, 0x2C),
                                      Button(2, 3, {20, 170, 80, 240}, 0x28),
                                      Button(10, 3, {20, 300, 80, 370}, 0x34),
                                      Button(15, 3, {20, 441, 80, 511}, 0x72),
                                      Swipe(5, 2, {0, 340, 70, 561}, {0, 340, 70, 420}, {0, 481, 70, 561})};

// The type number does not follow the number in the name: type 4 is kKite2 and type 8 is kKite7.
// Type numbers must stay unique, since the search stops at the first match.
constexpr TouchLayout kLayouts[] = {
    {1, u"CTouchSocKite1", 1, kKite1},    {4, u"CTouchSocKite2", 1, kKite2},
    {5, u"CTouchSocKite3", 1, kKite3},    {8, u"CTouchSocKite7", 0, kKite7},
    {9, u"CTouchSocKite9", 1, kKite9},    {10, u"CTouchSocKite5", 1, kKite5},
    {11, u"CTouchSocKite4", 1, kKite4},   {12, u"CTouchSocKite6", 1, kKite6},
    {13, u"CTouchSocKite10", 1, kKite10}, {14, u"CTouchSocKite8", 0, kKite8},
};

} // namespace

// Returns null for a type without a row, such as 2 or 3, so the result needs a check before use.
const TouchLayout* FindTouchLayout(int touchType) {
    for (const TouchLayout& layout : kLayouts)
        if (layout.touchType == touchType)
            return &layout;
    return nullptr;
}

// The layouts come in ascending order of touch type.
std::span<const TouchLayout> AllTouchLayouts() {
    return kLayouts;
}
