// The screen size the whole user interface is laid out with, and its scale against the 800 x 480
// design grid. Taken once from GetSystemMetrics, on first use, and fixed for the life of the process.
#pragma once

#include "GlobalValue.h"

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    float scaleX = 0.0f; // width / 800
    float scaleY = 0.0f; // height / 480

    static ScreenMetrics For(int nWidth, int nHeight);
    // The screen's metrics. The platform knows the screen size once the program's start-up has
    // read its options, so the first use should come from WinMain or later.
    static const ScreenMetrics& Get();
};

inline constexpr GlobalValue<ScreenMetrics, int, &ScreenMetrics::width> ScreenWidth{};
inline constexpr GlobalValue<ScreenMetrics, int, &ScreenMetrics::height> ScreenHeight{};
inline constexpr GlobalValue<ScreenMetrics, float, &ScreenMetrics::scaleX> ScreenScaleX{};
inline constexpr GlobalValue<ScreenMetrics, float, &ScreenMetrics::scaleY> ScreenScaleY{};
