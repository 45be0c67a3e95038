// What the engine's WAV file sink wrote: its samples, and the tone they hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Samples of a 16-bit WAV file's data chunk (interleaved as they lie), empty when it is not one.
inline std::vector<int16_t> ReadWavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            size = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size() - at - 8));
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// The frequency of the tone in the left channel of 48 kHz stereo samples, from its rises through a
// band around zero (so that an encoder's quiet start and its noise do not count); 0 without a tone.
inline double ToneHz(const std::vector<int16_t>& stereo) {
    constexpr int kBand = 1000;
    long first = -1, last = -1, rises = 0;
    bool low = false;
    for (size_t i = 0; 2 * i < stereo.size(); ++i) {
        int s = stereo[2 * i];
        if (s < -kBand) {
            low = true;
        } else if (s > kBand && low) {
            low = false;
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++rises;
        }
    }
    return rises < 3 ? 0.0 : (rises - 1) * 48000.0 / static_cast<double>(last - first);
}
