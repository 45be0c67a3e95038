// The DirectDraw object: the primary surface, off-screen and overlay surfaces, the driver's caps.
#pragma once

#include "ComObject.h"
#include "ddraw.h"
#include "DirectDrawFaults.h"

class DirectDraw final : public velmora::ComObject<IDirectDraw> {
public:
    // IUnknown and the video-port container.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) override;
    HRESULT GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) override;

private:
    ~DirectDraw() override = default;
    HRESULT CreateOffscreen(const DDSURFACEDESC& desc, bool overlay, IDirectDrawSurface** ppSurface);

    velmora::DirectDrawLife m_life;
};
