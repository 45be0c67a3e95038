// Bytes as the control channel writes them: "F8 50 01", "f85001" or "0xF8 0x50".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

class HexBytes {
public:
    // Each word is one or more whole bytes; false with a reason on anything else.
    static bool Parse(const std::vector<std::string>& words, std::vector<uint8_t>* bytes, std::string* error);
    // Upper-case pairs, separated by spaces unless told otherwise.
    static std::string Format(const uint8_t* data, size_t size, std::string_view separator = " ");
    // A hex digit's value in either case; -1 for any other character.
    static int Digit(char c);
};

} // namespace velmora::sim
