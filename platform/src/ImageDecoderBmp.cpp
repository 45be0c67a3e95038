/*
 * Reads uncompressed and bit-field BMP data into RGBA rows. ReadLayout turns the header variants
 * into one BmpLayout, which the later steps use instead of the raw header. Decode then reports
 * format and size, and for pixels checks that the rows lie inside the data, loads a palette for up
 * to 8 bits, and converts row by row. Deeper pixels go through channel masks, with defaults filled
 * in when the file gives none, so 16, 24 and 32 bits share one path.
 */
#include "ImageDecoderBmp.h"

namespace velmora {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Assembled byte by byte because BMP is little-endian and its fields may sit at unaligned
// addresses.
uint32_t U16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return U16(p) | (U16(p + 2) << 16);
}

// Width and height are 64-bit so that a negative height can be negated without overflow.
struct BmpLayout {
    uint32_t pixelOffset;
    uint32_t headerSize;
    int64_t width;
    int64_t height; // negative: top row first
    uint32_t bits;
    uint32_t compression;
    uint32_t paletteCount;
    uint32_t masks[4];
};

// One channel of a bit-field pixel scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t absent) {
    if (mask == 0)
        return absent;
    // The zero mask has already returned, so this loop meets a set bit and ends.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint64_t max = mask >> shift;
    // Scales the channel's full range to 0..255: with mask 0x7C00 the shift is 10 and max is 31,
    // so 31 gives 255 and 16 gives 131. The product needs 64 bits because a mask may be up to 32
    // bits wide.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * uint64_t{255} / max);
}

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout* b, std::string* error) {
    // 14 bytes of file header plus 16 cover the whole 12-byte header variant and the size field
    // that tells the variants apart.
    if (size < kFileHeaderSize + 16) {
        *error = "BMP: file too short for its headers";
        return false;
    }
    b->pixelOffset = U32(data + 10);
    b->headerSize = U32(data + 14);
    const uint8_t* h = data + kFileHeaderSize;
    // This variant has 16-bit unsigned sizes and no palette count; paletteCount keeps the zero set
    // by the caller, which means a full palette.
    if (b->headerSize == 12) {
        b->width = U16(h + 4);
        b->height = U16(h + 6);
        b->bits = U16(h + 10);
        b->compression = kBiRgb;
    } else if (b->headerSize >= 40 && b->headerSize <= 124 && size >= kFileHeaderSize + b->headerSize) {
        b->width = static_cast<int32_t>(U32(h + 4));
        b->height = static_cast<int32_t>(U32(h + 8));
        b->bits = U16(h + 14);
        b->compression = U32(h + 16);
        b->paletteCount = U32(h + 32);
    } else {
        *error = "BMP: unknown header size " + std::to_string(b->headerSize);
        return false;
    }
    b->masks[0] = b->masks[1] = b->masks[2] = b->masks[3] = 0;
    if (b->compression == kBiBitfields) {
        // The masks follow a 40-byte header, or lie inside a larger one.
        if (size < kFileHeaderSize + 40 + 12) {
            *error = "BMP: file too short for its masks";
            return false;
        }
        for (int i = 0; i < 3; ++i)
            b->masks[i] = U32(h + 40 + 4 * i);
        // A header of 56 bytes or more has room for the alpha mask at offset 52; with a smaller
        // one the mask stays 0 and pixels come out opaque.
        if (b->headerSize >= 56)
            b->masks[3] = U32(h + 52);
    } else if (b->bits == 16) {
        // Without masks in the file, 16-bit pixels are 5-5-5 with the top bit unused.
        b->masks[0] = 0x7C00;
        b->masks[1] = 0x03E0;
        b->masks[2] = 0x001F;
    } else if (b->bits == 32 || b->bits == 24) {
        // The fourth byte of a plain 32-bit pixel is not taken as alpha, since masks[3] remains 0.
        b->masks[0] = 0x00FF0000;
        b->masks[1] = 0x0000FF00;
        b->masks[2] = 0x000000FF;
    }
    if (b->compression != kBiRgb && !(b->compression == kBiBitfields && (b->bits == 16 || b->bits == 32))) {
        *error = "BMP: compression " + std::to_string(b->compression) + " is not supported";
        return false;
    }
    if (b->bits != 1 && b->bits != 4 && b->bits != 8 && b->bits != 16 && b->bits != 24 && b->bits != 32) {
        *error = "BMP: " + std::to_string(b->bits) + " bits per pixel are not supported";
        return false;
    }
    if (b->width <= 0 || b->height == 0 || b->height == INT32_MIN) {
        *error = "BMP: bad size";
        return false;
    }
    return true;
}

