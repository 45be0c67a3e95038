// An off-screen or overlay surface: 32-bit premultiplied ARGB pixels in a DIB section, so a memory DC
// can draw text into them.
#pragma once

#include <memory>

#include "ComObject.h"
#include "ddraw.h"
#include "DibSection.h"
#include "DirectDrawFaults.h"
#include "PixelBlit.h"

namespace velmora {

class OffscreenSurface final : public ComObject<IDirectDrawSurface> {
public:
    // Null when the size is not one a DIB section can take.
    static OffscreenSurface* Create(int width, int height, bool overlay);

    HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT Unlock(RECT* pRect) override;
    HRESULT GetDC(HDC* phdc) override;
    HRESULT ReleaseDC(HDC hdc) override;
    HRESULT Blt(RECT* pDst, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx) override;
    HRESULT AlphaBlt(RECT* pDst, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                     DDALPHABLTFX* pFx) override;
    HRESULT UpdateOverlay(RECT* pSrcRect, IDirectDrawSurface* pDst, RECT* pDstRect, DWORD dwFlags,
                          DDOVERLAYFX* pFx) override;

    bool IsOverlay() const { return overlay_; }
    int Width() const { return dib_->Width(); }
    int Height() const { return dib_->Height(); }
    // The pixels; read them under GdiObjects' lock, which every write here holds.
    PixelPlane Plane() const;

private:
    OffscreenSurface(std::shared_ptr<DibSection> dib, HGDIOBJ bitmap, bool overlay);
    ~OffscreenSurface() override;
    RECT Whole() const { return RECT{0, 0, Width(), Height()}; }

    DirectDrawLife life_;
    std::shared_ptr<DibSection> dib_;
    HGDIOBJ bitmap_;
    bool overlay_;
    bool locked_ = false;
    HDC dc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

} // namespace velmora
