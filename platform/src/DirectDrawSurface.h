// The primary surface: the last presented frame, converted to X8R8G8B8 when locked.
#pragma once

#include <atomic>
#include <vector>

#include "ddraw.h"

class DirectDrawSurface final : public IDirectDrawSurface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT Unlock(RECT* pRect) override;
    // The screen takes no drawing: overlays lie over it.
    HRESULT GetDC(HDC*) override { return DDERR_UNSUPPORTED; }
    HRESULT ReleaseDC(HDC) override { return DDERR_UNSUPPORTED; }
    HRESULT Blt(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDBLTFX*) override { return DDERR_UNSUPPORTED; }
    HRESULT AlphaBlt(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDALPHABLTFX*) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT UpdateOverlay(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDOVERLAYFX*) override {
        return DDERR_UNSUPPORTED;
    }

private:
    ~DirectDrawSurface() = default;

    std::atomic<ULONG> m_refs{1};
    std::vector<BYTE> m_pixels;
    bool m_locked = false;
};
