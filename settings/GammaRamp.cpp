/*
 * Computes one gamma curve and writes it to all three colour tables.
 */
#include "GammaRamp.h"

#include <algorithm>
#include <cmath>

GammaRamp BuildGammaRamp(double gamma) {
    GammaRamp ramp{};
    for (int i = 0; i < kGammaRampEntries; ++i) {
        // Gamma 0.5 turns entry 64 into 128. The clamp also catches the infinity that a negative
        // gamma gives at entry 0.
        const double v = std::clamp(255.0 * std::pow(i / 255.0, gamma) + 0.5, 0.0, 255.0);
        const auto entry = static_cast<uint16_t>(v);
        for (int table = 0; table < 3; ++table)
            ramp[table * kGammaRampEntries + i] = entry;
    }
    return ramp;
}

int GammaToStored(double gamma) {
    return static_cast<int>(std::lround(gamma * 100.0));
}
