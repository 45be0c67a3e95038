// One BCSP packet before SLIP framing: a 4-byte header (sequence, acknowledgement, CRC and reliable
// bits, channel, 12-bit length, header checksum), the payload and, when the CRC bit is set, the CRC
// most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows.h"

struct BcspHeader {
    uint8_t seq = 0;
    uint8_t ack = 0;
    bool crc = true;
    bool reliable = false;
    uint8_t channel = 0;
    uint16_t length = 0;
};

constexpr size_t kBcspHeaderBytes = 4;
constexpr size_t kBcspMaxPayload = 0xFFF;

// The header's length is taken from size. False (out untouched) when the payload is longer than the
// 12-bit length can say.
bool BuildBcspPacket(BcspHeader header, const uint8_t* payload, size_t size, std::vector<uint8_t>* out);

// ERROR_SUCCESS with the header and where the payload starts, or ERROR_INVALID_DATA for a packet too
// short for its header or length, a wrong header checksum or a wrong CRC. Bytes past the packet are
// ignored; the CRC of an empty payload is not checked.
DWORD ParseBcspPacket(const uint8_t* bytes, size_t count, BcspHeader* header, const uint8_t** payload);
