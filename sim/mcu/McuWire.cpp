/*
 * Builds the MCU's outgoing frames as byte vectors, each sized for its header, its data and one
 * closing check byte. The builders share Sum and differ in which bytes it covers: the start and
 * kind bytes stay outside it, and the CAN-box message inverts the result.
 */
#include "sim/mcu/McuWire.h"

#include <algorithm>

namespace velmora::sim {

std::vector<uint8_t> McuWire::FullState(const uint8_t* items) {
    // Sized at once: g++ 12 at -O2 takes a grown brace-initialised vector for an overflow.
    std::vector<uint8_t> f(2 + kFullStateItems + 1);
    f[0] = kStart;
    f[1] = kFullState;
    std::copy(items, items + kFullStateItems, f.begin() + 2);
    f.back() = Sum(items, kFullStateItems);
    return f;
}

std::vector<uint8_t> McuWire::Item(uint8_t id, uint8_t value) {
    // The addition is done in int and cut to its low byte: id 200 with value 100 gives 300, sent
    // as 44.
    return {kStart, kItem, id, value, static_cast<uint8_t>(id + value)};
}

std::vector<uint8_t> McuWire::LongItem(uint8_t id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f(3 + body.size() + 1);
    f[0] = kStart;
    f[1] = kItem;
    f[2] = id;
    std::copy(body.begin(), body.end(), f.begin() + 3);
    // The 3 bytes left out are start, kind and the sum itself; a 2-byte body makes a 6-byte frame
    // whose sum covers id and body.
    f.back() = Sum(f.data() + 2, f.size() - 3);
    return f;
}

std::vector<uint8_t> McuWire::Payload(uint8_t kind, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(3 + payload.size() + 1);
    f[0] = kStart;
    f[1] = kind;
    // The length has one byte, so a payload may hold at most 255 bytes.
    f[2] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), f.begin() + 3);
    f.back() = Sum(f.data() + 2, f.size() - 3);
    return f;
}

std::vector<uint8_t> McuWire::CanBoxMessage(uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> m(4 + data.size());
    m[0] = 0x2E;
    m[1] = type;
    m[2] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), m.begin() + 3);
    // Leaves out the leading 0x2E and the check byte: type 0x20 with data 01 02 sums to 0x25 and
    // sends 0xDA.
    m.back() = static_cast<uint8_t>(~Sum(m.data() + 1, m.size() - 2));
    return m;
}

bool McuWire::IsLongItem(uint8_t id) {
    // 0x97 lies between the ranges and counts as an ordinary item.
    return (id >= 0x8F && id <= 0x96) || id == 0x98 || id == 0x99;
}

uint8_t McuWire::Sum(const uint8_t* p, size_t n) {
    unsigned s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    return static_cast<uint8_t>(s);
}

} // namespace velmora::sim
