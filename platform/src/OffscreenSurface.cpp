/*
 * One pixel buffer is reached in three ways: through the pointer Lock gives, through a memory DC,
 * and through the two blits. Lock and GetDC shut each other out until Unlock or ReleaseDC.
 * ReleaseDC and the blits tell the OverlayCompositor that the pixels changed, which matters only
 * while the surface is shown. UpdateOverlay puts an overlay surface on the screen or takes it off
 * by way of that same compositor.
 */
#include "OffscreenSurface.h"

#include <cstring>

#include "DirectDrawSurface.h"
#include "GdiObjects.h"
#include "OverlayCompositor.h"

namespace velmora {

namespace {

// At this side a row takes 65536 bytes and a full square 1 GiB, so pitch and total size still fit
// a signed 32-bit int.
constexpr int kMaxSide = 16384;

} // namespace

OffscreenSurface* OffscreenSurface::Create(int width, int height, bool overlay) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto dib = std::make_shared<DibSection>(
        width, height, true, PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF), BI_BITFIELDS);
    // Agrees with DDPF_ALPHAPREMULT, which Lock reports to its callers.
    dib->SetPremultipliedAlpha(true);
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    HGDIOBJ bitmap = table.Insert(dib);
    return new OffscreenSurface(std::move(dib), bitmap, overlay);
}

OffscreenSurface::OffscreenSurface(std::shared_ptr<DibSection> dib, HGDIOBJ bitmap, bool overlay)
    : dib_(std::move(dib)), bitmap_(bitmap), overlay_(overlay) {}

// The DC goes first because the bitmap is still selected into it; only then does the bitmap leave
// the handle table. The compositor holds a reference to a shown surface, so one that gets here is
// no longer on the screen.
OffscreenSurface::~OffscreenSurface() {
    if (dc_)
        ReleaseDC(dc_);
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    table.Remove(bitmap_);
}

// Rows of 32-bit pixels are DWORD-aligned by themselves, so the pitch has no padding.
PixelPlane OffscreenSurface::Plane() const {
    return PixelPlane{static_cast<uint8_t*>(dib_->Bits()), Width(), Height(), Width() * 4};
}

HRESULT OffscreenSurface::Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD, HANDLE) {
    // Only the whole surface can be locked; a rectangle is refused.
    if (pRect || !pDesc)
        return DDERR_INVALIDPARAMS;
    if (locked_ || dc_)
        return DDERR_LOCKEDSURFACES;
    // The caller's dwSize has to outlive the clearing of the structure.
    const DWORD size = pDesc->dwSize;
    std::memset(pDesc, 0, sizeof(*pDesc));
    pDesc->dwSize = size;
    pDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    pDesc->dwWidth = static_cast<DWORD>(Width());
    pDesc->dwHeight = static_cast<DWORD>(Height());
    pDesc->lPitch = Width() * 4;
    pDesc->lpSurface = dib_->Bits();
    pDesc->ddpfPixelFormat = {sizeof(DDPIXELFORMAT),
                              DDPF_RGB | DDPF_ALPHAPIXELS | DDPF_ALPHAPREMULT,
                              0,
                              32,
                              0x00FF0000,
                              0x0000FF00,
                              0x000000FF,
                              0xFF000000};
    pDesc->ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY | (overlay_ ? DDSCAPS_OVERLAY : 0);
    locked_ = true;
    return DD_OK;
}

HRESULT OffscreenSurface::Unlock(RECT*) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
}

HRESULT OffscreenSurface::GetDC(HDC* phdc) {
    if (!phdc)
        return DDERR_INVALIDPARAMS;
    *phdc = nullptr;
    // With a DC out, this answer comes before the one for a lock.
    if (dc_)
        return DDERR_DCALREADYCREATED;
    if (locked_)
        return DDERR_LOCKEDSURFACES;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return DDERR_OUTOFMEMORY;
    // The DC's first bitmap is kept, since ReleaseDC must select it again before the DC is
    // deleted.
    oldBitmap_ = SelectObject(dc, bitmap_);
    if (!oldBitmap_) {
        DeleteDC(dc);
        return DDERR_GENERIC;
    }
    dc_ = *phdc = dc;
    return DD_OK;
}

