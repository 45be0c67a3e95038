/*
 * Parses the text of two /proc files into idle time and memory figures. Both parsers cut the text
 * into lines, pull the leading numbers out of the ones they need and pass over the rest. The lines
 * are views into the caller's text, which must last for the call. When the main line is missing
 * the result is nullopt, not zeros.
 */
#include "SystemFigures.h"

#include <charconv>
#include <vector>

namespace velmora {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // A final newline adds no empty line at the end, but blank lines in between are kept.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// Stops at the first thing that is not a number, or at one too big for 64 bits: " 16384 kB" gives
// just 16384.
std::vector<uint64_t> Numbers(std::string_view rest) {
    std::vector<uint64_t> numbers;
    const char* p = rest.data();
    const char* end = p + rest.size();
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        uint64_t value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc{})
            break;
        numbers.push_back(value);
        p = next;
    }
    return numbers;
}

bool IsProcessorLine(std::string_view line) {
    return line.size() > 3 && line.substr(0, 3) == "cpu" && line[3] >= '0' && line[3] <= '9';
}

} // namespace

unsigned MemoryFigures::LoadPercent() const {
    // Keeps the division from a zero total and the unsigned subtraction from wrapping. With 8000
    // in total and 6000 available the load is 2000 * 100 / 8000 = 25.
    if (totalBytes == 0 || availableBytes >= totalBytes)
        return 0;
    return static_cast<unsigned>((totalBytes - availableBytes) * 100 / totalBytes);
}

std::optional<uint64_t> SystemFigures::IdleMilliseconds(std::string_view procStat, long ticksPerSecond) {
    std::optional<std::vector<uint64_t>> all;
    uint64_t processors = 0;
    for (std::string_view line : Lines(procStat)) {
        if (line.substr(0, 4) == "cpu ")
            all = Numbers(line.substr(4));
        else if (IsProcessorLine(line))
            ++processors;
    }
    // user nice system idle iowait ...
    if (!all || all->size() < 4 || ticksPerSecond <= 0)
        return std::nullopt;
    // At 100 ticks a second, idle 40000 and iowait 2000 over 4 processors give 42000 / 4 = 10500
    // ticks, so 105000 ms. A text without "cpuN" lines counts as one processor.
    uint64_t idleTicks = (*all)[3] + (all->size() > 4 ? (*all)[4] : 0);
    uint64_t perProcessor = idleTicks / (processors ? processors : 1);
    return perProcessor * 1000 / static_cast<uint64_t>(ticksPerSecond);
}

std::optional<MemoryFigures> SystemFigures::Memory(std::string_view procMeminfo) {
    MemoryFigures m;
    bool total = false, available = false;
    uint64_t freeBytes = 0;
    for (std::string_view line : Lines(procMeminfo)) {
        size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::vector<uint64_t> n = Numbers(line.substr(colon + 1));
        if (n.empty())
            continue;
        uint64_t bytes = n[0] * 1024; // the figures are in kB
        std::string_view key = line.substr(0, colon);
        if (key == "MemTotal")
            m.totalBytes = bytes, total = true;
        else if (key == "MemAvailable")
            m.availableBytes = bytes, available = true;
        else if (key == "MemFree")
            freeBytes = bytes;
        else if (key == "SwapTotal")
            m.swapTotalBytes = bytes;
        else if (key == "SwapFree")
            m.swapFreeBytes = bytes;
    }
    if (!total)
        return std::nullopt;
    if (!available)
        m.availableBytes = freeBytes;
    return m;
}

} // namespace velmora
