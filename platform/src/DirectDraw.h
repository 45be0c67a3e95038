// The DirectDraw object: serves the primary surface and nothing else.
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

private:
    ~DirectDraw() = default;

    std::atomic<ULONG> m_refs{1};
};
