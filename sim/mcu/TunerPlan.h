// The simulated tuner's frequency plans: each region's FM and AM band (limits and step), the
// simulator's own copy of the region table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::sim {

struct TunerBand {
    uint32_t minHz = 0, maxHz = 0, stepHz = 0;

    bool Holds(uint32_t hz) const { return hz >= minHz && hz <= maxHz; }
    // The number of tuning places, the band's ends included.
    size_t Places() const { return (maxHz - minHz) / stepHz + 1; }
    uint32_t At(size_t place) const { return minHz + static_cast<uint32_t>(place) * stepHz; }
    // The place nearest hz, within the band.
    size_t Nearest(uint32_t hz) const;
};

class TunerPlan {
public:
    static constexpr int kRegions = 14; // plans 0..13; the regions above keep the plan they had

    static bool Has(int region) { return region >= 0 && region < kRegions; }
    static TunerPlan Of(int region);
    // Whether hz lies in the band of some region's plan.
    static bool AnyHolds(int band, uint32_t hz);

    const TunerBand& Band(int band) const { return band ? m_am : m_fm; }

private:
    TunerBand m_fm, m_am;
};

} // namespace velmora::sim
