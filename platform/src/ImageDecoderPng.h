// The PNG decoder (libpng).
#pragma once

#include "ImageDecoder.h"

namespace velmora {

class ImageDecoderPng {
public:
    // As ImageDecoder::Decode, for PNG data; the caller checks the size between the two calls.
    static bool Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                       std::string* error);
};

} // namespace velmora
