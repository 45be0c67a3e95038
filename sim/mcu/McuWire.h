// The MCU's side of the wire: the frames it sends, built here and not taken from the shell's code.
// Every frame starts with 0xF8 and its kind; sums are the low 8 bits of a byte sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::sim {

class McuWire {
public:
    static constexpr uint8_t kStart = 0xF8;
    static constexpr uint8_t kItem = 0x70;
    static constexpr uint8_t kFullState = 0x71;
    static constexpr uint8_t kCanBus = 0x7D;
    static constexpr size_t kFullStateItems = 180;
    static constexpr uint8_t kKeyItem = 182;
    static constexpr uint8_t kKeyReleased = 50;

    // F8 71, items 0..179, their sum.
    static std::vector<uint8_t> FullState(const uint8_t* items);
    // F8 70 id value, sum of id and value.
    static std::vector<uint8_t> Item(uint8_t id, uint8_t value);
    // F8 70 id body, the sum of id and body: the long items 0x94-0x99 (body 2, 16, 10, 2 or 12 bytes).
    static std::vector<uint8_t> LongItem(uint8_t id, const std::vector<uint8_t>& body);
    // F8 kind n payload, then a byte the shell does not check (the sum, for anyone who looks).
    static std::vector<uint8_t> Payload(uint8_t kind, const std::vector<uint8_t>& payload);
    // A CAN-box message: 2E type n data, then NOT of the sum of type, n and data.
    static std::vector<uint8_t> CanBoxMessage(uint8_t type, const std::vector<uint8_t>& data);
    // Items with a frame of their own layout, which one value cannot fill.
    static bool IsLongItem(uint8_t id);
    static uint8_t Sum(const uint8_t* p, size_t n);
};

} // namespace velmora::sim
