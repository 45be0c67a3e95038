// The JPEG decoder (libjpeg-turbo).
#pragma once

#include "ImageDecoder.h"

namespace velmora {

class ImageDecoderJpeg {
public:
    // As ImageDecoder::Decode, for JPEG data; the caller checks the size between the two calls.
    static bool Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                       std::string* error);
};

} // namespace velmora
