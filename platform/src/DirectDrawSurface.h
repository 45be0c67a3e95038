// The primary surface: the last presented frame, converted to X8R8G8B8 when locked.
#pragma once

#include <vector>

#include "ComObject.h"
#include "ddraw.h"
#include "DirectDrawFaults.h"

class DirectDrawSurface final : public velmora::ComObject<IDirectDrawSurface> {
public:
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
    ~DirectDrawSurface() override = default;

    velmora::DirectDrawLife m_life;
    std::vector<BYTE> m_pixels;
    bool m_locked = false;
};
