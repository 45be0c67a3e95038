// The tuning scale over every region's bands: where each band's offsets end, how its ticks are
// labelled, what the frequency label shows at both ends and what a release there tunes; then the
// drag, the tap and the animation.
#include <gtest/gtest.h>

#include <string>

#include "radio/RadioScale.h"

namespace {

// Offsets fall as the frequency rises, and offset 0 is the place of firstLabel. 100 units are 1
// MHz in FM and 100 kHz in AM: -50 with the first label 87 is 87.5 MHz, and -1120 with 500 is 1620
// kHz.
struct BandRow {
    int region;
    int band;
    float start, end;
    int firstLabel, lastLabel, lastLabelledTick;
    const char16_t* shownAtStart;
    const char16_t* shownAtEnd;
    DWORD tunedAtStart, tunedAtEnd;
};

// The last label can't be worked out from the band's end, so each row states it: regions 2 and 5
// both end at 1629 kHz in AM, but their labels run to 1800 and 1700.
const BandRow kRows[] = {
    {0, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {1, 0, -50, -2090, 87, 108, 50, u"87.50", u"107.90", 87500000, 107900000},
    {2, 0, 0, -900, 65, 75, 28, u"65.00", u"74.00", 65000000, 74000000},
    {3, 0, 0, -1400, 76, 91, 38, u"76.00", u"90.00", 76000000, 90000000},
    {4, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {5, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {6, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {7, 0, -50, -2090, 87, 108, 50, u"87.50", u"107.90", 87500000, 107900000},
    {8, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {9, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {10, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {11, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {12, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {13, 0, -50, -2100, 87, 109, 52, u"87.50", u"108.00", 87500000, 108000000},
    {0, 1, -22, -1120, 500, 1700, 32, u"522", u"1620", 522000, 1620000},
    {1, 1, -30, -1210, 500, 1800, 34, u"530", u"1710", 530000, 1710000},
    {2, 1, -22, -1129, 500, 1800, 34, u"522", u"1629", 522000, 1629000},
    {3, 1, -22, -1129, 500, 1800, 34, u"522", u"1629", 522000, 1629000},
    {4, 1, -22, -1120, 500, 1700, 32, u"522", u"1620", 522000, 1620000},
    {5, 1, -31, -1129, 500, 1700, 32, u"531", u"1629", 531000, 1629000},
    {6, 1, -31, -1129, 500, 1700, 32, u"531", u"1629", 531000, 1629000},
    {7, 1, -30, -1210, 500, 1800, 34, u"530", u"1710", 530000, 1710000},
    {8, 1, -20, -1100, 500, 1700, 32, u"520", u"1600", 520000, 1600000},
    {9, 1, -31, -1102, 500, 1700, 32, u"531", u"1602", 531000, 1602000},
    {10, 1, -20, -1120, 500, 1800, 34, u"520", u"1620", 520000, 1620000},
    {11, 1, -31, -1102, 500, 1700, 32, u"531", u"1602", 531000, 1602000},
    {12, 1, -22, -1210, 500, 1800, 34, u"522", u"1710", 522000, 1710000},
    {13, 1, -20, -1120, 500, 1800, 34, u"520", u"1620", 520000, 1620000},
};

std::u16string Shown(const CRadioScale& scale) {
    WCHAR text[16] = {};
    if (!scale.ShownText(text, 16))
        return u"-";
    return text;
}

// The region must be one that Find() knows, such as 0 to 13 in the table, since its result is
// dereferenced.
CRadioScale ScaleOf(int region, int band) {
    CRadioScale scale;
    scale.SetBands(*RadioRegionBand::Find(region));
    scale.Label(band);
    return scale;
}

} // namespace

TEST(RadioScale, EveryRegionsBandsEndsLabelsAndTunings) {
    for (const BandRow& row : kRows) {
        SCOPED_TRACE("region " + std::to_string(row.region) + " band " + std::to_string(row.band));
        CRadioScale scale = ScaleOf(row.region, row.band);
        EXPECT_EQ(scale.Start(), row.start);
        EXPECT_EQ(scale.End(), row.end);
        for (int tick = 0; tick < CRadioScale::kTicks; ++tick) {
            // The eight ticks before the first label stay blank, and so does each odd one. In FM,
            // tick 10 carries 87 + (10 - 8) / 2, which is 88.
            bool labelled = tick % 2 == 0 && tick >= 8 && tick <= row.lastLabelledTick;
            int step = row.band == 0 ? 1 : 100;
            EXPECT_EQ(scale.TickLabel(tick), labelled ? row.firstLabel + (tick - 8) / 2 * step : -1) << tick;
        }
        EXPECT_EQ(scale.TickLabel(row.lastLabelledTick), row.lastLabel);
        // At each end and past it (the shown frequency stays at the end, the release tunes the end).
        for (float past : {0.0f, 60.0f}) {
            // Past the start means above it, because offsets fall along the band: in region 0, -50
            // + 60 is 10, or 86.9 MHz on the scale, yet both the label and the release must give
            // 87.5 MHz.
            scale.SetOffset(row.start + past, false);
            EXPECT_EQ(Shown(scale), row.shownAtStart);
            EXPECT_EQ(scale.ApplyFreq(), row.tunedAtStart);
            scale.SetOffset(row.end - past, false);
            EXPECT_EQ(Shown(scale), row.shownAtEnd);
            EXPECT_EQ(scale.ApplyFreq(), row.tunedAtEnd);
        }
        // The band's ends put on the scale come back as the same offsets.
        ASSERT_TRUE(scale.SetFreq(row.tunedAtEnd, true));
        scale.SnapToTarget();
        EXPECT_EQ(scale.Offset(), row.end);
        ASSERT_TRUE(scale.SetFreq(row.tunedAtStart, true));
        scale.SnapToTarget();
        EXPECT_EQ(scale.Offset(), row.start);
    }
    for (int region : {14, 15, 16, 17, -1})
        EXPECT_EQ(RadioRegionBand::Find(region), nullptr) << region;
}

TEST(RadioScale, TheLabelShowsWholeStepsWhileAReleaseTunesTheUnsnappedPlace) {
    CRadioScale fm = ScaleOf(0, 0);
    fm.SetOffset(-57.3f, false);
    EXPECT_EQ(Shown(fm), u"87.55");
    EXPECT_NEAR(fm.ApplyFreq(), 87573000.0, 10.0);
    CRadioScale am = ScaleOf(0, 1);
    // The steps here are 9 kHz from 522. Offset -30 is 530 kHz, only 1 kHz short of 531, and still
    // shows 522, so the label rounds down and not to the nearest step.
    const std::pair<float, const char16_t*> amCases[] = {{-22, u"522"}, {-30, u"522"}, {-31, u"531"}};
    for (const auto& [offset, text] : amCases) {
        am.SetOffset(offset, false);
        EXPECT_EQ(Shown(am), text) << offset;
    }
    CRadioScale none;
    EXPECT_EQ(Shown(none), u"-");
    EXPECT_EQ(none.ApplyFreq(), 0u);
    EXPECT_FALSE(none.Label(2));
    // Before any band the ticks carry the FM labels of 87 MHz on.
    EXPECT_EQ(none.TickLabel(8), 87);
    EXPECT_EQ(none.TickLabel(51), -1);
    EXPECT_EQ(none.TickLabel(50), 108);
}

TEST(RadioScale, AFrequencyOutsideTheBandOrAlreadyShownLeavesTheScale) {
    CRadioScale fm = ScaleOf(0, 0);
    ASSERT_TRUE(fm.SetFreq(95300000, true));
    fm.SnapToTarget();
    EXPECT_EQ(fm.Offset(), -830.0f);
    // The scale still remembers 95.3 MHz as the last frequency set. Repeating it with false must
    // change nothing, or it would undo the user's drag; only true brings the scale back to it.
    fm.SetOffset(-400, false); // the user dragged it away
    EXPECT_FALSE(fm.SetFreq(95300000, false));
    // Even true doesn't override the band's limits: 108.1 MHz is past this region's 108.0 MHz, and
    // 999000 Hz is far below the FM band.
    EXPECT_FALSE(fm.SetFreq(108100000, true));
    EXPECT_FALSE(fm.SetFreq(999000, true));
    EXPECT_EQ(fm.Target(), -400.0f);
    EXPECT_TRUE(fm.SetFreq(95300000, true));
}

TEST(RadioScale, ADragFollowsTheFingerOverscrollsAndSpringsBack) {
    const int w = 800, h = 480;
    CRadioScale fm = ScaleOf(0, 0);
    fm.SetOffset(-50, false);
    EXPECT_FALSE(fm.TouchDown(100, 440, w, h, 1000)); // left of the scale
    EXPECT_FALSE(fm.TouchMove(300, 1100));
    ASSERT_TRUE(fm.TouchDown(400, 440, w, h, 1000));
    EXPECT_FALSE(fm.TouchMove(420, 1100)); // too small and too soon
    EXPECT_FALSE(fm.Dragging());
    EXPECT_TRUE(fm.TouchMove(300, 1150));
    EXPECT_TRUE(fm.Dragging());
    // One pixel is one unit at this width, counted from the press at 400 and not from the ignored
    // move to 420: -50 + (300 - 400) is -150.
    EXPECT_EQ(fm.Target(), -150.0f);
    EXPECT_EQ(Shown(fm), u"88.50");
    EXPECT_TRUE(fm.TouchMove(700, 1200)); // far past the start: at most 100 units over
    EXPECT_EQ(fm.Target(), 50.0f);
    EXPECT_EQ(Shown(fm), u"87.50");
    EXPECT_TRUE(fm.TouchUp(700, w, 1250));
    EXPECT_EQ(fm.Target(), -50.0f);
    EXPECT_EQ(fm.ApplyFreq(), 87500000u);
    EXPECT_FALSE(fm.Dragging());
    // The animation closes in by a sixth, at most 40 and at least half a unit a frame.
    fm.SetOffset(-50, false);
    // A sixth of the 600 units to go is 100, so the cap of 40 applies and -50 becomes -90. With
    // the target then only 2 units away, a sixth is 0.33 and the minimum of 0.5 applies.
    fm.SetOffset(-650, true);
    fm.Animate();
    EXPECT_EQ(fm.Offset(), -90.0f);
    fm.SetOffset(-92, true);
    fm.Animate();
    EXPECT_EQ(fm.Offset(), -90.5f);
    // The 1.5 units left take three frames; the limit of 10 keeps a target that is never reached
    // from hanging the test.
    for (int i = 0; i < 10 && fm.Animating(); ++i)
        fm.Animate();
    EXPECT_EQ(fm.Offset(), -92.0f);
    EXPECT_FALSE(fm.Animating());
}

TEST(RadioScale, ATapBringsItsPointUnderThePointerAndBeyondAnEndTheOtherEnd) {
    const int w = 800, h = 480;
    CRadioScale fm = ScaleOf(0, 0);
    fm.SetOffset(-830, false); // 95.3 MHz
    // The pointer is at x = 400, the middle of the width, so a tap at 500 lies 100 units further
    // on: -830 - 100 is -930, or 96.3 MHz.
    ASSERT_TRUE(fm.TouchDown(500, 450, w, h, 5000));
    EXPECT_TRUE(fm.TouchUp(500, w, 5100));
    EXPECT_EQ(fm.Target(), -930.0f);
    EXPECT_EQ(fm.ApplyFreq(), 96300000u);
    // Left of the band's start (an offset above it): the band's end.
    fm.SetOffset(-60, false);
    // x = 300 is 100 units back: -60 + 100 is 40, above the start of -50. A drag released there
    // springs back to the start, but a tap goes round to the opposite end.
    ASSERT_TRUE(fm.TouchDown(300, 450, w, h, 9000));
    EXPECT_TRUE(fm.TouchUp(300, w, 9100));
    EXPECT_EQ(fm.ApplyFreq(), 108000000u);
    // Beyond the band's end: the band's start.
    fm.SetOffset(-2050, false);
    // -2050 - 160 is -2210, below the end of -2100, so the tap goes round the other way.
    ASSERT_TRUE(fm.TouchDown(560, 450, w, h, 12000));
    EXPECT_TRUE(fm.TouchUp(560, w, 12100));
    EXPECT_EQ(fm.ApplyFreq(), 87500000u);
}
