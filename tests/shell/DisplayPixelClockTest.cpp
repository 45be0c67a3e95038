// The pixel clock goes to the display driver and comes back through its escapes.
#include <gtest/gtest.h>

#include "shell/DisplayPixelClock.h"

// Only the clock can be read back: the three numbers in braces go in with it, but
// GetDisplayPixelClock has no place for them.
TEST(DisplayPixelClock, SetClockIsReadBack) {
    DWORD clock = 0;
    EXPECT_GT(GetDisplayPixelClock(&clock), 0);
    EXPECT_NE(clock, 0u) << "the driver starts with the panel's clock";
    EXPECT_GT(SetDisplayPixelClock(DisplayPixelClockSetting{29500000, {1, 2, 3}}), 0);
    EXPECT_GT(GetDisplayPixelClock(&clock), 0);
    EXPECT_EQ(clock, 29500000u);
}

TEST(DisplayPixelClock, ReadIntoNothingIsRefusedNotWritten) {
    EXPECT_LT(GetDisplayPixelClock(nullptr), 0);
}

// Each query passes another escape's number as its input, so a number is probed without running
// that escape. The answer is 1 for 100013 and 100014, and 0 for the next number up, 100015.
TEST(DisplayPixelClock, DriverAnswersOnlyItsOwnEscapesAndOnlyOnDisplayDCs) {
    HDC screen = GetDC(nullptr);
    const struct {
        DWORD escape;
        int supported;
    } cases[] = {{QUERYESCSUPPORT, 1}, {100013, 1}, {100014, 1}, {100015, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ExtEscape(screen, QUERYESCSUPPORT, sizeof c.escape, reinterpret_cast<LPCSTR>(&c.escape), 0,
                            nullptr),
                  c.supported)
            << c.escape;
    DWORD escape = 100013;
    // The pointer is valid and only the length is 0, so a negative result shows that the declared
    // size decides what may be read.
    EXPECT_LT(ExtEscape(screen, QUERYESCSUPPORT, 0, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0)
        << "an input declared empty is not read";
    EXPECT_EQ(ExtEscape(screen, 4242, 0, nullptr, 0, nullptr), 0);
    // The memory DC is compatible with the screen, yet it gets 0 for the same escape number the
    // screen DC answered with 1.
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(
        ExtEscape(memory, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
