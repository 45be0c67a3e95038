// The AK7738's peaking-filter coefficient block: five coefficients of a band filter, each as two
// 24-bit words, 30 bytes most significant first. Pure arithmetic, no I/O.
#pragma once

#include <array>
#include <cstdint>

namespace PeakingFilter {

using Block = std::array<uint8_t, 30>;

// The five coefficients k0..k4 for the centre frequency (Hz), gain (dB) and Q at the sample rate.
std::array<double, 5> Coefficients(double frequency, double gain, double q, double sampleRate);
// The same with Q fixed at 1.4142, as the chip's tone filters use it.
std::array<double, 5> FixedQCoefficients(double frequency, double gain, double sampleRate);
// Whether every coefficient is a number: an extreme gain or Q gives infinities and NaN, no filter.
bool AreFinite(const std::array<double, 5>& coefficients);
// One coefficient as its high and low 24-bit words.
void SplitCoefficient(double k, uint32_t* high, uint32_t* low);
Block MakeBlock(const std::array<double, 5>& coefficients);

} // namespace PeakingFilter
