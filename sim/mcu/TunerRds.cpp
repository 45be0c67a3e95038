/*
 * Keeps a read position in a clock-driven sequence of group numbers, so a station's groups are
 * computed on demand and not queued. StartAt sets the position, GroupWaits looks without moving it
 * and TakeGroup advances it. Groups queued through Feed go out first and leave the position alone.
 */
#include "sim/mcu/TunerRds.h"

namespace velmora::sim {

// Counts the group before the current one as read, so the current one still waits: at group 7,
// m_lastRead is 6. Group 0 has no predecessor, so m_read stays false there.
void TunerRds::StartAt(uint64_t nowMs) {
    const uint64_t on = RdsEncoder::GroupAt(nowMs);
    m_read = on > 0;
    m_lastRead = on ? on - 1 : 0;
}

void TunerRds::Retuned(uint64_t nowMs) {
    m_sourceHz = 0;
    m_measureHz = 0;
    StartAt(nowMs);
}

void TunerRds::TakeFrom(uint32_t hz, uint64_t nowMs) {
    m_sourceHz = hz;
    StartAt(nowMs);
}

size_t TunerRds::Fed(uint32_t hz) const {
    auto at = m_raw.find(hz);
    return at == m_raw.end() ? 0 : at->second.size();
}

bool TunerRds::GroupWaits(const AirStation* s, uint32_t hz, uint64_t nowMs) const {
    if (Fed(hz))
        return true;
    return Receives(s) && (!m_read || RdsEncoder::GroupAt(nowMs) > m_lastRead);
}

// The groups in their order, unless the reader fell far behind; without RDS every block is bad.
RdsEncoder::Answer TunerRds::TakeGroup(const AirStation* s, uint32_t hz, uint64_t nowMs) {
    auto raw = m_raw.find(hz);
    if (raw != m_raw.end() && !raw->second.empty()) {
        RdsEncoder::Answer group = raw->second.front();
        raw->second.pop_front();
        return group;
    }
    if (!Receives(s))
        return RdsEncoder::Pack({0, 0, 0, 0}, 0xFF00);
    const uint64_t now = RdsEncoder::GroupAt(nowMs);
    uint64_t n = now;
    // With 6 read and 20 on air, n starts at 7 and is lifted to 12. A caller that asks early gets
    // the current group again.
    if (m_read) {
        n = m_lastRead + 1;
        if (now > kMaxBehind && n < now - kMaxBehind)
            n = now - kMaxBehind;
        if (n > now)
            n = now;
    }
    m_read = true;
    m_lastRead = n;
    return RdsEncoder::Received(s->rds, n);
}

uint8_t TunerRds::Quality(const AirStation* s, uint32_t hz) const {
    if (Fed(hz))
        return 60;
    return Receives(s) ? static_cast<uint8_t>(s->level) : 0;
}

} // namespace velmora::sim
