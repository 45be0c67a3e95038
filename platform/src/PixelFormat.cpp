/*
 * Converts between colours and stored pixel values, and moves those values in and out of packed
 * rows. FromHeader accepts or refuses a layout, and the constructor turns its masks into a shift
 * and width per channel. Encode and Decode work from those channels, while Read and Write depend
 * only on the bit count, so drawing a colour is Encode then Write, and fetching one is Read then
 * Decode.
 */
#include "PixelFormat.h"

#include <bit>

namespace velmora {

PixelFormat::PixelFormat(int bits, DWORD red, DWORD green, DWORD blue) : bits_(bits) {
    // Fixed masks here make two formats of the same depth compare equal whatever masks the caller
    // passed.
    if (bits == 24 || bits == 1) {
        red = 0xFF0000;
        green = 0x00FF00;
        blue = 0x0000FF;
    }
    channel_[0] = MakeChannel(red);
    channel_[1] = MakeChannel(green);
    channel_[2] = MakeChannel(blue);
}

PixelFormat::Channel PixelFormat::MakeChannel(DWORD mask) {
    Channel c;
    c.mask = mask;
    // A zero mask keeps shift and width 0: countr_zero would give 32 for it, too far to shift a
    // 32-bit value.
    if (mask) {
        c.shift = std::countr_zero(mask);
        c.width = std::popcount(mask);
    }
    return c;
}

// *out is written only when the layout is accepted. Palette depths, 1 bit among them, are refused
// here.
bool PixelFormat::FromHeader(const BITMAPINFOHEADER& header, const DWORD* masks, PixelFormat* out) {
    int bits = header.biBitCount;
    if (header.biCompression == BI_RGB) {
        if (bits == 16)
            *out = PixelFormat(16, 0x7C00, 0x03E0, 0x001F);
        else if (bits == 24 || bits == 32)
            *out = PixelFormat(bits, 0xFF0000, 0x00FF00, 0x0000FF);
        else
            return false;
        return true;
    }
    if (header.biCompression != BI_BITFIELDS || (bits != 16 && bits != 32) || !masks)
        return false;
    DWORD limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int i = 0; i < 3; ++i) {
        // Moved down to bit 0, a single run plus one is a power of two: 0x7C00 becomes 0x1F, then
        // 0x20. A mask with a gap, such as 0x5, becomes 0x6 with two bits set and is refused.
        DWORD m = masks[i];
        // Each mask one run of set bits, inside the pixel, not overlapping the others.
        if (!m || (m & ~limit) || std::popcount((m >> std::countr_zero(m)) + 1) != 1)
            return false;
    }
    if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2]))
        return false;
    *out = PixelFormat(bits, masks[0], masks[1], masks[2]);
    return true;
}

bool PixelFormat::operator==(const PixelFormat& other) const {
    return bits_ == other.bits_ && RedMask() == other.RedMask() && GreenMask() == other.GreenMask() &&
           BlueMask() == other.BlueMask();
}

uint32_t PixelFormat::Encode(COLORREF color) const {
    // The weights add up to 100, so the limit is a grey of 128: grey 127 gives 12700 and becomes
    // 0.
    if (bits_ == 1)
        return (GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11) >= 12800 ? 1 : 0;
    uint32_t value = 0;
    const BYTE parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int i = 0; i < 3; ++i) {
        const Channel& c = channel_[i];
        // In a 5-bit channel 200 is stored as 200 >> 3 = 25. A channel of width 0 shifts
        // everything out.
        uint32_t v =
            c.width >= 8 ? static_cast<uint32_t>(parts[i]) << (c.width - 8) : parts[i] >> (8 - c.width);
        value |= (v << c.shift) & c.mask;
    }
    return value;
}

COLORREF PixelFormat::Decode(uint32_t value) const {
    if (bits_ == 1)
        return value ? 0xFFFFFF : 0;
    BYTE parts[3];
    for (int i = 0; i < 3; ++i) {
        const Channel& c = channel_[i];
        uint32_t v = (value & c.mask) >> c.shift;
        if (c.width >= 8)
            parts[i] = static_cast<BYTE>(v >> (c.width - 8));
        else if (c.width > 0) {
            // Scales to the full range with rounding: for 5 bits top is 31, so 31 gives 255 and 25
            // gives 6390 / 31 = 206.
            uint32_t top = (1u << c.width) - 1;
            parts[i] = static_cast<BYTE>((v * 255 + top / 2) / top);
        } else {
            parts[i] = 0;
        }
    }
    return RGB(parts[0], parts[1], parts[2]);
}

uint32_t PixelFormat::Read(const uint8_t* row, int x) const {
    switch (bits_) {
    case 1:
        // The leftmost pixel is the high bit: x = 10 is bit 5 of byte 1, the same bit that Write
        // reaches with 0x80 >> 2.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 16:
        return row[x * 2] | (row[x * 2 + 1] << 8);
    case 24:
        return row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
    case 32:
        return row[x * 4] | (row[x * 4 + 1] << 8) | (static_cast<uint32_t>(row[x * 4 + 2]) << 16) |
               (static_cast<uint32_t>(row[x * 4 + 3]) << 24);
    // A default-constructed format has 0 bits: it reads as 0, and Write leaves the row alone.
    default:
        return 0;
    }
}

void PixelFormat::Write(uint8_t* row, int x, uint32_t value) const {
    switch (bits_) {
    case 1: {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        row[x / 8] = value ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
        break;
    }
    case 16:
        row[x * 2] = static_cast<uint8_t>(value);
        row[x * 2 + 1] = static_cast<uint8_t>(value >> 8);
        break;
    case 24:
        for (int i = 0; i < 3; ++i)
            row[x * 3 + i] = static_cast<uint8_t>(value >> (8 * i));
        break;
    case 32:
        for (int i = 0; i < 4; ++i)
            row[x * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
        break;
    default:
        break;
    }
}

} // namespace velmora
