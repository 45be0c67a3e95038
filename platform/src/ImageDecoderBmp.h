// The BMP decoder: 1, 4, 8, 16, 24 and 32 bits, bottom-up and top-down, padded rows.
#pragma once

#include "ImageDecoder.h"

namespace velmora {

class ImageDecoderBmp {
public:
    // As ImageDecoder::Decode, for BMP data; the caller checks the size between the two calls.
    static bool Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                       std::string* error);
};

} // namespace velmora
