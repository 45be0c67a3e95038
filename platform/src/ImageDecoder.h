// Decodes an encoded picture (PNG, JPEG, GIF, BMP) held in memory into 8-bit RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging.h"

namespace velmora {

struct DecodedPicture {
    GUID rawFormat = {};
    PixelFormatID sourceFormat = PixelFormatUndefined;
    UINT width = 0;
    UINT height = 0;
    std::vector<uint8_t> rgba; // width * height pixels, top row first, not premultiplied
};

class ImageDecoder {
public:
    // The kind and size of the picture; with wantPixels its pixels too, refused above
    // IMAGING_MAX_SIDE pixels a side. False with the reason in *error.
    static bool Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                       std::string* error);

    // True when a picture of this size may be decoded; otherwise the reason in *error.
    static bool CheckSize(UINT width, UINT height, std::string* error);
};

} // namespace velmora
