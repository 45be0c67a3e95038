// The display driver's gamma ramp: the last table loaded with escape 100040 and how many were loaded,
// for the simulator command "display gamma".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class DisplayGamma {
public:
    // The driver's escape: exactly kBytes input bytes, three tables (red, green, blue) of 256 16-bit
    // entries 0..255; any other size is refused (< 0).
    static constexpr int kEscape = 100040;
    static constexpr int kEntries = 256, kTables = 3;
    static constexpr int kBytes = kEntries * kTables * 2;

    // False (nothing kept) for a table of any other size.
    static bool Load(const void* data, int size);
    static int Loads();
    // The last table, red then green then blue; empty before the first load.
    static std::vector<uint16_t> Last();
    // "display gamma": "loads N", then a line a colour with its 256 entries once one was loaded.
    static std::string Command(const std::vector<std::string>& words, std::vector<std::string>* lines);
};

} // namespace velmora
