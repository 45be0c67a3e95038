// A bitmap of the imaging component: decoded pixels of a fixed size, read through LockBits.
#pragma once

#include <atomic>
#include <vector>

#include "imaging.h"

namespace velmora {

class ImagingBitmap final : public IBitmapImage {
public:
    // rgba holds width * height 8-bit RGBA pixels, top row first; format is what it reports.
    ImagingBitmap(std::vector<uint8_t> rgba, UINT width, UINT height, PixelFormatID format);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetSize(SIZE* pSize) override;
    HRESULT GetPixelFormatID(PixelFormatID* pPixelFormat) override;
    HRESULT LockBits(const RECT* pRect, UINT flags, PixelFormatID pixelFormat,
                     BitmapData* pLockedBitmapData) override;
    HRESULT UnlockBits(const BitmapData* pLockedBitmapData) override;

private:
    ~ImagingBitmap() = default;

    std::atomic<ULONG> m_refs{1};
    std::vector<uint8_t> m_rgba;
    UINT m_width;
    UINT m_height;
    PixelFormatID m_format;
    std::vector<uint8_t> m_locked; // the pixels of the current lock; empty when unlocked
    bool m_bLocked = false;
};

} // namespace velmora
