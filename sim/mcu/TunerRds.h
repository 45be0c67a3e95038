// The RDS side of the simulated tuner: where it takes RDS from (the tuned frequency, or one given with
// tune mode 5 until the next tune), the frequency it measures (mode 3), the groups it has read, and
// raw groups fed from outside for a frequency, served before the station's own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "sim/mcu/RdsEncoder.h"
#include "sim/mcu/TunerAir.h"

namespace velmora::sim {

class TunerRds {
public:
    static constexpr int kWeakLevel = 15;   // below it no RDS comes through
    static constexpr size_t kMaxBehind = 8; // groups a slow reader may lag before it skips ahead

    // A new tune: RDS and the measurement follow the tuned frequency again, its groups read from the one
    // on air at nowMs on, as a tuner's buffer keeps them.
    void Retuned(uint64_t nowMs);
    void Measure(uint32_t hz) { m_measureHz = hz; }
    void TakeFrom(uint32_t hz, uint64_t nowMs);
    uint32_t Source(uint32_t tunedHz) const { return m_sourceHz ? m_sourceHz : tunedHz; }
    uint32_t Measured(uint32_t tunedHz) const { return m_measureHz ? m_measureHz : tunedHz; }

    void Feed(uint32_t hz, const RdsEncoder::Answer& group) { m_raw[hz].push_back(group); }
    size_t Fed(uint32_t hz) const;

    // The answers, for the station on the source frequency (null when none is heard there).
    static bool Receives(const AirStation* s) { return s && s->rds.on && s->level >= kWeakLevel; }
    bool GroupWaits(const AirStation* s, uint32_t hz, uint64_t nowMs) const;
    RdsEncoder::Answer TakeGroup(const AirStation* s, uint32_t hz, uint64_t nowMs);
    uint8_t Quality(const AirStation* s, uint32_t hz) const;

private:
    void StartAt(uint64_t nowMs);

    uint32_t m_sourceHz = 0, m_measureHz = 0;
    bool m_read = false;
    uint64_t m_lastRead = 0;
    std::map<uint32_t, std::deque<RdsEncoder::Answer>> m_raw;
};

} // namespace velmora::sim
