// The display's gamma ramp: three identical tables (red, green, blue) of 256 16-bit entries 0..255, the
// input of the display driver's escape 100040.
#pragma once

#include <array>
#include <cstdint>

constexpr int kGammaRampEntries = 256;
constexpr int kGammaRampBytes = kGammaRampEntries * 3 * 2;
constexpr int kDisplayEscapeGammaRamp = 100040;

using GammaRamp = std::array<uint16_t, kGammaRampEntries * 3>;

// Entry i = 255 * (i / 255)^gamma + 0.5, held to 0..255 and truncated: gamma 1 gives the identity.
GammaRamp BuildGammaRamp(double gamma);

// The stored form of a gamma, gamma x 100 rounded to the nearest whole (a truncation lost one now
// and then: 0.58 x 100 is 57.99...).
int GammaToStored(double gamma);
