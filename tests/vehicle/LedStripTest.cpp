// The LED strip through the "LED1:" driver's log on the manual clock: states, fades, breathing, the hue
// cycle, the colour conversions and a strip without its driver.
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "DeviceTestRoot.h"
#include "shell/RunAdvancing.h"
#include "vehicle/LED.h"
#include "velmora/Clock.h"

using velmora::sim::LedDriver;

namespace {

// Log entries with this code hold a 32-bit LED mask in bytes 0 to 3 and the colour from byte 4 on,
// so data[4 + 1] in the tests below is green.
constexpr DWORD kGroup = LedDriver::kSetGroup;

DWORD MaskOf(const LedDriver::Control& c) {
    DWORD mask = 0;
    std::memcpy(&mask, c.data.data(), sizeof mask);
    return mask;
}

LedDriver::Rgb Colour(BYTE r, BYTE g, BYTE b) {
    return {r, g, b};
}

} // namespace

class LedStripTest : public DeviceTestRoot {
protected:
    // The clock becomes manual before the base set-up, so nothing started there sees real time.
    // Reset comes last so that a test can count log entries from zero.
    void SetUp() override {
        velmora::Clock::UseManual(50000);
        DeviceTestRoot::SetUp();
        Driver().Reset();
    }
    // The strip goes first, while the driver and the manual clock it uses are still in place; the
    // real clock returns last.
    void TearDown() override {
        m_led.reset();
        DeviceTestRoot::TearDown();
        velmora::Clock::UseReal();
    }

    LedDriver& Driver() { return *m_drivers->led; }
    std::vector<LedDriver::Control> Log() { return Driver().Snapshot().log; }
    std::vector<LedDriver::Control> Groups() {
        std::vector<LedDriver::Control> out;
        for (const auto& c : Log())
            if (c.code == kGroup)
                out.push_back(c);
        return out;
    }
    // The new strip is built before the assignment destroys an old one. A test that makes several
    // in a row has to reset m_led in between, or two strips would share the driver for a while.
    void Make(BYTE r, BYTE g, BYTE b, int brightness = 100, BOOL bAnim = FALSE) {
        m_led = std::make_unique<CLED>(r, g, b, brightness, bAnim);
    }
    // With a manual clock, a wait inside SetLedState ends only when the clock is moved, so the
    // call runs through RunAdvancing.
    void State(BYTE state) {
        RunAdvancing([&] { m_led->SetLedState(state); });
    }
    // The count is taken before the state change because writes may start during it. Two ramps,
    // one for each group, must follow; a failed ASSERT leaves only this helper, not the calling
    // test.
    void PowerOn() {
        const size_t before = Groups().size();
        State(LED_POWERON);
        ASSERT_TRUE(
            velmora::test::AdvanceUntil([&] { return Groups().size() >= before + 2 * kLedRampSteps; }));
    }
    std::array<LedDriver::Rgb, 12> Leds() { return Driver().Snapshot().leds; }

    std::unique_ptr<CLED> m_led;
};

TEST(LedColour, ConversionsBothWays) {
    // Each row is converted to HSV and back to the same bytes. {255, 128, 0} has hue 60 * 128 /
    // 255 = 30.1176; black and grey have no hue, and 0 is expected for it.
    struct Case {
        LedRgb rgb;
        float h, s, v;
    } cases[] = {
        {{255, 0, 0}, 0, 1, 1},          {{0, 0, 255}, 240, 1, 1},
        {{0, 255, 0}, 120, 1, 1},        {{0, 0, 0}, 0, 0, 0},
        {{255, 0, 255}, 300, 1, 1},      {{128, 128, 128}, 0, 0, 128 / 255.0f},
        {{255, 128, 0}, 30.1176f, 1, 1},
    };
    for (const auto& c : cases) {
        LedHsv hsv = RgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 0.01) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
        EXPECT_NEAR(hsv.s, c.s, 0.001);
        EXPECT_NEAR(hsv.v, c.v, 0.001);
        EXPECT_EQ(HsvToRgb(hsv), c.rgb);
    }
    EXPECT_EQ(HsvToRgb({360, 1, 1}), (LedRgb{255, 0, 0}));
    EXPECT_EQ(HsvToRgb({0, 0, 0.5f}), (LedRgb{128, 128, 128})) << "halves round up";
    // These points fix the breathing curve over its 160 steps: dark at 0, full from 63 to 96, one
    // less at 97 and dark again at 159.
    EXPECT_EQ(LedBreath(0), 0);
    EXPECT_EQ(LedBreath(63), 255);
    EXPECT_EQ(LedBreath(96), 255);
    EXPECT_EQ(LedBreath(97), 254);
    EXPECT_EQ(LedBreath(159), 0);
}

TEST(LedMasks, TheTwoGroupsMakeTheWholeStripOfTwelve) {
    EXPECT_EQ(LED_MASK_ALL, 0xFFFu);
    EXPECT_EQ(LED_MASK_GROUP1 & LED_MASK_GROUP2, 0u);
    EXPECT_EQ(LED_MASK_GROUP1 | LED_MASK_GROUP2, LED_MASK_ALL);
    // 0x14A is 2 + 8 + 0x40 + 0x100, which are bits 1, 3, 6 and 8; group 2 has the remaining
    // eight, 0xEB5.
    EXPECT_EQ(LED_MASK_GROUP1, 0x14Au) << "LEDs 1, 3, 6, 8";
}

