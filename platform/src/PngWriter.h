// Writes 8-bit RGBA pixels as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class PngWriter {
public:
    // rgba holds width * height pixels, top row first. False with the reason in *error.
    static bool Write(const std::string& path, int width, int height, const uint8_t* rgba,
                      std::string* error);
};

} // namespace velmora
