// The simulated iPod's own view of the accessory-protocol frames (apart from the shell's codec, so it
// checks the shell from outside): one decoded frame and the encoder of the iPod's answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct IpodWireFrame {
    uint8_t lingo = 0;
    uint16_t command = 0;
    bool hasTransaction = false;
    uint16_t transaction = 0;
    std::vector<uint8_t> params;
    // What was wrong with the bytes ("bad sum", "short body"); empty for a good frame.
    std::string fault;

    // FF 55, the length, lingo, command (two bytes for lingo 4), the id when given, params and the sum.
    std::vector<uint8_t> Encode() const;
    // "0x04 0x0012 #5 00 01 02" as `ipod records` prints it.
    std::string Describe() const;
};

} // namespace velmora::sim
