// The DirectDraw object: the primary surface, off-screen and overlay surfaces, the driver's caps.
#pragma once

#include <atomic>

#include "ddraw.h"

class DirectDraw final : public IDirectDraw {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) override;
    HRESULT GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) override;

private:
    ~DirectDraw() = default;
    HRESULT CreateOffscreen(const DDSURFACEDESC& desc, bool overlay, IDirectDrawSurface** ppSurface);

    std::atomic<ULONG> m_refs{1};
};
