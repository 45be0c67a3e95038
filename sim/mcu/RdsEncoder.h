// Builds the RDS groups an air station sends, from the RDS standard's group layouts: 0A (0B) with
// the name's four segments, TP, TA, PTY and method-A AF pairs; 2A (2B) with the radio text ending in
// a carriage return; and 1A, 4A and 14A groups between them, at 11.4 groups a second.
#pragma once

#include <array>
#include <cstdint>

#include "sim/mcu/AirRds.h"

namespace velmora::sim {

class RdsEncoder {
public:
    using Blocks = std::array<uint16_t, 4>;
    using Answer = std::array<uint8_t, 10>; // the tuner's answer: blocks A-D and the error word

    // The number of the group on air at ms (11.4 a second from 0).
    static uint64_t GroupAt(uint64_t ms) { return ms * 114 / 10000; }
    // Group n of the station's endless cycle.
    static Blocks Group(const AirRds& rds, uint64_t n);
    // Group n as the tuner receives it: each block bad at the station's error rate, a bad block with
    // its two error bits set and its data scrambled.
    static Answer Received(const AirRds& rds, uint64_t n);
    static Answer Pack(const Blocks& blocks, uint16_t errors);

private:
    static uint16_t BlockB(const AirRds& rds, int type, int low5);
    static Blocks Basic(const AirRds& rds, uint64_t k);
    static Blocks Text(const AirRds& rds, uint64_t k);
    static Blocks Other(const AirRds& rds, uint64_t k);
};

} // namespace velmora::sim
