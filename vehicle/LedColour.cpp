/*
 * Converts between RGB bytes and HSV and reads one rising ramp forwards, backwards or as a breath;
 * it keeps no changing state, so both LED threads can call it.
 */
#include "LedColour.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr BYTE kFadeIn[kLedRampSteps] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   11,  13,  15,
                                         17,  19,  22,  26,  28,  29,  31,  34,  37,  40,  46,  52,  56,
                                         60,  64,  68,  72,  75,  79,  85,  90,  95,  100, 105, 109, 114,
                                         119, 125, 128, 136, 141, 148, 154, 160, 167, 172, 176, 185, 191,
                                         198, 203, 207, 214, 225, 233, 237, 241, 246, 250, 254, 255};
// 64 rising steps, 33 held and 63 falling make the 160 of kLedBreathSteps; a change here must keep
// that sum.
constexpr int kBreathHold = 33;

BYTE ToByte(float c) {
    return static_cast<BYTE>(std::clamp(std::floor(c * 255.0f + 0.5f), 0.0f, 255.0f));
}

} // namespace

LedHsv RgbToHsv(const LedRgb& c) {
    const float r = c.r, g = c.g, b = c.b;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    LedHsv hsv;
    hsv.v = std::clamp(mx / 255.0f, 0.0f, 1.0f);
    hsv.s = mx == 0 ? 0.0f : std::clamp(1.0f - mn / mx, 0.0f, 1.0f);
    // Grey has no hue and gets 0, which also avoids dividing by mx - mn = 0. For (255, 0, 128) the
    // red branch gives -30.1, and adding 360 makes it 329.9.
    float h = 0;
    if (mx == mn)
        h = 0;
    else if (mx == r)
        h = 60.0f * (g - b) / (mx - mn) + (g < b ? 360.0f : 0.0f);
    else if (mx == g)
        h = 60.0f * (b - r) / (mx - mn) + 120.0f;
    else
        h = 60.0f * (r - g) / (mx - mn) + 240.0f;
    hsv.h = std::clamp(h, 0.0f, 360.0f);
    return hsv;
}

LedRgb HsvToRgb(const LedHsv& hsv) {
    const float k = hsv.h / 60.0f;
    const int i = static_cast<int>(std::floor(k));
    const float f = k - static_cast<float>(i);
    // Hue 360 gives i = 6 and sector 0; the added 6 brings a negative remainder back into 0..5, so
    // hue -30 lands in sector 5.
    const int sector = ((i % 6) + 6) % 6;
    const float v = hsv.v, p = v * (1 - hsv.s), q = v * (1 - f * hsv.s), t = v * (1 - (1 - f) * hsv.s);
    const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return {ToByte(rgb[sector][0]), ToByte(rgb[sector][1]), ToByte(rgb[sector][2])};
}

BYTE LedFadeIn(int step) {
    return kFadeIn[std::clamp(step, 0, kLedRampSteps - 1)];
}

BYTE LedFadeOut(int step) {
    return kFadeIn[kLedRampSteps - 1 - std::clamp(step, 0, kLedRampSteps - 1)];
}

// The fade-in ramp, 33 steps at full, then the fade-out ramp without its first value.
BYTE LedBreath(int step) {
    if (step < kLedRampSteps)
        return LedFadeIn(step);
    if (step < kLedRampSteps + kBreathHold)
        return 255;
    // Step 97 reads LedFadeOut(1), as the hold has already shown its first value 255; step 159
    // reads LedFadeOut(63), which is 0.
    return LedFadeOut(step - kLedRampSteps - kBreathHold + 1);
}
