// A pop-up strip over the screen (volume, phone, media, drop-down, top banner). Not a GL control:
// each bar has a hidden window of its own and a DirectDraw overlay in premultiplied ARGB that the
// display blends over the screen. A bar draws into its back surface with alpha blits and GDI text,
// then copies that onto the overlay; it redraws on a 50 ms timer when something changed and hides
// itself after the time-out of its last show.
#pragma once

#include "ddraw.h"
#include "windows.h"

class CTexManagerGL;

enum SmartBarIndex : DWORD {
    SMARTBAR_VOLUME = 0,
    SMARTBAR_PHONE = 1,
    SMARTBAR_MEDIA = 2,
    SMARTBAR_DROP = 3,
    SMARTBAR_TOPBANNER = 5,
};

// A skin picture as a surface, with its size.
struct SmartBarPicture {
    IDirectDrawSurface* pSurface = nullptr;
    int nWidth = 0;
    int nHeight = 0;
};

class CSmartBar {
public:
    static constexpr UINT_PTR TIMER_SMARTBAR_AUTOHIDE = 303;
    static constexpr UINT_PTR TIMER_SMARTBAR_REFRESH = 304;
    static constexpr DWORD kNoTimeout = 0xFFFFFFFF;
    static constexpr UINT kTextCentred = DT_CENTER | DT_VCENTER;
    static constexpr UINT kTextEllipsis = DT_CENTER | DT_WORD_ELLIPSIS;

    CSmartBar();
    virtual ~CSmartBar();
    CSmartBar(const CSmartBar&) = delete;
    CSmartBar& operator=(const CSmartBar&) = delete;

    // ww 0: the window takes the overlay's x and width; wh 0: its y and height.
    virtual BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance, int x,
                        int y, int width, int height, BOOL bNoWindow, LPCWSTR pszName, int wx = 0, int wy = 0,
                        int ww = 0, int wh = 0);
    // timeoutMs 0xFFFFFFFF: no time-out.
    virtual BOOL Show(BOOL bShow, DWORD timeoutMs);
    virtual void Draw() = 0;
    virtual BOOL LoadSkin(LPCWSTR pszPath) = 0;
    virtual void ReleaseImages() = 0;
    virtual void DrawGlyph(IDirectDrawSurface*, WCHAR, int, int, SIZE* pSize) {
        if (pSize)
            *pSize = SIZE{0, 0};
    }
    virtual void OnTouchDown(POINT) {}
    virtual void OnTouchUp(POINT) {}
    virtual void OnTouchMove(POINT) {}

    void SetEnable(BOOL bEnable);
    void DrawSurfaceText(IDirectDrawSurface* pSurface, LPCWSTR pszText, const RECT* pRect, UINT format,
                         int pointSize, COLORREF color);
    BOOL LoadSkinPicture(SmartBarPicture* pSlot, const BYTE* pPixels, int width, int height,
                         int bytesPerPixel);

    // The overlay rectangle on the screen.
    int GetLeft() const { return m_nX; }
    int GetTop() const { return m_nY; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The time-out WM_MSG_SMARTBAR_SHOW shows the bar with: that of its last show.
    DWORD GetDefaultTimeout() const { return m_dwAutoHideMs; }
    DWORD GetIndex() const { return m_nIndex; }
    BOOL IsShown() const { return m_bShown; }
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL NeedsRedraw() const { return m_bNeedRedraw; }
    // GetTickCount when it was last shown or kept alive.
    DWORD GetShowTick() const { return m_dwShowTick; }
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    HWND GetWindow() const { return m_hWnd; }

    // The bar windows' procedure: timers and the (idle) mouse path.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    BOOL InitDirectDraw();
    BOOL CreateOverlay();
    BOOL HideOverlay();
    void ReleaseDirectDraw();
    // Reads the bar's skin file; slotFor answers the slot of an id the bar knows, null for others.
    // A damaged file is refused whole, with a log line, and leaves the pictures as they were.
    template <typename SlotFor> BOOL ReadSkin(LPCWSTR pszPath, SlotFor slotFor);
    static void ReleasePicture(SmartBarPicture* pPicture);
    // Copy (a picture covering the bar or a button) or blend into the back surface; a missing
    // picture is skipped. Null rectangles: the whole back surface, the whole picture.
    void CopyPicture(const SmartBarPicture& picture, const RECT* pDst, const RECT* pSrc = nullptr);
    void BlendPicture(const SmartBarPicture& picture, const RECT* pDst, const RECT* pSrc = nullptr);
    void DrawText(LPCWSTR pszText, const RECT& rect, UINT format, int pointSize, COLORREF color);
    // The last step of every Draw: the back surface onto the overlay.
    void PresentBack();
    BOOL CanDraw() const { return m_pOverlay && m_pBack; }
    static POINT ScreenSize();

    int m_nX, m_nY, m_nWidth, m_nHeight;
    DWORD m_nIndex = 0;
    HWND m_hWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    RECT m_rcWindow = {};
    IDirectDraw* m_pDD = nullptr;
    IDirectDrawSurface* m_pPrimary = nullptr;
    IDirectDrawSurface* m_pOverlay = nullptr;
    IDirectDrawSurface* m_pBack = nullptr;
    DDCAPS m_ddCaps = {};
    DDOVERLAYFX m_ddOverlayFx = {};
    DWORD m_dwOverlayFlags = 0;
    BOOL m_bShown = FALSE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bNeedRedraw = TRUE;
    DWORD m_dwShowTick = 0;
    DWORD m_dwAutoHideMs = 5000;
    POINT m_ptLastTouch = {};
    BOOL m_bNoWindow = TRUE;
    BOOL m_bHold = FALSE;
    CTexManagerGL* m_pTexManager = nullptr;

private:
    BOOL CreateBack();
    BOOL ReadSkinRecords(LPCWSTR pszPath, void* pContext, SmartBarPicture* (*slotFor)(void*, int));
    void OnAutoHideTimer();
    void OnRefreshTimer();
    static CSmartBar* FromWindow(HWND hWnd);
};

template <typename SlotFor> BOOL CSmartBar::ReadSkin(LPCWSTR pszPath, SlotFor slotFor) {
    return ReadSkinRecords(pszPath, &slotFor,
                           [](void* context, int id) { return (*static_cast<SlotFor*>(context))(id); });
}
