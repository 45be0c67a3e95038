// What the program's clock keeps in the root's private folder: the offset from the host's UTC and the
// zone set last, so that both survive a restart as the unit's clock does.
#pragma once

#include <cstdint>
#include <string>

#include "winbase.h"

namespace velmora {

struct ClockRecord {
    int64_t offset = 0; // 100 ns units added to the host's UTC
    bool hasZone = false;
    TIME_ZONE_INFORMATION zone{};

    // The record of the root (an empty record when there is none or it is damaged).
    static ClockRecord Load(const std::string& root);
    // Written whole or not at all; false when the folder or file cannot be written.
    bool Save(const std::string& root) const;

    static constexpr char kFileName[] = "clock.bin";
};

} // namespace velmora
