/*
 * Works out a peaking filter's five coefficients and packs them into the 30-byte block. Both
 * coefficient functions share FromAlpha and differ only in where Q comes from; MakeBlock then
 * splits and stores each value. AreFinite has to be asked before MakeBlock, which does not check:
 * a NaN passes through the clamps into an integer conversion with no defined result.
 */
#include "PeakingFilter.h"

#include <algorithm>
#include <cmath>

namespace PeakingFilter {

namespace {

std::array<double, 5> FromAlpha(double alpha, double c, double gain) {
    // Gain / 40 as a power of ten; 0 dB gives 1, which makes numerator and denominator equal and
    // the filter flat.
    double a = std::pow(10.0, gain * 0.025);
    double a0 = 1.0 + alpha / a;
    // Order: b2, b1, -a2, -a1, b0, all divided by a0; the feedback terms carry their sign already
    // flipped.
    return {(1.0 - alpha * a) / a0, -2.0 * c / a0, -(1.0 - alpha / a) / a0, 2.0 * c / a0,
            (1.0 + alpha * a) / a0};
}

double Omega(double frequency, double sampleRate) {
    return 6.2831852 * frequency / sampleRate;
}

void Put24(uint8_t* out, uint32_t word) {
    out[0] = static_cast<uint8_t>(word >> 16);
    out[1] = static_cast<uint8_t>(word >> 8);
    out[2] = static_cast<uint8_t>(word);
}

} // namespace

std::array<double, 5> Coefficients(double frequency, double gain, double q, double sampleRate) {
    double w = Omega(frequency, sampleRate);
    return FromAlpha(std::sin(w) / (2.0 * q), std::cos(w), gain);
}

std::array<double, 5> FixedQCoefficients(double frequency, double gain, double sampleRate) {
    double w = Omega(frequency, sampleRate);
    // The factor is 1 / (2 * 1.4142).
    return FromAlpha(std::sin(w) * 0.3535567812190638, std::cos(w), gain);
}

bool AreFinite(const std::array<double, 5>& coefficients) {
    return std::all_of(coefficients.begin(), coefficients.end(), [](double k) { return std::isfinite(k); });
}

void SplitCoefficient(double k, uint32_t* high, uint32_t* low) {
    // Scaling by 2^14 limits k to -2 up to just under 2; negatives wrap to two's complement. For
    // example -0.5 gives -8192, then 57344, so high is 0xE00000 and low is 0.
    double y = std::clamp(k * 16384.0, -32768.0, 32767.99998474);
    if (y < 0)
        y += 65536.0;
    y = std::clamp(y, 0.0, 65535.0);
    double whole = std::floor(y);
    *high = static_cast<uint32_t>(whole) * 256u;
    *low = static_cast<uint32_t>(std::clamp((y - whole) * 8388608.0 + 0.5, 0.0, 8388607.0));
}

Block MakeBlock(const std::array<double, 5>& coefficients) {
    Block block = {};
    for (size_t i = 0; i < coefficients.size(); ++i) {
        uint32_t high = 0, low = 0;
        SplitCoefficient(coefficients[i], &high, &low);
        // Coefficient i fills bytes 6i to 6i + 5, high word first.
        Put24(&block[i * 6], high);
        Put24(&block[i * 6 + 3], low);
    }
    return block;
}

} // namespace PeakingFilter
