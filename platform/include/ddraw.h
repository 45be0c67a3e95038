// DirectDraw as far as the shell uses it: the primary surface (a still of the GL screen, 32-bit
// X8R8G8B8, top row first), off-screen surfaces in 32-bit premultiplied ARGB that GDI can draw text
// into, colour fills, alpha blits, and overlays the display blends over the screen.
#pragma once

#include "objbase.h"
#include "wingdi.h"
#include "wintypes.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDRECT static_cast<HRESULT>(0x88760096L)
#define DDERR_INVALIDPIXELFORMAT static_cast<HRESULT>(0x88760091L)
#define DDERR_NOOVERLAYHW static_cast<HRESULT>(0x887600B4L)
#define DDERR_NOTLOCKED static_cast<HRESULT>(0x887602E6L)
#define DDERR_LOCKEDSURFACES static_cast<HRESULT>(0x887600A0L)
#define DDERR_DCALREADYCREATED static_cast<HRESULT>(0x8876026CL)
#define DDERR_NODC static_cast<HRESULT>(0x8876022EL)
#define DDERR_SURFACELOST static_cast<HRESULT>(0x887601C2L)
#define DDERR_WASSTILLDRAWING static_cast<HRESULT>(0x8876021CL)

#define DDSCL_NORMAL 0x00000008

#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_PIXELFORMAT 0x00001000

#define DDSCAPS_FLIP 0x00000004
#define DDSCAPS_OVERLAY 0x00000010
#define DDSCAPS_PRIMARYSURFACE 0x00000040
#define DDSCAPS_VIDEOMEMORY 0x00000100

#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_RGB 0x00000040
#define DDPF_ALPHAPREMULT 0x00008000

#define DDLOCK_WAITNOTBUSY 0x00000008

#define DDBLT_COLORFILL 0x00000400
#define DDBLT_WAITNOTBUSY 0x01000000
#define DDABLT_WAITNOTBUSY 0x01000000
#define DDABLT_NOBLEND 0x02000000

#define DDOVER_SHOW 0x00000004
#define DDOVER_HIDE 0x00000020
#define DDOVER_ALPHASRC 0x00000400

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

// The driver's capabilities, 128 bytes: the surface capabilities at byte 16, the size an overlay's
// width must be a multiple of at byte 96 (0: any).
struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DDSCAPS ddsCaps;
    DWORD dwOther[19];
    DWORD dwOverlayAlignSize;
    DWORD dwRest[7];
};
static_assert(sizeof(DDCAPS) == 128);
static_assert(offsetof(DDCAPS, ddsCaps) == 16 && offsetof(DDCAPS, dwOverlayAlignSize) == 96);

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwROP;
    DWORD dwFillColor; // a pixel value of the destination's format
};

struct DDALPHABLTFX {
    DWORD dwSize;
};

// 28 bytes; the shell passes it cleared.
struct DDOVERLAYFX {
    DWORD dwSize;
    DWORD dwAlphaConst;
    DWORD dwOther[5];
};
static_assert(sizeof(DDOVERLAYFX) == 28);

struct IDirectDrawSurface : IUnknown {
    // The primary's frame is fixed at Lock; an off-screen surface's own pixels. Both stay readable at
    // lpSurface until Unlock. Whole-surface locks only.
    virtual HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent) = 0;
    virtual HRESULT Unlock(RECT* pRect) = 0;
    // A memory DC over an off-screen surface: text drawn there lays its coverage down as
    // premultiplied alpha, so it shows on a transparent surface.
    virtual HRESULT GetDC(HDC* phdc) = 0;
    virtual HRESULT ReleaseDC(HDC hdc) = 0;
    // DDBLT_COLORFILL only: fills pDst (null: the whole surface) with pFx->dwFillColor.
    virtual HRESULT Blt(RECT* pDst, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                        DDBLTFX* pFx) = 0;
    // Copies (DDABLT_NOBLEND) or blends by premultiplied alpha pSrcRect of pSrc into pDst, scaled;
    // null rectangles mean the whole surface.
    virtual HRESULT AlphaBlt(RECT* pDst, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                             DDALPHABLTFX* pFx) = 0;
    // Shows (DDOVER_SHOW) an overlay surface's pSrcRect at pDstRect of the primary pDst, or hides it.
    virtual HRESULT UpdateOverlay(RECT* pSrcRect, IDirectDrawSurface* pDst, RECT* pDstRect, DWORD dwFlags,
                                  DDOVERLAYFX* pFx) = 0;

protected:
    ~IDirectDrawSurface() = default;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDraw : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    // The primary (DDSCAPS_PRIMARYSURFACE), or an off-screen or overlay surface of DDSD_WIDTH x
    // DDSD_HEIGHT in 32-bit ARGB (a DDSD_PIXELFORMAT of another depth is refused).
    virtual HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) = 0;
    virtual HRESULT GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) = 0;

protected:
    ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;

HRESULT DirectDrawCreate(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter);
