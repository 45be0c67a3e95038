// Takes typed values off the front of a fuzz input. Past its end every value reads as zero and every
// run of bytes as empty, so a target never has to check the length itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Left() const { return m_size - m_pos; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Little-endian.
    uint16_t Word() {
        uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    uint32_t Dword() {
        uint32_t low = Word();
        return low | (static_cast<uint32_t>(Word()) << 16);
    }
    // At most n bytes; fewer at the end.
    std::span<const uint8_t> Bytes(size_t n) {
        n = n < Left() ? n : Left();
        std::span<const uint8_t> run(m_data + m_pos, n);
        m_pos += n;
        return run;
    }
    std::span<const uint8_t> Rest() { return Bytes(Left()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
