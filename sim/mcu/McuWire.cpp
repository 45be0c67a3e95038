#include "sim/mcu/McuWire.h"

namespace velmora::sim {

std::vector<uint8_t> McuWire::FullState(const uint8_t* items) {
    std::vector<uint8_t> f{kStart, kFullState};
    f.insert(f.end(), items, items + kFullStateItems);
    f.push_back(Sum(items, kFullStateItems));
    return f;
}

std::vector<uint8_t> McuWire::Item(uint8_t id, uint8_t value) {
    return {kStart, kItem, id, value, static_cast<uint8_t>(id + value)};
}

std::vector<uint8_t> McuWire::Payload(uint8_t kind, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f{kStart, kind, static_cast<uint8_t>(payload.size())};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(Sum(f.data() + 2, f.size() - 2));
    return f;
}

bool McuWire::IsLongItem(uint8_t id) {
    return (id >= 0x8F && id <= 0x96) || id == 0x98 || id == 0x99;
}

uint8_t McuWire::Sum(const uint8_t* p, size_t n) {
    unsigned s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    return static_cast<uint8_t>(s);
}

} // namespace velmora::sim
