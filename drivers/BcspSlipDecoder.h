// Cuts the bytes read from the chip's port into BCSP packets. Bytes outside a frame are ignored; a bad
// escape leaves the frame, and what was stored goes out at the next 0xC0; a frame never grows past the
// buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "BcspSlip.h"

class CBcspSlipDecoder {
public:
    using PacketFn = std::function<void(const uint8_t* packet, size_t size)>;

    explicit CBcspSlipDecoder(PacketFn onPacket) : m_onPacket(std::move(onPacket)) {}

    void Feed(const uint8_t* data, size_t size);

private:
    void Byte(uint8_t b);

    PacketFn m_onPacket;
    uint8_t m_buffer[kBcspFrameBytes];
    size_t m_count = 0;
    bool m_inFrame = false;
    bool m_escape = false;
};
