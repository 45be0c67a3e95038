// The DSP port's read-outs as text: a state of sections ("[reg]", "[param]", "[images]", "[errors]",
// "[fm1388]") after a few heading lines, and one log line a transfer.
#pragma once

#include <string>
#include <vector>

#include "sim/drivers/Ak7738Chip.h"
#include "sim/drivers/Fm1388Chip.h"

namespace velmora::sim {

class AspPortReadout {
public:
    struct Port {
        int opens = 0;
        int failing = 0;
        std::vector<std::string> errors;
    };

    static std::string State(const Port& port, const Ak7738Chip& ak7738, const Fm1388Chip& fm1388);
    // "TIME write 0x80 0x0010 3: 12 34 56"; long data ends with "... (N bytes)".
    static std::string Describe(const DspTransfer& transfer);
    // The lines of one section of a state; the heading lines for an empty name.
    static std::vector<std::string> Section(const std::string& state, const std::string& name);

    static constexpr size_t kShownBytes = 32;
};

} // namespace velmora::sim
