// GIF89a files of pictures with few colours: a global palette of the frames' colours (at most 256)
// and image data in 9-bit codes with a clear code before the table grows, which every decoder reads.
// More than one frame makes an animated picture (each shown 500 ms, looping).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PngImage.h"

class GifWriter {
public:
    // Empty when the frames differ in size or hold more than 256 colours.
    static std::vector<uint8_t> Encode(const std::vector<PngImage>& frames);
    static bool Write(const std::vector<PngImage>& frames, const std::string& path, std::string* why);
};
