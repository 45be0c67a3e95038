/*
 * Computes a CRC-32 a byte at a time with a table built at compile time.
 */
#include "Crc32.h"

#include <array>

namespace {

constexpr DWORD kPolynomial = 0xEDB88320;

constexpr std::array<DWORD, 256> MakeTable() {
    std::array<DWORD, 256> table{};
    for (DWORD i = 0; i < 256; ++i) {
        DWORD c = i;
        // Shifts eight times, applying the polynomial when a 1 drops out.
        for (int bit = 0; bit < 8; ++bit)
            c = c & 1 ? kPolynomial ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<DWORD, 256> kTable = MakeTable();

} // namespace

DWORD CalcCRC32(DWORD crc, const void* data, size_t length) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // Undoes the previous call's final inversion, which makes chaining work.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
