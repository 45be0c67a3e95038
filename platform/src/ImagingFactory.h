// The imaging factory served by CoCreateInstance(CLSID_ImagingFactory).
#pragma once

#include <atomic>

#include "imaging.h"

namespace velmora {

// Creates images and bitmaps but keeps no track of them; the reference count is the only field it
// declares.
class ImagingFactory final : public IImagingFactory {
public:
    ImagingFactory() = default;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateImageFromFile(const WCHAR* pszFilename, IImage** ppImage) override;
    HRESULT CreateImageFromBuffer(const void* pBuffer, UINT size, BufferDisposalFlag disposalFlag,
                                  IImage** ppImage) override;
    HRESULT CreateBitmapFromImage(IImage* pImage, UINT width, UINT height, PixelFormatID pixelFormat,
                                  InterpolationHint hints, IBitmapImage** ppBitmap) override;

private:
    // Private, so that only Release can destroy the factory and it cannot live on the stack.
    ~ImagingFactory() = default;

    // Starts at 1 for the creator, who must release it.
    std::atomic<ULONG> m_refs{1};
};

} // namespace velmora
