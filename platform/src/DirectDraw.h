// The DirectDraw object: the primary surface, off-screen and overlay surfaces, the driver's caps.
#pragma once

#include "ComObject.h"
#include "ddraw.h"

class DirectDraw final : public velmora::ComObject<IDirectDraw> {
public:
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) override;
    HRESULT GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) override;

private:
    ~DirectDraw() override = default;
    HRESULT CreateOffscreen(const DDSURFACEDESC& desc, bool overlay, IDirectDrawSurface** ppSurface);
};
