// A device-independent bitmap whose pixels the caller reaches directly (CreateDIBSection), and the
// 1 x 1 monochrome bitmap a new memory DC holds.
#pragma once

#include <memory>
#include <vector>

#include "GdiObject.h"
#include "PixelFormat.h"

namespace velmora {

class DibSection : public GdiObject {
public:
    // Null for a size or layout we do not support (the reason in GetLastError).
    static std::shared_ptr<DibSection> Create(const BITMAPINFO* info);
    static std::shared_ptr<DibSection> Monochrome();

    DibSection(int width, int height, bool topDown, const PixelFormat& format, DWORD compression);

    DWORD Type() const override { return OBJ_BITMAP; }
    int Describe(int size, void* out) const override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const PixelFormat& Format() const { return format_; }
    void* Bits() { return pixels_.data(); }
    // Row y counted from the top, whichever way the rows are stored.
    uint8_t* Row(int y) {
        return pixels_.data() + static_cast<size_t>(stride_) * (topDown_ ? y : height_ - 1 - y);
    }
    const uint8_t* Row(int y) const {
        return pixels_.data() + static_cast<size_t>(stride_) * (topDown_ ? y : height_ - 1 - y);
    }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    COLORREF Pixel(int x, int y) const { return format_.Decode(format_.Read(Row(y), x)); }
    void SetPixel(int x, int y, COLORREF color) { format_.Write(Row(y), x, format_.Encode(color)); }
    // Fills the part of r inside the bitmap.
    void Fill(const RECT& r, COLORREF color);
    // Mixes color over the pixel by coverage (0 leaves it, 255 replaces it). A 32-bit bitmap with
    // premultiplied alpha (a DirectDraw surface's) takes the coverage into its alpha byte too.
    void Blend(int x, int y, COLORREF color, int coverage);
    void SetPremultipliedAlpha(bool on) { premultiplied_ = on && format_.Bits() == 32; }
    // The part of r inside the bitmap.
    RECT Clip(const RECT& r) const;

    // The DC it is selected into; a bitmap is in at most one at a time (the monochrome one excepted).
    const void* Owner() const { return owner_; }
    void SetOwner(const void* dc) { owner_ = dc; }

private:
    int width_;
    int height_;
    bool topDown_;
    PixelFormat format_;
    DWORD compression_;
    int stride_;
    std::vector<uint8_t> pixels_;
    const void* owner_ = nullptr;
    bool premultiplied_ = false;
};

} // namespace velmora
