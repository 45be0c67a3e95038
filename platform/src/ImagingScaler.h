// Resampling and pixel-format conversion of 8-bit RGBA pixels for the imaging component.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging.h"

namespace velmora {

class ImagingScaler {
public:
    // rgba of width x height resampled to toWidth x toHeight (bilinear, or nearest neighbour).
    static std::vector<uint8_t> Resample(const std::vector<uint8_t>& rgba, UINT width, UINT height,
                                         UINT toWidth, UINT toHeight, bool bilinear);
    // Bytes per pixel of a format the bitmaps can be locked in; 0 when it is not one.
    static UINT BytesPerPixel(PixelFormatID format);
    // Pixels of the rectangle in the format, rows contiguous.
    static std::vector<uint8_t> Convert(const std::vector<uint8_t>& rgba, UINT width, const RECT& rect,
                                        PixelFormatID format);
};

} // namespace velmora
