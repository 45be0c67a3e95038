/*
 * Converts pictures to and from skin pixels, turning the row order over on the way. ToSkinPixels
 * and FromSkinPixels walk the rows and leave the bytes of each pixel to PutPixel and GetPixel,
 * which must agree on the layout. Two-byte pixels lose colour precision, and with fewer than four
 * bytes the alpha is lost.
 */
#include "SkinPixels.h"

namespace {

uint8_t Widen(unsigned value, int bits) {
    // Repeats the top bits in the low ones so that full stays full: 31 at 5 bits gives 248 | 7 =
    // 255. Needs bits from 4 to 8.
    return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

unsigned Narrow(uint8_t value, int bits) {
    unsigned top = (1u << bits) - 1;
    // The 127 rounds to the nearest step: 128 at 5 bits gives 4095 / 255 = 16, where plain
    // division would give 15.
    return (value * top + 127) / 255;
}

void PutPixel(const uint8_t* rgba, int bytesPerPixel, uint8_t* out) {
    if (bytesPerPixel == 2) {
        unsigned v = (Narrow(rgba[0], 5) << 11) | (Narrow(rgba[1], 6) << 5) | Narrow(rgba[2], 5);
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
        return;
    }
    for (int c = 0; c < bytesPerPixel; ++c)
        out[c] = rgba[c];
}

void GetPixel(const uint8_t* in, int bytesPerPixel, uint8_t* rgba) {
    // Set first, so that only a four-byte pixel replaces it with its own alpha.
    rgba[3] = 255;
    if (bytesPerPixel == 2) {
        unsigned v = in[0] | (in[1] << 8);
        rgba[0] = Widen((v >> 11) & 31, 5);
        rgba[1] = Widen((v >> 5) & 63, 6);
        rgba[2] = Widen(v & 31, 5);
        return;
    }
    for (int c = 0; c < bytesPerPixel; ++c)
        rgba[c] = in[c];
}

} // namespace

std::vector<uint8_t> ToSkinPixels(const PngImage& image, int bytesPerPixel) {
    const size_t w = static_cast<size_t>(image.width);
    std::vector<uint8_t> out(w * image.height * bytesPerPixel);
    for (int row = 0; row < image.height; ++row) {
        // With height 3, output row 0 reads picture row 2.
        const uint8_t* src = &image.rgba[(static_cast<size_t>(image.height - 1 - row) * w) * 4];
        uint8_t* dst = &out[static_cast<size_t>(row) * w * bytesPerPixel];
        for (size_t x = 0; x < w; ++x)
            PutPixel(src + x * 4, bytesPerPixel, dst + x * bytesPerPixel);
    }
    return out;
}

PngImage FromSkinPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    PngImage image;
    image.width = width;
    image.height = height;
    const size_t w = static_cast<size_t>(width);
    image.rgba.resize(w * height * 4);
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = pixels + static_cast<size_t>(row) * w * bytesPerPixel;
        uint8_t* dst = &image.rgba[static_cast<size_t>(height - 1 - row) * w * 4];
        for (size_t x = 0; x < w; ++x)
            GetPixel(src + x * bytesPerPixel, bytesPerPixel, dst + x * 4);
    }
    return image;
}
