/*
 * Holds the table of frequency plans and turns a region number into its FM and AM bands. Of copies
 * one row into a TunerPlan, and AnyHolds asks the plans one after another through it.
 */
#include "sim/mcu/TunerPlan.h"

namespace velmora::sim {
namespace {

// Rows are filled by position, and a row's index is its region number, so neither fields nor rows
// may be reordered alone.
struct PlanRow {
    uint32_t fmMin, fmMax, fmStep, amMin, amMax, amStep; // Hz
};

// Region by region: FM 87.5-108 MHz in 50 kHz steps for region 0 and so on.
constexpr PlanRow kPlans[TunerPlan::kRegions] = {
    {87500000, 108000000, 50000, 522000, 1620000, 9000},
    {87500000, 107900000, 100000, 530000, 1710000, 10000},
    {65000000, 74000000, 10000, 522000, 1629000, 9000},
    {76000000, 90000000, 100000, 522000, 1629000, 9000},
    {87500000, 108000000, 50000, 522000, 1620000, 9000},
    {87500000, 108000000, 100000, 531000, 1629000, 9000},
    {87500000, 108000000, 100000, 531000, 1629000, 9000},
    {87500000, 107900000, 200000, 530000, 1710000, 10000},
    {87500000, 108000000, 100000, 520000, 1600000, 5000},
    {87500000, 108000000, 100000, 531000, 1602000, 9000},
    {87500000, 108000000, 100000, 520000, 1620000, 5000},
    {87500000, 108000000, 100000, 531000, 1602000, 9000},
    {87500000, 108000000, 100000, 522000, 1710000, 9000},
    {87500000, 108000000, 100000, 520000, 1620000, 10000},
};

} // namespace

size_t TunerBand::Nearest(uint32_t hz) const {
    // Also keeps the unsigned subtraction below from wrapping.
    if (hz <= minHz)
        return 0;
    // Adding half a step rounds to the nearest place, a tie going up: 87530000 Hz in region 0
    // gives (30000 + 25000) / 50000 = 1, which is 87550000.
    size_t place = (hz - minHz + stepHz / 2) / stepHz;
    return place < Places() ? place : Places() - 1;
}

TunerPlan TunerPlan::Of(int region) {
    // An unknown region gets plan 0 and no error; ask Has first where the difference matters.
    const PlanRow& row = kPlans[Has(region) ? region : 0];
    TunerPlan plan;
    plan.m_fm = {row.fmMin, row.fmMax, row.fmStep};
    plan.m_am = {row.amMin, row.amMax, row.amStep};
    return plan;
}

bool TunerPlan::AnyHolds(int band, uint32_t hz) {
    // Tests band limits only, not the step: FM 70000000 Hz passes through region 2 alone.
    for (int region = 0; region < kRegions; ++region)
        if (Of(region).Band(band).Holds(hz))
            return true;
    return false;
}

} // namespace velmora::sim
