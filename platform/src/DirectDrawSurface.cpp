/*
 * Lets a caller read the last presented frame as a locked primary surface. Lock copies the frame
 * into m_pixels in the surface's byte order and describes that buffer; Unlock only ends the lock.
 * The pointer handed out belongs to the surface and holds until a later Lock refills the buffer or
 * the surface goes away.
 */
#include "DirectDrawSurface.h"

#include <cstring>

#include "velmora/FrameCapture.h"

// Only whole-surface locks: the shell copies the screen as one block.
HRESULT DirectDrawSurface::Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD, HANDLE) {
    if (pRect || !pDesc)
        return DDERR_INVALIDPARAMS;
    velmora::CapturedFrame frame;
    if (!velmora::GetLastPresentedFrame(&frame) || frame.width <= 0 || frame.height <= 0)
        return DDERR_SURFACELOST;
    m_pixels.resize(frame.rgba.size());
    // Swaps red and blue: bytes 10 20 30 FF become 30 20 10 00, which a little-endian DWORD reads
    // as 0x00102030, matching the masks below.
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        m_pixels[i] = frame.rgba[i + 2];
        m_pixels[i + 1] = frame.rgba[i + 1];
        m_pixels[i + 2] = frame.rgba[i];
        m_pixels[i + 3] = 0; // the X byte carries nothing
    }
    // Kept aside because the memset wipes the caller's dwSize too.
    const DWORD size = pDesc->dwSize;
    std::memset(pDesc, 0, sizeof(*pDesc));
    pDesc->dwSize = size;
    pDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    pDesc->dwWidth = static_cast<DWORD>(frame.width);
    pDesc->dwHeight = static_cast<DWORD>(frame.height);
    pDesc->lPitch = frame.width * 4;
    pDesc->lpSurface = m_pixels.data();
    pDesc->ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    pDesc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    m_locked = true;
    return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(RECT*) {
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    return DD_OK;
}
