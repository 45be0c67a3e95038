// The A2DP sampling frequency the unit keeps of those both sides support (bits of the SBC codec's
// first byte): the one "SamplesPerSec" names when it is supported, else the first of 44.1, 48, 32
// and 16 kHz. 0 when none is supported.
#pragma once

#include <cstdint>

constexpr uint8_t kSbc16k = 0x80;
constexpr uint8_t kSbc32k = 0x40;
constexpr uint8_t kSbc44k = 0x20;
constexpr uint8_t kSbc48k = 0x10;

uint8_t ChooseSbcFrequency(uint8_t supported, uint32_t samplesPerSec);
