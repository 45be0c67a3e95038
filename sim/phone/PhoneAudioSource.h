// A phone's outgoing audio: sample bytes (the test pattern, or a file's samples over and over) sent in
// chunks of changing sizes, paced by the phone's own clock, which may run fast or slow. Pure: the time
// is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace velmora::sim {

class PhoneAudioSource {
public:
    // samples empty: the pattern. speed 1.01 is a clock 1 % fast.
    PhoneAudioSource(std::vector<uint8_t> samples, uint32_t bytesPerSecond, uint16_t channels, double speed,
                     std::vector<size_t> chunkSizes, uint64_t startMs);

    // The chunks due by nowMs, in order.
    std::vector<std::vector<uint8_t>> Due(uint64_t nowMs);
    uint64_t Sent() const { return m_sent; }

    // A2DP music comes in chunks from a few bytes to over 8192; SCO speech in small packets.
    static std::vector<size_t> MusicChunks() { return {4, 441, 1764, 8820, 17, 3000, 9000, 512}; }
    static std::vector<size_t> SpeechChunks() { return {120}; }

private:
    std::vector<uint8_t> Take(size_t size);

    std::vector<uint8_t> m_samples;
    size_t m_offset = 0;
    uint64_t m_frame = 0; // of the pattern
    uint16_t m_channels;
    std::deque<uint8_t> m_pending;
    double m_bytesPerMs;
    std::vector<size_t> m_chunks;
    size_t m_nextChunk = 0;
    uint64_t m_startMs;
    uint64_t m_sent = 0;
};

} // namespace velmora::sim
