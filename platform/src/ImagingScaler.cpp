/*
 * Resamples RGBA pixels and packs them into the byte layouts a bitmap can be locked in. Resample
 * works out the source positions once per column and once per row with Taps, then blends up to
 * four source pixels for each output pixel. Convert copies a rectangle pixel by pixel through
 * Store, with BytesPerPixel giving the spacing. The formats in Store and BytesPerPixel must be
 * kept in step.
 */
#include "ImagingScaler.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Source coordinate and weight of the next sample for a destination index (pixel centres aligned).
struct Tap {
    UINT i0;
    UINT i1;
    float w1;
};

// Maps each destination index to two source indices. From must be at least 1, as from - 1 would
// wrap at 0. Going from 4 to 2, index 0 lands at 0.5, halfway between sources 0 and 1; nearest
// neighbour picks 1.
std::vector<Tap> Taps(UINT from, UINT to, bool bilinear) {
    std::vector<Tap> taps(to);
    float scale = static_cast<float>(from) / static_cast<float>(to);
    for (UINT i = 0; i < to; ++i) {
        float s = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
        if (!bilinear) {
            UINT n = std::min<UINT>(static_cast<UINT>(std::max(0.0f, std::floor(s + 0.5f))), from - 1);
            taps[i] = {n, n, 0.0f};
            continue;
        }
        // Enlarging puts the outer samples beyond the edge: from 2 to 4, the first lands at -0.25
        // and the last at 1.25. Clamping repeats the edge pixel.
        s = std::clamp(s, 0.0f, static_cast<float>(from - 1));
        UINT i0 = static_cast<UINT>(s);
        taps[i] = {i0, std::min(i0 + 1, from - 1), s - static_cast<float>(i0)};
    }
    return taps;
}

// Keeps the top 5, 6 and 5 bits: (255, 128, 8) gives 31, 32 and 1, packed as 0xFC01.
uint16_t Pack565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}
uint16_t Pack555(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
}

void Store(const uint8_t* p, PixelFormatID format, uint8_t* out) {
    switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppRGB:
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        // The RGB format has a fourth byte but no alpha, so it is filled with 255.
        out[3] = format == PixelFormat32bppARGB ? p[3] : 255;
        break;
    case PixelFormat24bppRGB:
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        break;
    case PixelFormat24bppBGR:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        break;
    // Any format not listed above is packed as 555, so callers must first check it with
    // BytesPerPixel.
    default: {
        uint16_t v = format == PixelFormat16bppRGB565 ? Pack565(p) : Pack555(p);
        // The low byte goes first: 0xFC01 is stored as 01 FC.
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
    }
    }
}

} // namespace

std::vector<uint8_t> ImagingScaler::Resample(const std::vector<uint8_t>& rgba, UINT width, UINT height,
                                             UINT toWidth, UINT toHeight, bool bilinear) {
    if (width == toWidth && height == toHeight)
        return rgba;
    std::vector<Tap> xs = Taps(width, toWidth, bilinear);
    std::vector<Tap> ys = Taps(height, toHeight, bilinear);
    std::vector<uint8_t> out(static_cast<size_t>(toWidth) * toHeight * 4);
    auto at = [&](UINT x, UINT y, int c) {
        // Widened to size_t before multiplying, so that the offset does not overflow 32 bits.
        return static_cast<float>(rgba[(static_cast<size_t>(y) * width + x) * 4 + c]);
    };
    for (UINT y = 0; y < toHeight; ++y) {
        const Tap& ty = ys[y];
        for (UINT x = 0; x < toWidth; ++x) {
            const Tap& tx = xs[x];
            uint8_t* p = &out[(static_cast<size_t>(y) * toWidth + x) * 4];
            for (int c = 0; c < 4; ++c) {
                float top = at(tx.i0, ty.i0, c) * (1 - tx.w1) + at(tx.i1, ty.i0, c) * tx.w1;
                float bottom = at(tx.i0, ty.i1, c) * (1 - tx.w1) + at(tx.i1, ty.i1, c) * tx.w1;
                p[c] = static_cast<uint8_t>(std::lround(top * (1 - ty.w1) + bottom * ty.w1));
            }
        }
    }
    return out;
}

UINT ImagingScaler::BytesPerPixel(PixelFormatID format) {
    switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppRGB:
        return 4;
    case PixelFormat24bppRGB:
    case PixelFormat24bppBGR:
        return 3;
    case PixelFormat16bppRGB565:
    case PixelFormat16bppRGB555:
        return 2;
    default:
        // LockBits and CreateBitmapFromImage take 0 as the sign to refuse the format.
        return 0;
    }
}

// The rectangle must lie inside the picture, as nothing is checked here; width is the full source
// row, not the rectangle's.
std::vector<uint8_t> ImagingScaler::Convert(const std::vector<uint8_t>& rgba, UINT width, const RECT& rect,
                                            PixelFormatID format) {
    UINT bpp = BytesPerPixel(format);
    UINT w = static_cast<UINT>(rect.right - rect.left);
    UINT h = static_cast<UINT>(rect.bottom - rect.top);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * bpp);
    for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x) {
            size_t from =
                ((static_cast<size_t>(rect.top) + y) * width + static_cast<size_t>(rect.left) + x) * 4;
            Store(&rgba[from], format, &out[(static_cast<size_t>(y) * w + x) * bpp]);
        }
    }
    return out;
}

} // namespace velmora
