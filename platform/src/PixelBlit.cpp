/*
 * Works directly on pixel memory the caller owns, finding each row from the plane's pitch. Fill
 * and Blit clip the destination themselves, but Blit takes the source rectangle as given, which
 * Inside can check beforehand. For each destination pixel Blit picks one source pixel and either
 * stores it or mixes it in through BlendPixel.
 */
#include "PixelBlit.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

uint32_t* Row(const PixelPlane& p, int y) {
    return reinterpret_cast<uint32_t*>(p.bits + static_cast<ptrdiff_t>(p.pitch) * y);
}

} // namespace

bool PixelBlit::Inside(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
           r.bottom <= height;
}

void PixelBlit::Fill(const PixelPlane& dst, const RECT& r, uint32_t value) {
    LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, dst.width);
    LONG top = std::max<LONG>(r.top, 0), bottom = std::min<LONG>(r.bottom, dst.height);
    // When r lies right of the plane, left exceeds right, and taking the larger as the end makes
    // the range empty.
    for (LONG y = top; y < bottom; ++y)
        std::fill(Row(dst, y) + left, Row(dst, y) + std::max(left, right), value);
}

uint32_t PixelBlit::BlendPixel(uint32_t under, uint32_t over) {
    uint32_t keep = 255 - (over >> 24);
    if (keep == 0)
        return over;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (over >> shift) & 0xFF, d = (under >> shift) & 0xFF;
        // With alpha 128 keep is 127, so s 100 over d 200 gives 100 + (25400 + 127) / 255 = 200.
        // The clamp stops a colour larger than its alpha from carrying into the next channel.
        out |= std::min<uint32_t>(255, s + (d * keep + 127) / 255) << shift;
    }
    return out;
}

void PixelBlit::Blit(const PixelPlane& dst, const RECT& dstRect, const PixelPlane& src, const RECT& srcRect,
                     bool blend) {
    LONG dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
    LONG sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    LONG left = std::max<LONG>(dstRect.left, 0), right = std::min<LONG>(dstRect.right, dst.width);
    LONG top = std::max<LONG>(dstRect.top, 0), bottom = std::min<LONG>(dstRect.bottom, dst.height);
    for (LONG y = top; y < bottom; ++y) {
        LONG sy = srcRect.top + static_cast<LONG>(static_cast<int64_t>(y - dstRect.top) * sh / dh);
        const uint32_t* in = Row(src, sy);
        uint32_t* out = Row(dst, y);
        for (LONG x = left; x < right; ++x) {
            // Counted from the unclipped edge, so clipping does not shift the picture. With sw 2
            // and dw 4, offsets 0 to 3 read source columns 0, 0, 1, 1.
            LONG sx = srcRect.left + static_cast<LONG>(static_cast<int64_t>(x - dstRect.left) * sw / dw);
            out[x] = blend ? BlendPixel(out[x], in[sx]) : in[sx];
        }
    }
}

} // namespace velmora
