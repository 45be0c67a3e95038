// What an FM station of the simulated air sends as RDS: PI, name, programme type, radio text, its
// alternative frequencies, the traffic flags, group version A or B, and how many blocks arrive bad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct AirRds {
    bool on = false; // the station sends RDS at all
    uint16_t pi = 0;
    std::string ps;              // up to 8 bytes, blanks after
    int pty = 0;                 // 0..31
    std::string rt;              // up to 64 bytes (32 in version B)
    std::vector<uint32_t> afKhz; // 87600..107900 kHz, up to 25
    bool tp = false, ta = false, versionB = false;
    int errorRate = 0; // percent of blocks received bad, 0..100

    // One word "pi=0xD3C1", "ps=COAST FM", "pty=10", "rt=TEXT", "af=95300,106800", "tp=1", "ta=0",
    // "ver=A|B", "errors=5"; false with a reason for a word of another key or a bad value. A word with
    // a known key turns RDS on.
    static bool IsWord(const std::string& word);
    bool Apply(const std::string& word, std::string* error);
    // The words that give this RDS, for a station's description ("" when off).
    std::string Describe() const;
};

} // namespace velmora::sim
