// The advanced settings page of a running shell, reached as a user does (General, Advance Settings, the
// access code) and driven from outside: the LED presets, the hue and both brightness sliders light the
// strip at once by day and by night, the animation switch runs and stops the shading, the lock greys the
// vehicle rows and has the next entry ask for the code again; and an MCU firmware update ends the
// steering-wheel key query for good.
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "SettingsAudioProgramFixture.h"

namespace {

// Read at run time, so that the compiler cannot fold the factory code into the binary as text.
volatile int g_factoryDigits[] = {9, 1, 4, 6};

struct Rgb {
    int r, g, b;
};

// The colour of hue (degrees), full saturation, at brightness v.
Rgb Colour(double hue, double v) {
    const double k = hue / 60, f = k - std::floor(k);
    const double p = 0, q = v * (1 - f), t = v * f;
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const double* c = rgb[static_cast<int>(std::floor(k)) % 6];
    return {static_cast<int>(std::lround(c[0] * 255)), static_cast<int>(std::lround(c[1] * 255)),
            static_cast<int>(std::lround(c[2] * 255))};
}

Rgb White(double v) {
    const int level = static_cast<int>(std::lround(v * 255));
    return {level, level, level};
}

class SettingsAdvancedProgram : public SettingsAudioProgram {
protected:
    // Every LED of the strip within a step of colour (the shell rounds in single precision).
    bool StripIs(const Rgb& colour) {
        std::istringstream lines(Sim(root, "led"));
        int leds = 0;
        for (std::string line; std::getline(lines, line);) {
            int led = 0, r = 0, g = 0, b = 0;
            if (std::sscanf(line.c_str(), "led %d: %d %d %d", &led, &r, &g, &b) != 4)
                continue;
            if (std::abs(r - colour.r) > 1 || std::abs(g - colour.g) > 1 || std::abs(b - colour.b) > 1)
                return false;
            ++leds;
        }
        return leds == 12;
    }
    bool Lit(const Rgb& colour) {
        return Eventually([&] { return StripIs(colour); });
    }
    // The colours the strip took since the LED log was cleared.
    std::set<std::string> Shades() {
        std::set<std::string> shades;
        std::istringstream lines(Sim(root, "led log"));
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find(" group 0xfff "); at != std::string::npos)
                shades.insert(line.substr(at + 13, 6));
        return shades;
    }
    // A slider of 0..most over x 450-750, its thumb at value, drawn to one end and past it (the touch
    // maps the track less the thumb's length, so only the ends are where the thumb is drawn).
    void SlideToEnd(int y, int value, int most, bool top) {
        Drag(450 + 300 * value / most, y, top ? 770 : 430, y, 6);
    }
    void EnterCode() {
        for (int d : g_factoryDigits) {
            const int column = d == 0 ? 4 : (d - 1) % 5;
            Tap(313 + 90 * column, d == 0 || d > 5 ? 410 : 320);
        }
    }
    size_t Entries() { return ShellCount("[0xaffff->0xaffff],[0xd,"); }
};

} // namespace

