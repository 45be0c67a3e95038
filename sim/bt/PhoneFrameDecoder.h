// Cuts the phone socket's byte stream into frames. Bytes that are no frame (a lost start, an unknown
// kind, a length over the limit, a bad check) are skipped one at a time until a good frame begins, so
// one damaged frame costs only itself. What is kept never exceeds one frame of the largest size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/bt/PhoneFrame.h"

namespace velmora::sim {

class PhoneFrameDecoder {
public:
    using Sink = std::function<void(const PhoneFrame&)>;

    void Feed(const uint8_t* data, size_t size, const Sink& sink);

    size_t Pending() const { return m_buffer.size() - m_start; }
    // Bytes thrown away since construction.
    size_t Skipped() const { return m_skipped; }

private:
    // One frame out of the buffer, or false when more bytes are needed.
    bool Next(const Sink& sink);
    void Skip(size_t n);
    void Compact();

    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    size_t m_skipped = 0;
};

} // namespace velmora::sim
