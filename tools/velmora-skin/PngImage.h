// An 8-bit RGBA picture, top row first, read from and written to PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Any PNG, converted to RGBA. False with the reason in *why.
    static bool Read(const std::string& path, PngImage* image, std::string* why);
    bool Write(const std::string& path, std::string* why) const;
    bool IsOpaque() const;
};
