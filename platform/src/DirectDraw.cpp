/*
 * Creates the DirectDraw object and, through it, surfaces and capability records. Each entry point
 * checks its arguments, clears its result pointer if it has one, and then asks DirectDrawFaults
 * whether the step was told to fail, so an injected error leaves no object behind. CreateSurface
 * makes the primary surface itself and passes other requests to CreateOffscreen, which takes the
 * overlay limits from the shared OverlayCompositor. GetCaps reports overlay support from that same
 * compositor, so the two agree.
 */
#include "DirectDraw.h"

#include <initializer_list>

#include "DirectDrawSurface.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "VideoPortContainer.h"

using velmora::DirectDrawFaults;
using velmora::DirectDrawStep;
using velmora::OffscreenSurface;
using velmora::OverlayCompositor;

// Interfaces other than the video-port container go to the base class. Each successful query for
// the container makes a new one, so two queries give two different objects.
HRESULT DirectDraw::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject || !IsEqualIID(riid, IID_IDDVideoPortContainer))
        return ComObject::QueryInterface(riid, ppvObject);
    *ppvObject = nullptr;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::QueryVideoPortContainer))
        return fault;
    *ppvObject = static_cast<IDDVideoPortContainer*>(new velmora::VideoPortContainer());
    return S_OK;
}

// There is no exclusive mode here; every level is accepted.
HRESULT DirectDraw::SetCooperativeLevel(HWND, DWORD) {
    return DirectDrawFaults::Check(DirectDrawStep::SetCooperativeLevel);
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) {
    if (!ppSurface)
        return DDERR_INVALIDPARAMS;
    *ppSurface = nullptr;
    if (!pDesc || pOuter)
        return DDERR_INVALIDPARAMS;
    // dwCaps counts only when DDSD_CAPS marks it as filled in; without the flag caps is 0 and the
    // request is for a plain off-screen surface.
    DWORD caps = pDesc->dwFlags & DDSD_CAPS ? pDesc->ddsCaps.dwCaps : 0;
    // For a plain off-screen surface this also yields CreateOverlay, but the next test consults
    // the step only when a primary or overlay bit is set. With both bits set, primary wins here
    // and below.
    const DirectDrawStep step =
        caps & DDSCAPS_PRIMARYSURFACE ? DirectDrawStep::CreatePrimary : DirectDrawStep::CreateOverlay;
    if (HRESULT fault =
            (caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_OVERLAY)) ? DirectDrawFaults::Check(step) : DD_OK)
        return fault;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        *ppSurface = new DirectDrawSurface();
        return DD_OK;
    }
    return CreateOffscreen(*pDesc, caps & DDSCAPS_OVERLAY, ppSurface);
}

// 32-bit ARGB only; an overlay needs the driver's support and a width of its alignment.
HRESULT DirectDraw::CreateOffscreen(const DDSURFACEDESC& desc, bool overlay, IDirectDrawSurface** ppSurface) {
    // Both flags must be present: comparing with the full mask refuses a description that gives
    // only one dimension.
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if ((desc.dwFlags & DDSD_PIXELFORMAT) && desc.ddpfPixelFormat.dwRGBBitCount != 32)
        return DDERR_INVALIDPIXELFORMAT;
    OverlayCompositor& compositor = OverlayCompositor::Instance();
    if (overlay && !compositor.OverlaysSupported())
        return DDERR_NOOVERLAYHW;
    // An alignment of 0 means no constraint, and testing it first also avoids a modulo by zero.
    // With an alignment of 16, a width of 96 passes and 100 is refused (remainder 4).
    unsigned align = compositor.AlignSize();
    if (overlay && align != 0 && desc.dwWidth % align != 0)
        return DDERR_INVALIDPARAMS;
    // The sizes are unsigned here but Create takes int; a larger value would turn negative in the
    // cast.
    if (desc.dwWidth > 0x7FFFFFFF || desc.dwHeight > 0x7FFFFFFF)
        return DDERR_INVALIDPARAMS;
    OffscreenSurface* surface =
        OffscreenSurface::Create(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), overlay);
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *ppSurface = surface;
    return DD_OK;
}

HRESULT DirectDraw::GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) {
    if ((!pDriverCaps && !pHelCaps) || (pDriverCaps && pDriverCaps->dwSize != sizeof(DDCAPS)))
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::GetCaps))
        return fault;
    OverlayCompositor& compositor = OverlayCompositor::Instance();
    for (DDCAPS* caps : {pDriverCaps, pHelCaps}) {
        if (!caps)
            continue;
        *caps = DDCAPS{};
        caps->dwSize = sizeof(DDCAPS);
        caps->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
        // Only the driver's record can show overlays; the HEL record keeps just the primary
        // surface and video memory.
        if (caps == pDriverCaps && compositor.OverlaysSupported()) {
            caps->ddsCaps.dwCaps |= DDSCAPS_OVERLAY | DDSCAPS_FLIP;
            caps->dwOverlayAlignSize = compositor.AlignSize();
        }
    }
    return DD_OK;
}

HRESULT DirectDrawCreate(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter) {
    if (!ppDD)
        return DDERR_INVALIDPARAMS;
    *ppDD = nullptr;
    if (pGuid || pOuter) // only the default driver
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::Create))
        return fault;
    *ppDD = new DirectDraw();
    return DD_OK;
}

namespace velmora {

HRESULT CreateDirectDraw(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter) {
    return DirectDrawCreate(pGuid, ppDD, pOuter);
}

} // namespace velmora
