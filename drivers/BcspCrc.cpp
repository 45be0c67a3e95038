/*
 * Computes the checksum a byte at a time from a 256-entry table built at compile time, then
 * mirrors the 16 bits.
 */
#include "BcspCrc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t v = static_cast<uint16_t>(i);
        // Eight shifts work out in advance what one byte value does to the CRC.
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? static_cast<uint16_t>((v >> 1) ^ 0x8408) : static_cast<uint16_t>(v >> 1);
        table[i] = v;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

uint16_t Reverse16(uint16_t v) {
    uint16_t r = 0;
    // Moves bits out at the low end and in at the low end, so 0x0001 becomes 0x8000.
    for (int i = 0; i < 16; ++i, v >>= 1)
        r = static_cast<uint16_t>((r << 1) | (v & 1));
    return r;
}

} // namespace

uint16_t BcspCrc(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return Reverse16(crc);
}