HRESULT OffscreenSurface::ReleaseDC(HDC hdc) {
    if (!dc_ || hdc != dc_)
        return DDERR_NODC;
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    // GDI drawing goes straight into the pixels unreported, so giving the DC back is the moment to
    // show it.
    OverlayCompositor::Instance().Changed(this);
    return DD_OK;
}

HRESULT OffscreenSurface::Blt(RECT* pDst, IDirectDrawSurface*, RECT*, DWORD dwFlags, DDBLTFX* pFx) {
    if (!(dwFlags & DDBLT_COLORFILL) || !pFx)
        return DDERR_UNSUPPORTED;
    // A fault set for this step returns before any pixel is touched.
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::ColorFill))
        return fault;
    RECT r = pDst ? *pDst : Whole();
    if (!PixelBlit::Inside(r, Width(), Height()))
        return DDERR_INVALIDRECT;
    {
        // The GDI lock ends with this block, before Changed takes the compositor's lock. The
        // compositor takes the two in the other order, so holding this one longer could deadlock.
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        PixelBlit::Fill(Plane(), r, pFx->dwFillColor);
    }
    OverlayCompositor::Instance().Changed(this);
    return DD_OK;
}

HRESULT OffscreenSurface::AlphaBlt(RECT* pDst, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                                   DDALPHABLTFX*) {
    // The cast gives null both for a null source and for another kind of surface; both are
    // refused.
    auto* src = dynamic_cast<OffscreenSurface*>(pSrc);
    if (!src)
        return DDERR_INVALIDPARAMS;
    RECT dst = pDst ? *pDst : Whole();
    RECT from = pSrcRect ? *pSrcRect : src->Whole();
    // An empty destination draws nothing; a source outside the picture is the caller's mistake.
    if (dst.right <= dst.left || dst.bottom <= dst.top)
        return DD_OK;
    if (!PixelBlit::Inside(from, src->Width(), src->Height()))
        return DDERR_INVALIDRECT;
    {
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        PixelBlit::Blit(Plane(), dst, src->Plane(), from, !(dwFlags & DDABLT_NOBLEND));
    }
    OverlayCompositor::Instance().Changed(this);
    return DD_OK;
}

HRESULT OffscreenSurface::UpdateOverlay(RECT* pSrcRect, IDirectDrawSurface* pDst, RECT* pDstRect,
                                        DWORD dwFlags, DDOVERLAYFX*) {
    if (!overlay_ || !dynamic_cast<DirectDrawSurface*>(pDst))
        return DDERR_INVALIDPARAMS;
    OverlayCompositor& compositor = OverlayCompositor::Instance();
    // Hide wins when both flags are set, and it succeeds even if the overlay was not shown.
    if (dwFlags & DDOVER_HIDE) {
        compositor.Hide(this);
        return DD_OK;
    }
    if (!(dwFlags & DDOVER_SHOW))
        return DDERR_INVALIDPARAMS;
    RECT from = pSrcRect ? *pSrcRect : Whole();
    if (!PixelBlit::Inside(from, Width(), Height()))
        return DDERR_INVALIDRECT;
    // Without a destination the overlay lies at the source's own coordinates, unscaled.
    RECT to = pDstRect ? *pDstRect : from;
    // The compositor sizes its buffers from this rectangle, so an empty or reversed one must stop
    // here.
    if (to.right <= to.left || to.bottom <= to.top)
        return DDERR_INVALIDRECT;
    compositor.Show(this, from, to, OverlayCompositor::Layer::Normal, (dwFlags & DDOVER_ALPHASRC) != 0);
    return DD_OK;
}

} // namespace velmora
