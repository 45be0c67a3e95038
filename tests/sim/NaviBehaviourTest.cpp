// The navigation simulator's behaviour file: its settings, the lines it refuses, and where it lies.
#include <gtest/gtest.h>

#include "sim/navi/NaviBehaviour.h"

using velmora::sim::NaviBehaviour;

// Each row parses into a fresh object, so a setting missing from the text shows its default:
// window shown, no delay, no end. The refused rows cover a bad word, a negative number, one too
// large for an int, a surplus word, an unknown name and a missing value; their last three columns
// are never compared.
TEST(NaviBehaviour, ReadsItsSettingsAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        bool ok;
        bool window;
        int delayMs;
        int endS;
    };
    const Case cases[] = {
        {"", true, true, 0, 0},
        {"# comment\n\nwindow no\nend-after-s 20\n", true, false, 0, 20},
        {"window yes\nwindow-delay-ms 2500\n", true, true, 2500, 0},
        {"window maybe\n", false, true, 0, 0},
        {"window-delay-ms -5\n", false, true, 0, 0},
        {"end-after-s 99999999999\n", false, true, 0, 0},
        {"end-after-s 5 6\n", false, true, 0, 0},
        {"speed 3\n", false, true, 0, 0},
        {"end-after-s\n", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        NaviBehaviour b;
        std::string error;
        EXPECT_EQ(NaviBehaviour::Parse(c.text, &b, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(b.window, c.window) << c.text;
        EXPECT_EQ(b.windowDelayMs, c.delayMs) << c.text;
        EXPECT_EQ(b.endAfterS, c.endS) << c.text;
    }
}

// Only an extension in the last path component is replaced. In /r/a.b/navisim the dot belongs to
// the directory, so the suffix is simply appended.
TEST(NaviBehaviour, TheFileIsNamedAfterTheProgram) {
    EXPECT_EQ(NaviBehaviour::FileFor("/r/ResidentFlash/Navi/Navi.exe"),
              "/r/ResidentFlash/Navi/Navi.behaviour");
    EXPECT_EQ(NaviBehaviour::FileFor("/r/Navi/NaviUpdate.exe"), "/r/Navi/NaviUpdate.behaviour");
    EXPECT_EQ(NaviBehaviour::FileFor("/r/a.b/navisim"), "/r/a.b/navisim.behaviour");
}
