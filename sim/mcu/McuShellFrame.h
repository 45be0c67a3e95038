// One frame the shell sent the MCU, as the simulated MCU decoded it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct McuShellFrame {
    enum class Kind { Command, Handshake, CanBus, Firmware, Junk };

    Kind kind = Kind::Junk;
    uint8_t id = 0;    // command id, CAN message type, firmware packet index
    uint8_t value = 0; // command value, handshake value, CAN data length, firmware byte count
    bool sumOk = false;
    std::vector<uint8_t> bytes; // the whole frame as it came

    // "command id 2F value 14 sum ok", then the frame's bytes.
    std::string Describe() const;
};

} // namespace velmora::sim
