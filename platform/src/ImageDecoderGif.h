// The imaging component's GIF decoder (giflib): the first frame, placed on its logical screen.
#pragma once

#include "ImageDecoder.h"

namespace velmora {

class ImageDecoderGif {
public:
    // As ImageDecoder::Decode, for GIF data; the caller checks the size between the two calls.
    static bool Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                       std::string* error);
};

} // namespace velmora
