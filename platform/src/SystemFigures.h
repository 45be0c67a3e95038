// The host's figures behind GetIdleTime and GlobalMemoryStatus, read from the text of /proc/stat and
// /proc/meminfo. Pure: the API reads the files, tests feed the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

struct MemoryFigures {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
    uint64_t swapTotalBytes = 0;
    uint64_t swapFreeBytes = 0;
    unsigned LoadPercent() const;
};

class SystemFigures {
public:
    // Idle milliseconds averaged over the processors, from the "cpu" line's idle and iowait ticks and
    // the count of "cpuN" lines; nothing when the text has no such line.
    static std::optional<uint64_t> IdleMilliseconds(std::string_view procStat, long ticksPerSecond);
    // MemTotal, MemAvailable (MemFree without it), SwapTotal, SwapFree; nothing without MemTotal.
    static std::optional<MemoryFigures> Memory(std::string_view procMeminfo);
};

} // namespace velmora
