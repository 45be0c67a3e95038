// The display page: the gamma slider's values as stored and as the ramp the display driver gets, the
// gamma applied at start, and the backlight levels of the day and night sliders and the reset.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayGamma.h"
#include "GeneralPagesFixture.h"
#include "settings/GammaRamp.h"
#include "settings/PanelSettingDisplay.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

using P = CPanelSettingDisplay;

// Runs the display page against simulated drivers. The backlight keeps a growing list of the
// levels it was set to, so a test marks the list's length and then looks only at what came after.
class SettingDisplayTest : public GeneralPagesTest {
protected:
    void SetUp() override {
        GeneralPagesTest::SetUp();
        velmora::sim::RegisterDeviceDrivers();
    }
    static std::vector<DWORD> AllLevels() {
        // The same call as in SetUp. MarkLevels and Levels only fit together if it hands out the
        // same backlight each time, with its list carried on.
        return velmora::sim::RegisterDeviceDrivers().backlight->Levels();
    }
    // The levels set since MarkLevels.
    void MarkLevels() { m_mark = AllLevels().size(); }
    std::vector<DWORD> Levels() const {
        const std::vector<DWORD> all = AllLevels();
        return std::vector<DWORD>(all.begin() + static_cast<long>(m_mark), all.end());
    }
    // Zero until MarkLevels is called; Levels would then also return what was set while the page
    // was initialised.
    size_t m_mark = 0;
    // The index runs over three tables of 256 entries laid end to end: entry 64 of the third is
    // 512 + 64. at() throws on an index outside the ramp.
    static int LastEntry(int i) { return velmora::DisplayGamma::Last().at(static_cast<size_t>(i)); }
    P page;
};

} // namespace

TEST(GammaRamp, GammaOneIsTheIdentityAndTheEndsNeverMove) {
    for (double gamma : {0.5, 1.0, 1.3, 2.5}) {
        const GammaRamp ramp = BuildGammaRamp(gamma);
        EXPECT_EQ(ramp[0], 0) << gamma;
        EXPECT_EQ(ramp[255], 255) << gamma;
        // Tables 1 and 2 must equal table 0, or greys would take on a tint.
        for (int table = 1; table < 3; ++table)
            EXPECT_TRUE(std::equal(ramp.begin(), ramp.begin() + 256, ramp.begin() + table * 256)) << gamma;
    }
    const GammaRamp identity = BuildGammaRamp(1.0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(identity[i], i);
    // 255 * 0.5^2.5 + 0.5 = 45.57
    EXPECT_EQ(BuildGammaRamp(2.5)[128], 46);
}

TEST_F(SettingDisplayTest, TheGammaSliderStoresTheRoundedGammaAndLoadsItsRamp) {
    Init(page, 3);
    struct Case {
        int slider;
        int stored;
        int entry64; // 255 * (64 / 255)^gamma + 0.5
    };
    // The stored value is the slider plus 50, in hundredths: slider 13 gives 63, a gamma of 0.63,
    // and 255 * (64 / 255)^0.63 + 0.5 = 107.2, cut to 107. Slider 8 catches a lost rounding, as
    // 0.58 * 100 falls just under 58 in floating point.
    const Case cases[] = {{50, 100, 64}, {0, 50, 128}, {200, 250, 8}, {8, 58, 114}, {13, 63, 107}};
    for (const Case& c : cases) {
        // Read before the change, so that loads made by Init or an earlier case don't count.
        const int loads = velmora::DisplayGamma::Loads();
        velmora::Clock::Advance(1000); // each its own click
        page.HandleControlMSG(P::IDC_SETTING_SLI_GAMMA, 5, c.slider, 0);
        EXPECT_EQ(data().iLCDGammaCurrent, c.stored) << c.slider;
        EXPECT_EQ(velmora::DisplayGamma::Loads(), loads + 1) << c.slider;
        EXPECT_EQ(LastEntry(64), c.entry64) << c.slider;
        EXPECT_EQ(LastEntry(512 + 64), c.entry64) << c.slider; // blue
    }
    EXPECT_EQ(Take(WM_MSG_PLAY_SOUND_EFFECT).size(), std::size(cases));
    EXPECT_TRUE(config.IsSavePending());
}

TEST_F(SettingDisplayTest, AtStartTheStoredGammaReachesTheDisplayAndHoldsOverRestarts) {
    // Neither member set: 1.30 for both.
    Init(page, 3);
    EXPECT_EQ(data().iLCDGammaDefault, 130);
    EXPECT_EQ(data().iLCDGammaCurrent, 130);
    // 130 less the slider's offset of 50.
    EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_GAMMA).GetValue(), 80);
    EXPECT_EQ(LastEntry(64), static_cast<int>(255.0 * std::pow(64 / 255.0, 1.3) + 0.5));
    // A stored 58 starts as 0.58 and stays 58 (a truncation made it 57).
    data().iLCDGammaCurrent = 58;
    // A second page on the same record stands for the restart: only the record carries the gamma
    // over.
    P next;
    Init(next, 3);
    EXPECT_EQ(data().iLCDGammaCurrent, 58);
    EXPECT_EQ(next.GetSlider(P::IDC_SETTING_SLI_GAMMA).GetValue(), 8);
    EXPECT_EQ(LastEntry(64), 114);
    // The brightness sliders wait for the stored levels.
    EXPECT_EQ(next.GetSlider(P::IDC_SETTING_SLI_DAY_BRIGHTNESS).GetValue(), 10);
}

