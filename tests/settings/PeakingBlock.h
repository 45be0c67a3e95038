// The 30-byte peaking block the AK7738 takes for one equaliser band, computed on its own from the filter
// formula at 48 kHz: five coefficients, each as a high and a low 24-bit word, high byte first.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> PeakingBlock(double f, double g, double q) {
    const double w = 6.2831852 * f / 48000, s = std::sin(w), c = std::cos(w);
    const double alpha = s / (2 * q), A = std::pow(10.0, g * 0.025), a0 = 1 + alpha / A;
    const double k[5] = {(1 - alpha * A) / a0, -2 * c / a0, -(1 - alpha / A) / a0, 2 * c / a0,
                         (1 + alpha * A) / a0};
    std::vector<uint8_t> out;
    for (double v : k) {
        double y = std::clamp(v * 16384, -32768.0, 32767.99998474);
        if (y < 0)
            y += 65536;
        y = std::clamp(y, 0.0, 65535.0);
        const double whole = std::floor(y);
        const uint32_t high = static_cast<uint32_t>(whole) * 256;
        const uint32_t low = static_cast<uint32_t>(std::clamp((y - whole) * 8388608 + 0.5, 0.0, 8388607.0));
        for (uint32_t word : {high, low})
            for (int shift : {16, 8, 0})
                out.push_back(static_cast<uint8_t>(word >> shift));
    }
    return out;
}

// The band centres, 32 Hz first.
inline const double kPeakingCentres[10] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
