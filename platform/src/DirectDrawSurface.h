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

private:
    ~DirectDrawSurface() = default;

    std::atomic<ULONG> m_refs{1};
    std::vector<BYTE> m_pixels;
    bool m_locked = false;
};