TEST_F(SettingDisplayTest, BrightnessSlidersApplyTheLevelOfTheLivePeriodOnly) {
    Init(page, 3);
    MarkLevels();
    // The day level is 37 plus the slider, except that the top position 15 means 100: 14 gives 51
    // and 0 gives 37.
    page.HandleControlMSG(P::IDC_SETTING_SLI_DAY_BRIGHTNESS, 5, 15, 0);
    page.HandleControlMSG(P::IDC_SETTING_SLI_DAY_BRIGHTNESS, 5, 14, 0);
    page.HandleControlMSG(P::IDC_SETTING_SLI_DAY_BRIGHTNESS, 5, 0, 0);
    page.HandleControlMSG(P::IDC_SETTING_SLI_DAY_BRIGHTNESS, 5, 16, 0); // past the slider: ignored
    EXPECT_EQ(Levels(), (std::vector<DWORD>{100, 51, 37}));
    EXPECT_EQ(data().iLCDDayModeBrightness, 37);
    EXPECT_EQ(data().dwBacklight, 37u);
    // By day the night slider only stores its level.
    page.HandleControlMSG(P::IDC_SETTING_SLI_NIGHT_BRIGHTNESS, 5, 15, 0);
    // The night level is 22 plus the slider, so its top position 15 gives 37, the lowest day
    // level.
    EXPECT_EQ(data().iLCDNightModeBrightness, 37);
    EXPECT_EQ(Levels().size(), 3u);
    // At night it is the other way round.
    page.SetHeadlight(TRUE);
    page.HandleControlMSG(P::IDC_SETTING_SLI_DAY_BRIGHTNESS, 5, 5, 0);
    EXPECT_EQ(data().iLCDDayModeBrightness, 42);
    page.HandleControlMSG(P::IDC_SETTING_SLI_NIGHT_BRIGHTNESS, 5, 0, 0);
    // The 42 just stored for the day is absent, and the headlight change itself added no level.
    EXPECT_EQ(Levels(), (std::vector<DWORD>{100, 51, 37, 22}));
    EXPECT_EQ(data().dwBacklight, 22u);
}

TEST_F(SettingDisplayTest, TheSlidersFollowTheStoredLevels) {
    Init(page, 3);
    struct Case {
        int day, night;
        int daySlider, nightSlider;
    };
    // The way back from level to slider: 51 - 37 = 14, and levels outside the range stop at its
    // ends, so day 52 and 100 both show 15 and 30 shows 0. A negative level is the exception and
    // shows the top, not 0.
    const Case cases[] = {
        {52, 37, 15, 15}, {100, 22, 15, 0}, {51, 36, 14, 14}, {30, 10, 0, 0}, {-5, -5, 15, 15}};
    for (const Case& c : cases) {
        data().iLCDDayModeBrightness = c.day;
        data().iLCDNightModeBrightness = c.night;
        // The levels were written straight into the record, so the sliders move only with this
        // call.
        page.UpdateBrightness();
        EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_DAY_BRIGHTNESS).GetValue(), c.daySlider) << c.day;
        EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_NIGHT_BRIGHTNESS).GetValue(), c.nightSlider) << c.night;
    }
}

TEST_F(SettingDisplayTest, ResetToDefaultGivesGammaOneFullDayAndNight37) {
    // Set before Init, so that the page starts away from the reset's values.
    data().iLCDGammaCurrent = 180;
    Init(page, 3);
    MarkLevels();
    page.HandleControlMSG(P::IDC_SETTING_BTN_DISPLAY_DEFAULT, 0, 0, 0);
    // The default itself becomes 100 too, not the 130 that an unset record gets.
    EXPECT_EQ(data().iLCDGammaDefault, 100);
    EXPECT_EQ(data().iLCDGammaCurrent, 100);
    EXPECT_EQ(LastEntry(64), 64);
    EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_GAMMA).GetValue(), 50);
    EXPECT_EQ(data().iLCDDayModeBrightness, 100);
    EXPECT_EQ(data().iLCDNightModeBrightness, 37);
    // One level only: night's 37 is stored but not applied while the day period is live.
    EXPECT_EQ(Levels(), (std::vector<DWORD>{100}));
    EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_DAY_BRIGHTNESS).GetValue(), 15);
    EXPECT_EQ(page.GetSlider(P::IDC_SETTING_SLI_NIGHT_BRIGHTNESS).GetValue(), 15);
}
