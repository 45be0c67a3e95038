// How a bitmap stores a pixel: 1 bit (monochrome), 16, 24 or 32 bits with colour masks.
#pragma once

#include <cstdint>

#include "wingdi.h"

namespace velmora {

class PixelFormat {
public:
    PixelFormat() = default;
    // Masks are ignored for 1 and 24 bits.
    PixelFormat(int bits, DWORD red, DWORD green, DWORD blue);
    // From a DIB header and, with BI_BITFIELDS, its three masks; false for a layout we do not draw on.
    static bool FromHeader(const BITMAPINFOHEADER& header, const DWORD* masks, PixelFormat* out);

    int Bits() const { return bits_; }
    DWORD RedMask() const { return channel_[0].mask; }
    DWORD GreenMask() const { return channel_[1].mask; }
    DWORD BlueMask() const { return channel_[2].mask; }
    // Row length in bytes, padded to 32 bits as DIBs are.
    int Stride(int width) const { return ((width * bits_ + 31) / 32) * 4; }
    bool operator==(const PixelFormat& other) const;

    // Channels narrower than 8 bits keep the high bits; reading widens them again, so white stays white.
    uint32_t Encode(COLORREF color) const;
    COLORREF Decode(uint32_t value) const;
    uint32_t Read(const uint8_t* row, int x) const;
    void Write(uint8_t* row, int x, uint32_t value) const;

private:
    struct Channel {
        DWORD mask = 0;
        int shift = 0;
        int width = 0;
    };
    static Channel MakeChannel(DWORD mask);

    int bits_ = 0;
    Channel channel_[3];
};

} // namespace velmora
