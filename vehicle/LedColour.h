// The strip's colour both ways: RGB bytes and HSV (hue 0..360 degrees, saturation and value 0..1), and
// the brightness ramps its fades and breathing step through.
#pragma once

#include "windows.h"

struct LedRgb {
    BYTE r = 0, g = 0, b = 0;
    bool operator==(const LedRgb&) const = default;
};

struct LedHsv {
    float h = 0, s = 0, v = 0;
};

LedHsv RgbToHsv(const LedRgb& rgb);
// Hue 360 gives the colour of hue 0; components are rounded half up.
LedRgb HsvToRgb(const LedHsv& hsv);

constexpr int kLedRampSteps = 64;
constexpr int kLedBreathSteps = 160;
// Brightness factors × 255: the fade-in ramp, the fade-out ramp (its reverse) and the breathing curve.
BYTE LedFadeIn(int step);
BYTE LedFadeOut(int step);
BYTE LedBreath(int step);