TEST_F(SettingsAdvancedProgram, TheLedsTheLockAndTheEndOfTheKeyQueryFromOutside) {
    ASSERT_EQ(SimCode(root, "mcu stw silent"), 0); // the key query keeps asking
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));
    ASSERT_EQ(Sim(root, "mcu item 181 2"), ""); // headlights off: day
    ASSERT_TRUE(Logged("OnHeadlightOn m_bNightMode = 0"));

    // General, scrolled to its end, then "Advance Settings" and the code.
    ASSERT_EQ(Sim(root, "page 0xaffff 1"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    Settled();
    ScrollToEnd(true);
    Settled();
    Tap(493, 248);
    ASSERT_TRUE(Logged("[0xaffff->0xaffff],[0x11,"));
    Settled();
    EnterCode();
    ASSERT_TRUE(Logged("[0xaffff->0xaffff],[0xd,"));
    Settled();

    // Day brightness 90 %: the presets light the strip at once and store the day hue.
    Tap(470, 440);
    EXPECT_TRUE(Lit(Colour(0, 0.9)));
    Tap(745, 440);
    EXPECT_TRUE(Lit(White(0.9)));
    Tap(635, 440);
    EXPECT_TRUE(Lit(Colour(226, 0.9)));
    EXPECT_TRUE(Stored("iLEDDayHUE", "(226)"));

    // Scrolled by 330 px the presets (y 110) down to the animation switch (y 430) are in view: hue at
    // 190, day brightness at 270, night brightness at 350.
    Drag(300, 460, 300, 130, 22);
    Settled();
    SlideToEnd(190, 226, 300, false);
    EXPECT_TRUE(Lit(Colour(0, 0.9)));
    EXPECT_TRUE(Stored("iLEDDayHUE", "(0)"));
    SlideToEnd(270, 50, 60, false); // 40 %
    EXPECT_TRUE(Lit(Colour(0, 0.4)));
    SlideToEnd(350, 25, 30, false); // 10 %, stored for the night
    EXPECT_TRUE(Stored("iLEDNightModeBrightness", "(10)"));
    EXPECT_TRUE(StripIs(Colour(0, 0.4))) << "by day the night slider leaves the strip";

    // Night: the night brightness; its slider acts at once, the day slider only stores.
    ASSERT_EQ(Sim(root, "mcu item 181 1"), "");
    ASSERT_TRUE(Logged("OnHeadlightOn m_bNightMode = 1"));
    EXPECT_TRUE(Lit(Colour(0, 0.1)));
    SlideToEnd(350, 0, 30, true); // 40 %
    EXPECT_TRUE(Lit(Colour(0, 0.4)));
    SlideToEnd(270, 0, 60, true); // 100 %, stored for the day
    EXPECT_TRUE(Stored("iLEDDayModeBrightness", "(100)"));
    EXPECT_TRUE(StripIs(Colour(0, 0.4))) << "by night the day slider leaves the strip";
    // The hue slider sets the day hue and lights it at once; a preset sets the night hue.
    SlideToEnd(190, 0, 300, true);
    EXPECT_TRUE(Lit(Colour(300, 0.4)));
    EXPECT_TRUE(Stored("iLEDDayHUE", "(300)"));
    Tap(580, 110);
    EXPECT_TRUE(Lit(Colour(113, 0.4)));
    EXPECT_TRUE(Stored("iLEDNightHUE", "(113)"));
    EXPECT_TRUE(Contains(Setting("iLEDDayHUE"), "(300)"));

    // The animation switch: the strip runs through its shades and the presets grey; off, it stops.
    const std::vector<uint8_t> still = Settled();
    ASSERT_EQ(Sim(root, "led log clear"), "");
    Tap(760, 430);
    EXPECT_TRUE(Eventually([&] { return Shades().size() >= 10; })) << Shades().size() << " shades";
    EXPECT_TRUE(Stored("bLedAnimEffect", "(1)"));
    const std::vector<uint8_t> animated = Settled();
    EXPECT_GT(Differing(still, animated, 440, 80, 780, 140), 2000) << "the presets greyed";
    Tap(700, 430);
    EXPECT_TRUE(Stored("bLedAnimEffect", "(0)"));
    ASSERT_EQ(Sim(root, "led log clear"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // ten shading steps, were it running
    EXPECT_TRUE(Shades().empty()) << "the shading stopped";
    Tap(690, 110); // the presets take touches again: magenta
    EXPECT_TRUE(Lit(Colour(300, 0.4)));

    // The lock: it cancels the waiting key query, greys the three vehicle rows, and they act no more.
    ScrollToEnd(false);
    Settled();
    // Unlocked, the handbrake test switch goes to the MCU, which keeps it as item 22.
    Tap(760, 200);
    EXPECT_TRUE(Eventually([&] { return Received("25", "01") == 1; }));
    EXPECT_EQ(Sim(root, "mcu get 22"), "1\n");
    const std::vector<uint8_t> unlocked = Settled();
    Sim(root, "mcu frames clear");
    Tap(688, 40);
    EXPECT_TRUE(Eventually([&] { return Received("BA", "00") >= 1; })) << "the query cancelled";
    const std::vector<uint8_t> locked = Settled();
    for (int row : {120, 200, 280})
        EXPECT_GT(Differing(unlocked, locked, 210, row - 30, 790, row + 30), 2000) << "row at y " << row;
    EXPECT_EQ(Differing(unlocked, locked, 210, 330, 790, 390), 0) << "the LED heading as it was";
    Tap(493, 120); // driving position
    Tap(700, 200); // handbrake test off
    Tap(580, 440); // the LED group still acts, after the two taps before it
    EXPECT_TRUE(Lit(Colour(113, 0.4)));
    EXPECT_EQ(Received("25"), 0u) << "no handbrake command";
    EXPECT_FALSE(Contains(Setting("dwDriveType"), "(1)")) << "still left";
    // Back to the general page: the next entry asks for the code again.
    Tap(748, 40);
    ASSERT_TRUE(Logged("MSG:################# m_bLock[1] ###################"));
    Settled();
    const size_t entries = Entries();
    const size_t mark = ShellLog().size();
    Tap(493, 248);
    ASSERT_TRUE(LoggedAfter(mark, "[0xaffff->0xaffff],[0x11,"));
    Settled();
    EXPECT_EQ(Entries(), entries) << "the pad waits for the code";
    EnterCode();
    EXPECT_TRUE(Eventually([&] { return Entries() == entries + 1; }));

    // An MCU firmware update (item 255 = 2) ends the key query, which had been asking all along.
    ASSERT_GE(Received("B8", "20"), 1u);
    ASSERT_EQ(Sim(root, "mcu item 255 2"), "");
    ASSERT_TRUE(Logged("MSG:[CPanelSettingAdvanced::OnMCUCmd]: updating: 2"));
    Sim(root, "mcu frames clear");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // five query periods, were it running
    EXPECT_EQ(Received("B8"), 0u) << "no more queries";
    QuitShell();
}
