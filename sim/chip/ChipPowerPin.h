// velmora-simd's own GPIO driver "GPD1:", beside the drivers it loads: it records every pin control and
// powers the simulated chip from pin 63 (0x80032008 raises a pin, 0x8003200C lowers it; the others of
// the family set the pin up and change no level).
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "sim/chip/SimChip.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class ChipPowerPin : public StreamDriver {
public:
    static constexpr DWORD kPin = 63;
    static constexpr DWORD kRaise = 0x80032008;
    static constexpr DWORD kLower = 0x8003200C;
    static constexpr size_t kMaxKept = 4096;
    using PinControl = std::pair<DWORD, DWORD>; // code, pin

    explicit ChipPowerPin(SimChip& chip) : m_chip(chip) {}

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<PinControl> Controls() const;

private:
    SimChip& m_chip;
    mutable std::mutex m_lock;
    std::vector<PinControl> m_controls;
};

} // namespace velmora::sim
