// The bars' DirectDraw steps: the objects, the overlay, pictures from skin pixels, blits and text.
#include <cstring>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "SmartBar.h"

namespace {

// Surfaces made by CreateSurface share this format: 32-bit pixels with alpha in the top byte, then
// red, green and blue. The colours count as already multiplied by alpha, and LoadSkinPicture only
// reorders bytes, so skin pixels must arrive premultiplied.
const DDPIXELFORMAT kBarFormat = {sizeof(DDPIXELFORMAT),
                                  DDPF_RGB | DDPF_ALPHAPIXELS | DDPF_ALPHAPREMULT,
                                  0,
                                  32,
                                  0x00FF0000,
                                  0x0000FF00,
                                  0x000000FF,
                                  0xFF000000};

// Null means failure; otherwise the caller owns the returned surface and has to release it.
IDirectDrawSurface* CreateSurface(IDirectDraw* pDD, int width, int height, DWORD caps) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwHeight = static_cast<DWORD>(height);
    desc.dwWidth = static_cast<DWORD>(width);
    desc.ddsCaps.dwCaps = caps;
    desc.ddpfPixelFormat = kBarFormat;
    IDirectDrawSurface* pSurface = nullptr;
    return pDD->CreateSurface(&desc, &pSurface, nullptr) == DD_OK ? pSurface : nullptr;
}

// Zero in kBarFormat is fully transparent black. A new surface's contents are undefined until this
// fill.
BOOL ClearSurface(IDirectDrawSurface* pSurface, int width, int height) {
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    RECT r = {0, 0, width, height};
    return pSurface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx) == DD_OK;
}

// Taking the pointer by reference lets it null the member itself, so a second release does
// nothing.
template <typename T> void ReleaseAndClear(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

// Builds in order of dependency: the object, its cooperative level, the primary surface, then the
// back surface. A failure before CreateBack releases what the earlier steps made.
BOOL CSmartBar::InitDirectDraw() {
    if (DirectDrawCreate(nullptr, &m_pDD, nullptr) != DD_OK) {
        m_pDD = nullptr;
        return FALSE;
    }
    if (m_pDD->SetCooperativeLevel(m_hWnd, 0) != DD_OK) {
        ReleaseDirectDraw();
        return FALSE;
    }
    // The primary gets no size or pixel format because it stands for the display itself; here it
    // only serves as the surface the overlay is placed on.
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (m_pDD->CreateSurface(&desc, &m_pPrimary, nullptr) != DD_OK) {
        m_pPrimary = nullptr;
        ReleaseDirectDraw();
        return FALSE;
    }
    return CreateBack();
}

// The back surface has the overlay's size, so the last copy neither stretches nor cuts the bar.
BOOL CSmartBar::CreateBack() {
    // CreateOverlay comes here again after widening the bar, so an earlier back surface goes
    // first.
    ReleaseAndClear(m_pBack);
    m_pBack = CreateSurface(m_pDD, m_nWidth, m_nHeight, DDSCAPS_VIDEOMEMORY);
    if (!m_pBack) {
        ReleaseDirectDraw();
        return FALSE;
    }
    return ClearSurface(m_pBack, m_nWidth, m_nHeight);
}

// Puts the bar on screen. An overlay that already exists counts as success, so repeated calls
// change nothing.
BOOL CSmartBar::CreateOverlay() {
    if (!m_pDD || !m_pPrimary)
        return FALSE;
    if (m_pOverlay)
        return TRUE;
    m_ddCaps = DDCAPS{};
    m_ddCaps.dwSize = sizeof m_ddCaps;
    if (m_pDD->GetCaps(&m_ddCaps, nullptr) != DD_OK || !(m_ddCaps.ddsCaps.dwCaps & DDSCAPS_OVERLAY)) {
        ReleaseDirectDraw();
        return FALSE;
    }
    // The overlay's width must be a multiple of this value; zero means no such demand and must not
    // reach the modulo. With an alignment of 16, a width of 250 leaves 10, so 6 is added to give
    // 256, and the back surface is rebuilt to match.
    DWORD align = m_ddCaps.dwOverlayAlignSize;
    if (align != 0 && m_nWidth % static_cast<int>(align) != 0) {
        m_nWidth += static_cast<int>(align) - m_nWidth % static_cast<int>(align);
        if (!CreateBack())
            return FALSE;
    }
    m_pOverlay =
        CreateSurface(m_pDD, m_nWidth, m_nHeight, DDSCAPS_VIDEOMEMORY | DDSCAPS_OVERLAY | DDSCAPS_FLIP);
    if (!m_pOverlay) {
        ReleaseDirectDraw();
        return FALSE;
    }
    // Cleared before it is shown, or leftover video memory would appear until the first present.
    if (!ClearSurface(m_pOverlay, m_nWidth, m_nHeight))
        return FALSE;
    // DDOVER_ALPHASRC applies each pixel's own alpha, so the screen shows through the bar's
    // transparent parts.
    m_dwOverlayFlags = DDOVER_SHOW | DDOVER_ALPHASRC;
    m_ddOverlayFx = DDOVERLAYFX{};
    m_ddOverlayFx.dwSize = sizeof m_ddOverlayFx;
    // Both rectangles have the same size, so nothing is scaled; only the second carries the screen
    // position.
    RECT src = {0, 0, m_nWidth, m_nHeight};
    RECT dst = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    if (m_pOverlay->UpdateOverlay(&src, m_pPrimary, &dst, m_dwOverlayFlags, &m_ddOverlayFx) != DD_OK) {
        HideOverlay();
        return FALSE;
    }
    return TRUE;
}

// The surface is released only once the hide succeeds; after a refusal it is kept, so the call can
// be repeated. The back surface and pictures stay for the next CreateOverlay.
BOOL CSmartBar::HideOverlay() {
    if (!m_pOverlay)
        return TRUE;
    if (m_pOverlay->UpdateOverlay(nullptr, m_pPrimary, nullptr, DDOVER_HIDE, nullptr) != DD_OK)
        return FALSE;
    ReleaseAndClear(m_pOverlay);
    return TRUE;
}

// The surfaces go before the object that created them.
void CSmartBar::ReleaseDirectDraw() {
    ReleaseAndClear(m_pPrimary);
    ReleaseAndClear(m_pBack);
    ReleaseAndClear(m_pDD);
}

// Only the surface goes; the slot's width and height keep their old values.
void CSmartBar::ReleasePicture(SmartBarPicture* pPicture) {
    ReleaseAndClear(pPicture->pSurface);
}

// Skin pixels are R, G, B, A; the surface takes B, G, R, A.
BOOL CSmartBar::LoadSkinPicture(SmartBarPicture* pSlot, const BYTE* pPixels, int width, int height,
                                int bytesPerPixel) {
    if (!pPixels || !pSlot || !m_pDD || !m_pPrimary || bytesPerPixel != 4)
        return FALSE;
    // The old picture goes before the new one is made, and the slot is filled only after a
    // successful unlock, so a failure in between leaves it without a surface.
    ReleasePicture(pSlot);
    IDirectDrawSurface* pSurface = CreateSurface(m_pDD, width, height, DDSCAPS_VIDEOMEMORY);
    if (!pSurface) {
        ReleaseDirectDraw();
        return FALSE;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    if (pSurface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) {
        pSurface->Release();
        return FALSE;
    }
    // Source rows are packed, 144 bytes apart for a width of 36, while surface rows lie lPitch
    // bytes apart, which can be more. Each row's start is therefore computed separately.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = pPixels + rowBytes * y;
        BYTE* out = static_cast<BYTE*>(desc.lpSurface) + static_cast<ptrdiff_t>(desc.lPitch) * y;
        for (size_t i = 0; i < rowBytes; i += 4) {
            out[i] = in[i + 2];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i];
            out[i + 3] = in[i + 3];
        }
    }
    if (pSurface->Unlock(nullptr) != DD_OK) {
        pSurface->Release();
        return FALSE;
    }
    *pSlot = SmartBarPicture{pSurface, width, height};
    return TRUE;
}

