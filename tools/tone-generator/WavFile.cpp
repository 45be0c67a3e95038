/*
 * Lays out a WAVE file in memory, a 44-byte header and then the samples, and writes it out in one
 * piece. Bytes appends each field through the little-endian helpers, so the order of its calls is
 * the file's layout; Write adds only the disk.
 */
#include "WavFile.h"

#include <fstream>

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>* out, const char* tag) {
    out->insert(out->end(), tag, tag + 4);
}

} // namespace

std::vector<uint8_t> WavFile::Bytes(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + dataSize);
    PutTag(&out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 + dataSize - 8.
    Put32(&out, 36 + dataSize);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    Put32(&out, 16);
    Put16(&out, 1); // PCM
    Put16(&out, 1); // mono
    Put32(&out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 16000 samples of 2 bytes make 32000.
    Put32(&out, static_cast<uint32_t>(sampleRate) * 2);
    Put16(&out, 2);
    Put16(&out, 16);
    PutTag(&out, "data");
    Put32(&out, dataSize);
    for (int16_t sample : samples)
        Put16(&out, static_cast<uint16_t>(sample));
    return out;
}

bool WavFile::Write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> bytes = Bytes(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write do nothing and leaves the stream failed, so the result is
    // false for either.
    return static_cast<bool>(file);
}
