// DirectDraw as far as the shell uses it: a still of the screen from the primary surface. The
// surface holds the last frame the screen presented, 32-bit X8R8G8B8, top row first.
#pragma once

#include "objbase.h"
#include "wintypes.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_NOTLOCKED static_cast<HRESULT>(0x887602E6L)
#define DDERR_SURFACELOST static_cast<HRESULT>(0x887601C2L)
#define DDERR_WASSTILLDRAWING static_cast<HRESULT>(0x8876021CL)

#define DDSCL_NORMAL 0x00000008
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_PIXELFORMAT 0x00001000
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDLOCK_WAITNOTBUSY 0x00000008
#define DDPF_RGB 0x00000040

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

struct IDirectDrawSurface : IUnknown {
    // The frame is fixed at Lock and stays readable at lpSurface until Unlock.
    virtual HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent) = 0;
    virtual HRESULT Unlock(RECT* pRect) = 0;

protected:
    ~IDirectDrawSurface() = default;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDraw : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    // Only the primary surface (DDSD_CAPS with DDSCAPS_PRIMARYSURFACE) is served.
    virtual HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) = 0;

protected:
    ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;

HRESULT DirectDrawCreate(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter);
