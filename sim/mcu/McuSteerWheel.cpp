/*
 * Keeps two separate things: the learned levels, which SetLevel writes and a query reads, and the
 * table the shell downloads, which OnCommand builds up command by command and Table prints. A
 * download begins with a status; after it, a key number opens an entry that the value and line
 * behind it fill in.
 */
#include "sim/mcu/McuSteerWheel.h"

namespace velmora::sim {
namespace {

constexpr uint8_t kKeyNum = 109, kKeyValue = 110, kKeyLine = 111, kResistance = 112, kStatus = 113;

} // namespace

McuSteerWheel::McuSteerWheel() {
    m_levels.fill(kNotLearned);
}

bool McuSteerWheel::SetLevel(uint8_t code, uint8_t level) {
    if (code < kFirstCode || code > kLastCode)
        return false;
    m_levels[code - kFirstCode] = level;
    return true;
}

// A code outside the range reads as not learned, so a query for it still gets an answer.
uint8_t McuSteerWheel::Level(uint8_t code) const {
    return code >= kFirstCode && code <= kLastCode ? m_levels[code - kFirstCode] : kNotLearned;
}

std::optional<std::pair<uint8_t, uint8_t>> McuSteerWheel::OnCommand(uint8_t id, uint8_t value) {
    switch (id) {
    case kQueryCommand:
        if (m_answering)
            return std::make_pair(kQueryItem, Level(value));
        return std::nullopt;
    case kStatus:
        // A status starts a new download.
        m_status = value;
        m_table.clear();
        break;
    case kResistance:
        m_resistance = value;
        break;
    case kKeyNum:
        m_table.push_back({value, -1, -1});
        break;
    case kKeyValue:
        // A value with no key before it is dropped, as is a line. Otherwise both go to the latest
        // key: 109 32, 110 80, 111 1 gives "key 32 80 1".
        if (!m_table.empty())
            m_table.back().level = value;
        break;
    case kKeyLine:
        if (!m_table.empty())
            m_table.back().line = value;
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::vector<std::string> McuSteerWheel::Table() const {
    std::vector<std::string> lines;
    // Nothing is listed until a status has come; after that, fields not received print as -1.
    if (m_status < 0)
        return lines;
    lines.push_back("status " + std::to_string(m_status));
    lines.push_back("resistance " + std::to_string(m_resistance));
    for (const Entry& e : m_table)
        lines.push_back("key " + std::to_string(e.code) + " " + std::to_string(e.level) + " " +
                        std::to_string(e.line));
    return lines;
}

} // namespace velmora::sim
