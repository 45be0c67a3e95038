/*
 * Turns a packet's fields into the bytes between two frame marks and back, and wraps such bytes
 * for the line. Going out, Bytes writes header, payload and CRC, and ChipSlipFrame then escapes
 * the result. Coming in, Parse expects bytes already unescaped and checks them before it fills the
 * payload. Both directions share Checksum and ChipCrc, so a change to either one alters what is
 * sent and what is accepted together.
 */
#include "sim/chip/ChipPacket.h"

#include <algorithm>

namespace velmora::sim {

// The header's extern declaration gives these external linkage; a const at namespace scope would
// otherwise be private to this file.
const std::vector<uint8_t> kChipSync{0xDA, 0xDC, 0xED, 0xED};
const std::vector<uint8_t> kChipSyncResp{0xAC, 0xAF, 0xEF, 0xEE};
const std::vector<uint8_t> kChipConf{0xAD, 0xEF, 0xAC, 0xED};
const std::vector<uint8_t> kChipConfResp{0xDE, 0xAD, 0xD0, 0xD0};

namespace {

// The inverted low byte of the sum, so that the four header bytes add up to 0xFF modulo 256. For
// 40 41 00 the sum is 0x81 and the checksum 0x7E.
uint8_t Checksum(const uint8_t* header) {
    return static_cast<uint8_t>(~(header[0] + header[1] + header[2]));
}

// The bits of a byte in the other order.
uint8_t Mirror(uint8_t b) {
    // Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, 0x40, 0x80.
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

} // namespace

// The reflected CRC-16-CCITT, bit-reversed, is the plain one (polynomial 0x1021, most significant bit
// first) over the bytes with their bits mirrored: computed that way, it comes out ready to send.
uint16_t ChipCrc(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint16_t>(Mirror(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

std::vector<uint8_t> ChipPacket::Bytes() const {
    // The length field holds 12 bits. The same masked value sizes the buffer and bounds the copy,
    // so the header and the bytes after it agree.
    const size_t length = payload.size() & 0xFFF;
    // Sized at once: the optimiser's bounds check misreads a vector grown from a small one.
    std::vector<uint8_t> out(4 + length + (withCrc ? 2 : 0));
    out[0] = static_cast<uint8_t>((seq & 7) | (ack & 7) << 3 | (withCrc ? 0x40 : 0) | (reliable ? 0x80 : 0));
    // Length 20 (0x014) on channel 2 gives 0x42 here and 0x01 in the next byte.
    out[1] = static_cast<uint8_t>((channel & 0x0F) | (length & 0x0F) << 4);
    out[2] = static_cast<uint8_t>(length >> 4);
    out[3] = Checksum(out.data());
    std::copy(payload.begin(), payload.begin() + static_cast<long>(length), out.begin() + 4);
    if (withCrc) {
        const uint16_t crc = ChipCrc(out.data(), 4 + length);
        out[4 + length] = static_cast<uint8_t>(crc >> 8);
        out[5 + length] = static_cast<uint8_t>(crc);
    }
    return out;
}

bool ChipPacket::Parse(const std::vector<uint8_t>& bytes, ChipPacket* p, std::string* why) {
    if (bytes.size() < 4) {
        *why = "short";
        return false;
    }
    // Checked before the length is read, since the length comes from these header bytes.
    if (Checksum(bytes.data()) != bytes[3]) {
        *why = "bad header";
        return false;
    }
    const size_t length = static_cast<size_t>(bytes[1] >> 4) | static_cast<size_t>(bytes[2]) << 4;
    // Set before the remaining checks, so a failed Parse can leave withCrc changed and the other
    // fields as they were.
    p->withCrc = bytes[0] & 0x40;
    if (bytes.size() < 4 + length + (p->withCrc ? 2 : 0)) {
        *why = "short";
        return false;
    }
    if (p->withCrc && length > 0) {
        const uint16_t crc = ChipCrc(bytes.data(), 4 + length);
        if (bytes[4 + length] != (crc >> 8) || bytes[5 + length] != (crc & 0xFF)) {
            *why = "bad crc";
            return false;
        }
    }
    p->seq = bytes[0] & 7;
    p->ack = (bytes[0] >> 3) & 7;
    p->reliable = bytes[0] & 0x80;
    p->channel = bytes[1] & 0x0F;
    p->payload.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(length));
    return true;
}

std::string ChipPacket::Describe() const {
    std::string text = std::string(reliable ? "rel" : "unrel") + " seq " + std::to_string(seq) + " ack " +
                       std::to_string(ack) + " ch " + std::to_string(channel) + " len " +
                       std::to_string(payload.size());
    if (channel == 1 && !reliable) {
        text += payload == kChipSync       ? " SYNC"
                : payload == kChipSyncResp ? " SYNC_RESP"
                : payload == kChipConf     ? " CONF"
                : payload == kChipConfResp ? " CONF_RESP"
                                           : " ?";
    }
    return text;
}

std::vector<uint8_t> ChipSlipFrame(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{0xC0};
    for (uint8_t b : bytes) {
        if (b == 0xC0) {
            out.push_back(0xDB);
            out.push_back(0xDC);
        } else if (b == 0xDB) {
            out.push_back(0xDB);
            out.push_back(0xDD);
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0xC0);
    return out;
}

} // namespace velmora::sim
