// SLIP framing of BCSP packets: 0xC0, the packet with 0xC0 sent as DB DC and 0xDB as DB DD, 0xC0.
#pragma once

#include <cstddef>
#include <cstdint>

// The link's frames are built in and read into buffers of this size.
constexpr size_t kBcspFrameBytes = 4096;

// Writes the frame of a packet into frame; its size, or 0 (frame's contents undefined) when it would
// not fit capacity bytes.
size_t SlipEncodeBcsp(const uint8_t* packet, size_t size, uint8_t* frame, size_t capacity);
