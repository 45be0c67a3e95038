// The standard CRC-32 (reflected 0xEDB88320) of the simulators' update checks, apart from the shell's.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::sim {

inline uint32_t SimCrc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

} // namespace velmora::sim
