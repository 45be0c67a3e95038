// Frames as the MCU sends them, built independently of the parser under test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace mcu_test {

using Bytes = std::vector<uint8_t>;

inline uint8_t SumOf(const Bytes& b, size_t from, size_t to) {
    unsigned s = 0;
    for (size_t i = from; i < to; ++i)
        s += b[i];
    return static_cast<uint8_t>(s);
}

// The head bytes, then the body. Sized at once: g++ 12 at -O2 takes an insert into a brace-initialised
// vector for an overflow.
inline Bytes Joined(std::initializer_list<uint8_t> head, const Bytes& body) {
    Bytes f(head.size() + body.size());
    std::copy(head.begin(), head.end(), f.begin());
    std::copy(body.begin(), body.end(), f.begin() + static_cast<std::ptrdiff_t>(head.size()));
    return f;
}

// F8 70 id body..., then the sum of id and body unless the item carries no check byte.
inline Bytes ItemFrame(uint8_t id, const Bytes& body, bool checked = true) {
    Bytes f = Joined({0xF8, 0x70, id}, body);
    f.push_back(checked ? SumOf(f, 2, f.size()) : 0xA5);
    return f;
}

inline Bytes OneItem(uint8_t id, uint8_t value) {
    return ItemFrame(id, {value});
}

inline Bytes FullState(const Bytes& items) {
    Bytes f = Joined({0xF8, 0x71}, items);
    f.push_back(SumOf(f, 2, f.size()));
    return f;
}

// F8 kind n payload..., then a byte nobody checks.
inline Bytes PayloadFrame(uint8_t kind, const Bytes& payload) {
    Bytes f = Joined({0xF8, kind, static_cast<uint8_t>(payload.size())}, payload);
    f.push_back(0x5A);
    return f;
}

inline Bytes UpdateAck(uint8_t answer) {
    return {0xF8, 0x7F, answer, 0x00};
}

inline Bytes Counting(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A CAN-box message: 2E type n data NOT(type + n + data).
inline Bytes CanBoxMessage(uint8_t type, const Bytes& data) {
    Bytes m = Joined({0x2E, type, static_cast<uint8_t>(data.size())}, data);
    m.push_back(static_cast<uint8_t>(~SumOf(m, 1, m.size())));
    return m;
}

} // namespace mcu_test
