/*
 * Releases audio at the pace of a clock, in chunks whose sizes repeat in a cycle. Due turns
 * elapsed time into a byte total and calls Take until the sent count has caught up. Take draws on
 * the given samples, repeated, or on a generated pattern when there are none.
 */
#include "sim/phone/PhoneAudioSource.h"

#include <algorithm>

#include "velmora/WaveDevices.h"

namespace velmora::sim {

PhoneAudioSource::PhoneAudioSource(std::vector<uint8_t> samples, uint32_t bytesPerSecond, uint16_t channels,
                                   double speed, std::vector<size_t> chunkSizes, uint64_t startMs)
    : m_samples(std::move(samples)), m_channels(channels ? channels : 1),
      m_bytesPerMs(bytesPerSecond * speed / 1000.0), m_chunks(std::move(chunkSizes)), m_startMs(startMs) {
    // Due indexes this list and takes a remainder by its length, so it must not be empty.
    if (m_chunks.empty())
        m_chunks.push_back(1024);
}

std::vector<uint8_t> PhoneAudioSource::Take(size_t size) {
    while (m_pending.size() < size) {
        if (m_samples.empty()) {
            uint8_t frames[4096];
            // Whole frames only, at two bytes a channel, so the next fill continues cleanly: six
            // channels use 4092 of the 4096 bytes.
            const size_t n = sizeof frames - sizeof frames % (2u * m_channels);
            WavePattern::Fill(frames, n, m_channels, &m_frame);
            m_pending.insert(m_pending.end(), frames, frames + n);
        } else {
            m_pending.insert(m_pending.end(), m_samples.begin() + static_cast<long>(m_offset),
                             m_samples.end());
            m_offset = 0;
        }
    }
    std::vector<uint8_t> out(m_pending.begin(), m_pending.begin() + static_cast<long>(size));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(size));
    return out;
}

std::vector<std::vector<uint8_t>> PhoneAudioSource::Due(uint64_t nowMs) {
    std::vector<std::vector<uint8_t>> out;
    if (nowMs < m_startMs)
        return out;
    // Measured from the start, so rounding doesn't add up over calls. At 176 bytes per ms, 10 ms
    // make 1760 bytes: one chunk of 1024 leaves, and the other 736 count towards a later call.
    const auto due = static_cast<uint64_t>(static_cast<double>(nowMs - m_startMs) * m_bytesPerMs);
    while (due >= m_sent + m_chunks[m_nextChunk]) {
        const size_t size = m_chunks[m_nextChunk];
        m_nextChunk = (m_nextChunk + 1) % m_chunks.size();
        out.push_back(Take(size));
        m_sent += size;
    }
    return out;
}

} // namespace velmora::sim
