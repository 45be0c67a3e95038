// Windows bitmaps of an RGBA picture: 24 bits bottom-up (the usual row order) or top-down (negative
// height), and 1 bit a pixel with a two-colour palette (a pixel is set when it is brighter than mid grey).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PngImage.h"

class BmpWriter {
public:
    enum class Kind { BottomUp24, TopDown24, OneBit };

    static std::vector<uint8_t> Encode(const PngImage& image, Kind kind);
    static bool Write(const PngImage& image, Kind kind, const std::string& path, std::string* why);
};
