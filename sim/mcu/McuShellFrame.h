// One frame the shell sent the MCU, as the simulated MCU decoded it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct McuShellFrame {
    enum class Kind { Command, Handshake, CanBus, CanAnswer, Firmware, Junk };

    Kind kind = Kind::Junk;
    uint8_t id = 0;          // command id, CAN message type, firmware packet index
    uint8_t value = 0;       // command value, handshake value, CAN data length or answer, firmware byte count
    bool sumOk = false;      // every check of the frame; for CAN the box message's and the frame's
    bool canCheckOk = false; // CAN: the box message's check, NOT of the sum of type, length and data
    bool canFrameSumOk = false; // CAN: the MCU frame's sum
    std::vector<uint8_t> bytes; // the whole frame as it came
    uint64_t timeMs = 0;        // when it came, on the simulator's clock

    // "command id 2F value 14 sum ok", "can type 90 data 41 02 check ok sum ok", "can answer FF sum ok",
    // then the frame's bytes.
    std::string Describe() const;
};

} // namespace velmora::sim
