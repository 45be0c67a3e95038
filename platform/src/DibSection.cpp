/*
 * Holds a bitmap's pixels in one zeroed buffer and draws into it. Create checks a caller's header
 * and turns it into a size, a row direction and a PixelFormat, which the constructor uses to size
 * the buffer. Describe reports the same facts back in Win32 structures, while Fill and Blend
 * change pixels through the format.
 */
#include "DibSection.h"

#include <algorithm>
#include <cstring>

#include "PixelBlit.h"

namespace velmora {

namespace {

// Larger than any screen the unit drives; keeps width * height * 4 far from overflow.
constexpr LONG kMaxSide = 16384;

} // namespace

std::shared_ptr<DibSection> DibSection::Create(const BITMAPINFO* info) {
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height marks rows stored top-down: -480 gives 480 rows with the first one on top.
    // The sign is passed on separately below.
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    PixelFormat format;
    // Colour masks start right after the header, at biSize bytes. They are handed on only for
    // BI_BITFIELDS, since otherwise other data may lie there.
    const DWORD* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    if (h.biWidth <= 0 || height <= 0 || h.biWidth > kMaxSide || height > kMaxSide || h.biPlanes != 1 ||
        !PixelFormat::FromHeader(h, h.biCompression == BI_BITFIELDS ? masks : nullptr, &format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return std::make_shared<DibSection>(h.biWidth, height, h.biHeight < 0, format, h.biCompression);
}

// A one-pixel, one-bit bitmap. Describe treats this depth as a plain bitmap and gives no pixel
// pointer.
std::shared_ptr<DibSection> DibSection::Monochrome() {
    return std::make_shared<DibSection>(1, 1, false, PixelFormat(1, 0, 0, 0), BI_RGB);
}

// Members are initialised in the order the class declares them, so stride_ must be declared before
// pixels_, whose size is computed from it.
DibSection::DibSection(int width, int height, bool topDown, const PixelFormat& format, DWORD compression)
    : width_(width), height_(height), topDown_(topDown), format_(format), compression_(compression),
      stride_(format.Stride(width)), pixels_(static_cast<size_t>(stride_) * height, 0) {}

int DibSection::Describe(int size, void* out) const {
    DIBSECTION ds{};
    ds.dsBm.bmType = 0;
    ds.dsBm.bmWidth = width_;
    ds.dsBm.bmHeight = height_;
    ds.dsBm.bmWidthBytes = stride_;
    ds.dsBm.bmPlanes = 1;
    ds.dsBm.bmBitsPixel = static_cast<WORD>(format_.Bits());
    bool dib = format_.Bits() > 1;
    ds.dsBm.bmBits = dib ? const_cast<uint8_t*>(pixels_.data()) : nullptr;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = width_;
    ds.dsBmih.biHeight = topDown_ ? -height_ : height_;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = ds.dsBm.bmBitsPixel;
    ds.dsBmih.biCompression = compression_;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(pixels_.size());
    if (compression_ == BI_BITFIELDS) {
        ds.dsBitfields[0] = format_.RedMask();
        ds.dsBitfields[1] = format_.GreenMask();
        ds.dsBitfields[2] = format_.BlueMask();
    }
    // A DIBSECTION only for a DIB section and a buffer that holds one; else the BITMAP part.
    int whole = dib && size >= static_cast<int>(sizeof(DIBSECTION)) ? sizeof(DIBSECTION) : sizeof(BITMAP);
    // A null buffer asks for the size needed, whatever size was passed.
    if (!out)
        return dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
    // A buffer smaller than the structure gets only its first bytes, and the answer is the number
    // copied.
    int n = std::min(size, whole);
    std::memcpy(out, &ds, n);
    return n;
}

RECT DibSection::Clip(const RECT& r) const {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width_),
           std::min<LONG>(r.bottom, height_)};
    // A rectangle wholly outside would come out reversed, so it is made empty instead. In a bitmap
    // 100 wide, left 120 and right 140 clip to 120 and 100, and right becomes 120.
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

void DibSection::Fill(const RECT& r, COLORREF color) {
    RECT c = Clip(r);
    // Encoded once, as the colour is the same for every pixel.
    uint32_t value = format_.Encode(color);
    for (LONG y = c.top; y < c.bottom; ++y) {
        uint8_t* row = Row(y);
        for (LONG x = c.left; x < c.right; ++x)
            format_.Write(row, x, value);
    }
}

void DibSection::Blend(int x, int y, COLORREF color, int coverage) {
    if (premultiplied_) {
        // Treats the row as 32-bit pixels and steps to x without a check, so the caller must pass
        // a position inside the bitmap.
        uint32_t* pixel = reinterpret_cast<uint32_t*>(Row(y)) + x;
        uint32_t over = static_cast<uint32_t>(coverage) << 24;
        // Blue comes first because it takes the lowest byte. Each channel is scaled by coverage
        // before blending: pure red at coverage 128 gives 0x80800000.
        const int channel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
        for (int i = 0; i < 3; ++i)
            over |= static_cast<uint32_t>((channel[i] * coverage + 127) / 255) << (8 * i);
        *pixel = PixelBlit::BlendPixel(*pixel, over);
        return;
    }
    // Full coverage hides what lies beneath, so the old pixel need not be read.
    if (coverage >= 255) {
        SetPixel(x, y, color);
        return;
    }
    COLORREF under = Pixel(x, y);
    auto mix = [coverage](int top, int bottom) {
        // Adding 127 rounds to the nearest value: 200 over 100 at coverage 128 is 38427 / 255,
        // which gives 150.
        return (top * coverage + bottom * (255 - coverage) + 127) / 255;
    };
    SetPixel(x, y,
             RGB(mix(GetRValue(color), GetRValue(under)), mix(GetGValue(color), GetGValue(under)),
                 mix(GetBValue(color), GetBValue(under))));
}

} // namespace velmora
