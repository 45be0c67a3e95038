// A RIFF WAVE file of mono 16-bit PCM samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WavFile {
public:
    static constexpr size_t kHeaderSize = 44;

    static std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples, int sampleRate);
    static bool Write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
};
