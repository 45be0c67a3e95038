// Reads the frames the shell sends the MCU out of the bursts that come off the line: commands
// F8 50 id value sum, the handshake F8 51 01 52, CAN pass-through F8 7D and firmware packets F8 5F.
// Bytes that start no frame are reported together as junk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/mcu/McuShellFrame.h"

namespace velmora::sim {

class McuShellDecoder {
public:
    static constexpr uint8_t kCommand = 0x50;
    static constexpr uint8_t kHandshake = 0x51;
    static constexpr uint8_t kFirmware = 0x5F;
    static constexpr uint8_t kCanBus = 0x7D;

    // The frames this burst completes, in order; an incomplete frame waits for the next burst.
    std::vector<McuShellFrame> Feed(const uint8_t* data, size_t size);
    size_t Pending() const { return m_pending.size(); }

private:
    // 0 while more bytes are needed, SIZE_MAX when p does not start a frame.
    static size_t FrameLength(const uint8_t* p, size_t available);
    static McuShellFrame Decode(const uint8_t* p, size_t length);
    void FlushJunk(std::vector<McuShellFrame>* out);

    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_junk;
};

} // namespace velmora::sim