bool ReadPalette(const uint8_t* data, size_t size, const BmpLayout& b, std::vector<uint32_t>* palette,
                 std::string* error) {
    // A count of 0 means the full table, and larger counts are cut to it: 4 bits allow at most 16
    // entries.
    size_t entries = b.paletteCount ? b.paletteCount : (size_t{1} << b.bits);
    if (entries > (size_t{1} << b.bits))
        entries = size_t{1} << b.bits;
    size_t entrySize = b.headerSize == 12 ? 3 : 4;
    size_t start = kFileHeaderSize + b.headerSize;
    // The palette must end before the pixel data begins, as well as inside the file.
    if (start + entries * entrySize > size || start + entries * entrySize > b.pixelOffset) {
        *error = "BMP: palette outside the file";
        return false;
    }
    // The table gets its full size even when the file lists fewer colours, so every index a pixel
    // can hold is valid; unlisted ones are black.
    palette->assign(size_t{1} << b.bits, 0);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* p = data + start + i * entrySize;
        (*palette)[i] = (p[2] << 16) | (p[1] << 8) | p[0];
    }
    return true;
}

void StorePixel(uint8_t* out, uint32_t rgb) {
    out[0] = static_cast<uint8_t>(rgb >> 16);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb);
    out[3] = 255;
}

void DecodeRow(const uint8_t* row, const BmpLayout& b, const std::vector<uint32_t>& palette, uint8_t* out) {
    for (int64_t x = 0; x < b.width; ++x, out += 4) {
        if (b.bits <= 8) {
            size_t bit = static_cast<size_t>(x) * b.bits;
            // Leftmost pixels sit in the highest bits. At 4 bits, x = 3 starts at bit 12, so byte
            // 1 is shifted by 0 and its low half is the index.
            uint32_t index = (row[bit / 8] >> (8 - b.bits - bit % 8)) & ((1u << b.bits) - 1);
            StorePixel(out, palette[index]);
            continue;
        }
        const uint8_t* p = row + static_cast<size_t>(x) * (b.bits / 8);
        uint32_t pixel = b.bits == 16 ? U16(p) : b.bits == 24 ? (p[0] | (p[1] << 8) | (p[2] << 16)) : U32(p);
        out[0] = Channel(pixel, b.masks[0], 0);
        out[1] = Channel(pixel, b.masks[1], 0);
        out[2] = Channel(pixel, b.masks[2], 0);
        out[3] = Channel(pixel, b.masks[3], 255);
    }
}

} // namespace

bool ImageDecoderBmp::Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                             std::string* error) {
    BmpLayout b = {};
    if (!ReadLayout(data, size, &b, error))
        return false;
    int64_t height = b.height < 0 ? -b.height : b.height;
    if (b.width > 0xFFFFFFFF || height > 0xFFFFFFFF) {
        *error = "BMP: bad size";
        return false;
    }
    out->rawFormat = ImageFormatBMP;
    out->width = static_cast<UINT>(b.width);
    out->height = static_cast<UINT>(height);
    out->sourceFormat = b.bits <= 8 ? PixelFormat8bppIndexed
                        : b.bits == 16
                            ? (b.masks[1] == 0x07E0 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555)
                        : b.bits == 24 ? PixelFormat24bppRGB
                        : b.masks[3]   ? PixelFormat32bppARGB
                                       : PixelFormat32bppRGB;
    if (!wantPixels)
        return true;
    // Sizes are at most IMAGING_MAX_SIDE here, so none of this overflows.
    size_t stride = (static_cast<size_t>(b.width) * b.bits + 31) / 32 * 4;
    // The offset is tested first because size - pixelOffset is unsigned and would wrap.
    if (b.pixelOffset > size || stride * static_cast<size_t>(height) > size - b.pixelOffset) {
        *error = "BMP: pixel rows outside the file";
        return false;
    }
    std::vector<uint32_t> palette;
    if (b.bits <= 8 && !ReadPalette(data, size, b, &palette, error))
        return false;
    out->rgba.resize(static_cast<size_t>(b.width) * height * 4);
    for (int64_t y = 0; y < height; ++y) {
        // Output is top row first, so a positive height reads the file from its last row: with
        // height 3, y = 0 takes file row 2.
        int64_t fileRow = b.height < 0 ? y : height - 1 - y;
        DecodeRow(data + b.pixelOffset + stride * static_cast<size_t>(fileRow), b, palette,
                  out->rgba.data() + static_cast<size_t>(y) * b.width * 4);
    }
    return true;
}

} // namespace velmora