// Replaces the target pixels, alpha included. A null rectangle means the whole surface, so a null
// pDst stretches the picture over the bar.
void CSmartBar::CopyPicture(const SmartBarPicture& picture, const RECT* pDst, const RECT* pSrc) {
    if (picture.pSurface && m_pBack)
        m_pBack->AlphaBlt(const_cast<RECT*>(pDst), picture.pSurface, const_cast<RECT*>(pSrc),
                          DDABLT_NOBLEND | DDABLT_WAITNOTBUSY, nullptr);
}

// Mixes the picture into what is already drawn by its alpha, so it has to follow the background.
void CSmartBar::BlendPicture(const SmartBarPicture& picture, const RECT* pDst, const RECT* pSrc) {
    if (picture.pSurface && m_pBack)
        m_pBack->AlphaBlt(const_cast<RECT*>(pDst), picture.pSurface, const_cast<RECT*>(pSrc),
                          DDABLT_WAITNOTBUSY, nullptr);
}

// Copies without blending, so transparent pixels also wipe what the previous frame left on the
// overlay.
void CSmartBar::PresentBack() {
    m_pOverlay->AlphaBlt(nullptr, m_pBack, nullptr, DDABLT_NOBLEND | DDABLT_WAITNOTBUSY, nullptr);
}

void CSmartBar::DrawText(LPCWSTR pszText, const RECT& rect, UINT format, int pointSize, COLORREF color) {
    DrawSurfaceText(m_pBack, pszText, &rect, format, pointSize, color);
}

void CSmartBar::DrawSurfaceText(IDirectDrawSurface* pSurface, LPCWSTR pszText, const RECT* pRect, UINT format,
                                int pointSize, COLORREF color) {
    if (!pSurface || !pszText || !pRect || !pszText[0])
        return;
    HDC hdc = nullptr;
    // The surface stays tied up by this device context until ReleaseDC, so no path below may
    // return early.
    if (pSurface->GetDC(&hdc) != DD_OK)
        return;
    LOGFONT lf = {};
    // A negative height asks for character height rather than cell height. At 96 dots per inch, 36
    // points give -(36 * 96) / 72 = -48 pixels.
    lf.lfHeight = -(pointSize * GetDeviceCaps(hdc, LOGPIXELSY)) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = CLEARTYPE_QUALITY;
    DWORD idFont = 0;
    if (m_pTexManager && m_pTexManager->GetConfig())
        idFont = m_pTexManager->GetConfig()->GetData().idFont;
    const WCHAR* face = m_pTexManager ? CTextGL::FaceName(idFont) : u"Tahoma";
    std::memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(WCHAR));
    HFONT font = CreateFontIndirect(&lf);
    SetBkColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    // The previous font is kept because ours must be deselected before DeleteObject can free it.
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, color);
    RECT r = *pRect;
    ::DrawTextW(hdc, pszText, -1, &r, format);
    SelectObject(hdc, old);
    DeleteObject(font);
    pSurface->ReleaseDC(hdc);
}