TEST_F(LedStripTest, StartSetsTheModeAndDarkensTheWholeStrip) {
    Make(255, 0, 0, 50);
    EXPECT_NE(TakeLog().find("MSG:[CLED::CLED]:++ [255,0,0] brightness[50]\r\n"), std::string::npos);
    auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, LedDriver::kSetMode);
    EXPECT_EQ(log[0].data[0], 4);
    EXPECT_EQ(log[1].code, kGroup);
    EXPECT_EQ(MaskOf(log[1]), LED_MASK_ALL);
    EXPECT_EQ(Driver().Snapshot().mode, 4);
    LedHsv hsv;
    m_led->GetLedHSV(&hsv);
    EXPECT_FLOAT_EQ(hsv.v, 0.5f);
    // UpdateLed writes all twelve in the colour.
    ASSERT_TRUE(m_led->UpdateLed());
    for (const auto& c : Leds())
        EXPECT_EQ(c, Colour(128, 0, 0));
}

TEST_F(LedStripTest, BrightnessOutsideOneToHundredPercentMeansFull) {
    for (int percent : {0, 101, 255, 356}) {
        Make(0, 0, 200, percent);
        LedHsv hsv;
        m_led->GetLedHSV(&hsv);
        // Brightness replaces the colour's own value: blue 200 alone would give 200 / 255, about
        // 0.78, yet 1.0 is expected.
        EXPECT_FLOAT_EQ(hsv.v, 1.0f) << percent;
        m_led.reset();
    }
}

TEST_F(LedStripTest, PowerOnFadesGroupOneInThenGroupTwo) {
    Make(0, 255, 0);
    Driver().ClearLog();
    PowerOn();
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u * kLedRampSteps);
    for (int i = 0; i < kLedRampSteps; ++i) {
        EXPECT_EQ(MaskOf(groups[i]), LED_MASK_GROUP1) << i;
        EXPECT_EQ(MaskOf(groups[kLedRampSteps + i]), LED_MASK_GROUP2) << i;
    }
    EXPECT_EQ(groups[0].data[4 + 1], 0) << "from dark";
    EXPECT_EQ(groups[kLedRampSteps - 1].data[4 + 1], 255) << "to full";
    EXPECT_GE(groups[kLedRampSteps].timeMs - groups[kLedRampSteps - 1].timeMs, 500u);
    for (const auto& c : Leds())
        EXPECT_EQ(c, Colour(0, 255, 0));

    TakeLog();
    State(LED_POWERON);
    EXPECT_NE(TakeLog().find("WARN:[CLEDBase::SetLedState]: State[1] Skip!!!\r\n"), std::string::npos);
    EXPECT_EQ(Groups().size(), 2u * kLedRampSteps) << "nothing more";
}

TEST_F(LedStripTest, MuteDarkensGroupOneAndUnmuteLightsIt) {
    Make(0x55, 0xAA, 0xFF);
    PowerOn();
    State(LED_MUTE);
    auto leds = Leds();
    for (int i = 0; i < 12; ++i) {
        const bool group1 = (LED_MASK_GROUP1 >> i) & 1;
        EXPECT_EQ(leds[i], group1 ? Colour(0, 0, 0) : Colour(0x55, 0xAA, 0xFF)) << i;
    }
    // A colour written while muted keeps group 1 dark.
    m_led->SetLedBrightness(0.5f);
    ASSERT_TRUE(m_led->UpdateLed());
    EXPECT_EQ(Leds()[1], Colour(0, 0, 0));
    // Brightness keeps hue and saturation and changes only the value; the value was 1.0, so blue
    // drops from 255 to 128.
    const LedHsv hsv = RgbToHsv({0x55, 0xAA, 0xFF});
    const LedRgb half = HsvToRgb({hsv.h, hsv.s, 0.5f});
    EXPECT_EQ(Leds()[0], Colour(half.r, half.g, half.b)) << "the saved colour at half brightness";
    State(LED_UNMUTE);
    for (const auto& c : Leds())
        EXPECT_EQ(c, Colour(half.r, half.g, half.b));
}

TEST_F(LedStripTest, BrightnessEdgeCases) {
    Make(200, 100, 0);
    LedHsv before;
    m_led->GetLedHSV(&before);
    // A repeat, a negative value and a percentage in place of a fraction must all leave the value
    // as it was.
    m_led->SetLedBrightness(before.v); // same: nothing
    m_led->SetLedBrightness(-0.1f);
    m_led->SetLedBrightness(100.0f);
    LedHsv after;
    m_led->GetLedHSV(&after);
    EXPECT_FLOAT_EQ(after.v, before.v);
    m_led->SetLedBrightness(0.5f);
    LedRgb rgb;
    m_led->GetLedRGB(&rgb);
    EXPECT_EQ(rgb, HsvToRgb({before.h, before.s, 0.5f}));
}

