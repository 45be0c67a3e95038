// One frame of the Android Auto link between the library and the simulated phone: the length of its
// text (u16, big-endian, 1 .. kMaxText) and the text, one line of printable ASCII ("connect 1",
// "setVideoFocus 1 0").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

class AaLinkFrame {
public:
    static constexpr size_t kMaxText = 1024;

    // The frame's bytes; empty for a text that no frame can carry (empty, too long, not printable).
    static std::vector<uint8_t> Encode(const std::string& text);
    static bool IsPrintable(uint8_t c) { return c >= 0x20 && c < 0x7F; }
};

} // namespace velmora::sim
