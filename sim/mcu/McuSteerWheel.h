// The simulated MCU's steering-wheel keys: a learned level per key code 32..44 (255: not learned), the
// resistor-network number, and the table the shell downloads to it (commands 109..113). A query
// (command 184 with a key code) is answered with item 184 = that key's level, unless told to stay silent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

class McuSteerWheel {
public:
    static constexpr uint8_t kFirstCode = 32, kLastCode = 44;
    static constexpr uint8_t kNotLearned = 255;
    static constexpr uint8_t kQueryCommand = 184, kQueryItem = 184;

    McuSteerWheel();

    // The item answer a shell command gets, if any; downloads are kept.
    std::optional<std::pair<uint8_t, uint8_t>> OnCommand(uint8_t id, uint8_t value);

    bool SetLevel(uint8_t code, uint8_t level);
    uint8_t Level(uint8_t code) const;
    void SetAnswering(bool answering) { m_answering = answering; }
    bool Answering() const { return m_answering; }
    // What the shell downloaded: "status S", "resistance R", then "key CODE LEVEL LINE" per key.
    std::vector<std::string> Table() const;

private:
    struct Entry {
        int code = -1, level = -1, line = -1;
    };
    std::array<uint8_t, kLastCode - kFirstCode + 1> m_levels;
    bool m_answering = true;
    int m_status = -1, m_resistance = -1;
    std::vector<Entry> m_table;
};

} // namespace velmora::sim
