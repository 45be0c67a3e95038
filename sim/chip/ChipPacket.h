// The simulated chip's own view of a BCSP packet: 4-byte header (sequence, acknowledgement, CRC and
// reliable bits; channel and 12-bit length; header checksum), payload, and the CRC-16-CCITT of header and
// payload, bit-reversed, sent most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct ChipPacket {
    uint8_t seq = 0;
    uint8_t ack = 0;
    bool reliable = false;
    bool withCrc = true;
    uint8_t channel = 0;
    std::vector<uint8_t> payload;

    // Header, payload and (when withCrc) the CRC: the bytes between the frame's two 0xC0.
    std::vector<uint8_t> Bytes() const;
    // The packet of a frame's bytes; false with *why for a short packet, a wrong header checksum, a length
    // the bytes do not hold or a CRC that does not match (an empty payload's CRC is not checked).
    static bool Parse(const std::vector<uint8_t>& bytes, ChipPacket* packet, std::string* why);
    // "rel seq 1 ack 2 ch 2 len 20" and the link-establishment message's name on channel 1.
    std::string Describe() const;
};

uint16_t ChipCrc(const uint8_t* data, size_t size);
// 0xC0 ... 0xC0 with 0xC0 as DB DC and 0xDB as DB DD.
std::vector<uint8_t> ChipSlipFrame(const std::vector<uint8_t>& bytes);

// The link-establishment payloads on channel 1.
extern const std::vector<uint8_t> kChipSync, kChipSyncResp, kChipConf, kChipConfResp;

} // namespace velmora::sim
