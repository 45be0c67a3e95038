// The CRC of a BCSP packet: CRC-16-CCITT run bit-reflected (0x8408), starting at 0xFFFF, no final XOR,
// over header and payload; the result is bit-reversed, as the chip expects it on the wire.
#pragma once

#include <cstddef>
#include <cstdint>

uint16_t BcspCrc(const uint8_t* data, size_t size);
