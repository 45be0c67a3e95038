/*
 * Converts between a header with its payload and the bytes of one packet, keeping no state between
 * calls. Building and parsing share the checksum and the CRC, so a change of layout must be made
 * in both. Sequence, acknowledgement and channel are masked to their bit widths when built, not
 * refused. Parsing copies nothing: the payload pointer lasts only as long as the caller's bytes.
 */
#include "BcspPacket.h"

#include <algorithm>

#include "BcspCrc.h"

namespace {

// The four header bytes add up to 0xFF modulo 256: 40 41 00 sums to 0x81 and gives 7E.
uint8_t HeaderChecksum(const uint8_t* h) {
    return static_cast<uint8_t>(~(h[0] + h[1] + h[2]));
}

} // namespace

bool BuildBcspPacket(BcspHeader header, const uint8_t* payload, size_t size, std::vector<uint8_t>* out) {
    if (size > kBcspMaxPayload)
        return false;
    header.length = static_cast<uint16_t>(size);
    uint8_t h[kBcspHeaderBytes];
    h[0] = static_cast<uint8_t>((header.seq & 7) | ((header.ack & 7) << 3) | (header.crc ? 0x40 : 0) |
                                (header.reliable ? 0x80 : 0));
    // The length is split: 0x123 puts 3 in the upper half of this byte and 0x12 in the next.
    h[1] = static_cast<uint8_t>((header.channel & 0x0F) | ((size & 0x0F) << 4));
    h[2] = static_cast<uint8_t>(size >> 4);
    h[3] = HeaderChecksum(h);
    // Sized at once: the optimiser's bounds check misreads a vector grown from a small one.
    size_t crcBytes = header.crc ? 2 : 0;
    out->assign(kBcspHeaderBytes + size + crcBytes, 0);
    std::copy(h, h + kBcspHeaderBytes, out->begin());
    if (size)
        std::copy(payload, payload + size, out->begin() + kBcspHeaderBytes);
    if (header.crc) {
        // Covers the header with its checksum, so both copies must be done first.
        uint16_t crc = BcspCrc(out->data(), kBcspHeaderBytes + size);
        (*out)[kBcspHeaderBytes + size] = static_cast<uint8_t>(crc >> 8);
        (*out)[kBcspHeaderBytes + size + 1] = static_cast<uint8_t>(crc);
    }
    return true;
}

DWORD ParseBcspPacket(const uint8_t* bytes, size_t count, BcspHeader* header, const uint8_t** payload) {
    if (count < kBcspHeaderBytes || HeaderChecksum(bytes) != bytes[3])
        return ERROR_INVALID_DATA;
    BcspHeader h;
    h.seq = bytes[0] & 7;
    h.ack = (bytes[0] >> 3) & 7;
    h.crc = (bytes[0] & 0x40) != 0;
    h.reliable = (bytes[0] & 0x80) != 0;
    h.channel = bytes[1] & 0x0F;
    h.length = static_cast<uint16_t>((bytes[1] >> 4) | (bytes[2] << 4));
    size_t whole = kBcspHeaderBytes + h.length + (h.crc ? 2 : 0);
    // Must precede the CRC check, which reads up to the last byte counted in whole.
    if (count < whole)
        return ERROR_INVALID_DATA;
    if (h.crc && h.length > 0) {
        size_t end = kBcspHeaderBytes + h.length;
        uint16_t crc = BcspCrc(bytes, end);
        if (bytes[end] != static_cast<uint8_t>(crc >> 8) || bytes[end + 1] != static_cast<uint8_t>(crc))
            return ERROR_INVALID_DATA;
    }
    *header = h;
    *payload = bytes + kBcspHeaderBytes;
    return ERROR_SUCCESS;
}
