// The simulated chip's SLIP reader: bytes off its line in, the unescaped bytes of each frame out. Bytes
// outside frames are dropped; a bad escape drops the frame; a frame never grows past kMaxFrame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::sim {

class ChipSlipReader {
public:
    static constexpr size_t kMaxFrame = 4096;

    // The frames completed by these bytes, in order.
    std::vector<std::vector<uint8_t>> Feed(const uint8_t* data, size_t size);
    void Reset();

private:
    enum class State { Outside, Inside, Escape, Dropping };
    State m_state = State::Outside;
    std::vector<uint8_t> m_frame;
};

} // namespace velmora::sim