TEST_F(LedStripTest, StandbyFadesOutThenBreathesUntilPowerOn) {
    Make(0, 0, 255);
    PowerOn();
    Driver().ClearLog();
    State(LED_STANDBY);
    // Two breaths of 160 steps each.
    ASSERT_TRUE(
        velmora::test::AdvanceUntil([&] { return Log().size() > 2 * kLedRampSteps + 2 * kLedBreathSteps; }));
    auto log = Log();
    ASSERT_GE(log.size(), 2u * kLedRampSteps);
    EXPECT_EQ(MaskOf(log[0]), LED_MASK_GROUP2);
    EXPECT_EQ(MaskOf(log[kLedRampSteps]), LED_MASK_GROUP1);
    EXPECT_GE(log[kLedRampSteps].timeMs - log[kLedRampSteps - 1].timeMs, 500u);
    // After the two ramps, step k of breath n, both from 0, is entry 2 * kLedRampSteps + n *
    // kLedBreathSteps + k. Single requests hold the colour in bytes 0 to 2, so data[2] is blue.
    const auto& firstBreath = log[2 * kLedRampSteps];
    EXPECT_EQ(firstBreath.code, LedDriver::kSetSingle);
    EXPECT_EQ(firstBreath.data[4], 5) << "the whole strip";
    EXPECT_EQ(log[2 * kLedRampSteps + 63].data[2], 255) << "full at the top of the breath";
    const auto& lastOfFirst = log[2 * kLedRampSteps + kLedBreathSteps - 1];
    const auto& secondBreath = log[2 * kLedRampSteps + kLedBreathSteps];
    EXPECT_EQ(lastOfFirst.data[2], 0);
    EXPECT_GE(secondBreath.timeMs - lastOfFirst.timeMs, 2000u) << "the pause between breaths";
    // 160 steps have 159 gaps between them, so one breath takes at least 3180 ms.
    EXPECT_GE(lastOfFirst.timeMs - firstBreath.timeMs, 159u * 20) << "20 ms a step";
    // Power on ends the breath with a dark strip, then fades in.
    Driver().ClearLog();
    PowerOn();
    auto after = Log();
    size_t lastSingle = 0, firstGroup = after.size();
    // Finds the last single request and the first request of another kind; firstGroup equal to the
    // log size means none found yet. lastSingle stays 0 when there is none, hence the check of its
    // code after the loop.
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].code == LedDriver::kSetSingle)
            lastSingle = i;
        else if (firstGroup == after.size())
            firstGroup = i;
    }
    ASSERT_EQ(after[lastSingle].code, LedDriver::kSetSingle);
    EXPECT_LT(lastSingle, firstGroup) << "the breath ended before the fade began";
    EXPECT_EQ((std::vector<uint8_t>(after[lastSingle].data.begin(), after[lastSingle].data.begin() + 6)),
              (std::vector<uint8_t>{0, 0, 0, 0, 5, 0}))
        << "it ends dark";
    for (const auto& c : Leds())
        EXPECT_EQ(c, Colour(0, 0, 255));
}

TEST_F(LedStripTest, AnimatedShadeCyclesTheHueAndMutePausesIt) {
    Make(255, 0, 0, 100, TRUE);
    ASSERT_TRUE(velmora::test::AdvanceUntil([&] { return Groups().size() >= 6; }, 50));
    auto groups = Groups();
    EXPECT_EQ(MaskOf(groups[2]), LED_MASK_ALL);
    EXPECT_NE(groups[2].data[4 + 1], 0) << "the hue moved on from red";
    State(LED_MUTE);
    Driver().ClearLog();
    velmora::Clock::Advance(500);
    // The clock is manual, but a worker thread still needs real time to wake; without this sleep
    // an empty log could just mean that it had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Groups().empty()) << "no hue steps while muted";
    State(LED_UNMUTE);
    const size_t fade = Groups().size();
    ASSERT_GE(fade, static_cast<size_t>(kLedRampSteps));
    EXPECT_EQ(MaskOf(Groups()[kLedRampSteps - 1]), LED_MASK_GROUP1) << "group 1 lit again first";
    ASSERT_TRUE(velmora::test::AdvanceUntil([&] { return Groups().size() >= fade + 3; }, 50))
        << "the cycle runs again";
}

TEST_F(LedStripTest, WithoutTheDriverEverythingCompletesAndNothingIsWritten) {
    // Done before Make, because the strip tries to open the device as it is built.
    velmora::DeviceManager::Unregister(u"LED1:");
    Make(1, 2, 3);
    EXPECT_NE(TakeLog().find("ERR: Open LED device error!\r\n"), std::string::npos);
    EXPECT_FALSE(m_led->UpdateLed());
    State(LED_POWERON);
    State(LED_MUTE);
    State(LED_UNMUTE);
    State(LED_STANDBY);
    velmora::Clock::Advance(5000);
    // The strip is destroyed before the name is registered again, so it cannot reach the driver
    // late and spoil the empty log.
    m_led.reset();
    velmora::DeviceManager::Register(u"LED1:", m_drivers->led);
    EXPECT_TRUE(Log().empty());
}
