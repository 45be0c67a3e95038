// A pop-up strip over the screen (volume, phone, media, drop-down, top banner). For now a bar keeps
// its index and shown state; its window, overlay and pictures come with the shell chrome.
#pragma once

#include "windows.h"

class CTexManagerGL;

enum SmartBarIndex : DWORD {
    SMARTBAR_VOLUME = 0,
    SMARTBAR_PHONE = 1,
    SMARTBAR_MEDIA = 2,
    SMARTBAR_DROP = 3,
    SMARTBAR_TOPBANNER = 5,
};

class CSmartBar {
public:
    CSmartBar();
    virtual ~CSmartBar() = default;
    CSmartBar(const CSmartBar&) = delete;
    CSmartBar& operator=(const CSmartBar&) = delete;

    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    // timeoutMs -1: no time-out.
    virtual BOOL Show(BOOL bShow, int timeoutMs);
    virtual void OnTouchDown(POINT) {}
    virtual void OnTouchUp(POINT) {}

    // The bar's window rectangle on the screen.
    int GetLeft() const { return m_nX; }
    int GetTop() const { return m_nY; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The time-out WM_MSG_SMARTBAR_SHOW shows the bar with.
    int GetDefaultTimeout() const { return m_nDefaultTimeoutMs; }

    DWORD GetIndex() const { return m_nIndex; }
    BOOL IsShown() const { return m_bShown; }
    // GetTickCount when it was last shown or kept alive.
    DWORD GetShowTick() const { return m_dwShowTick; }
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }

protected:
    int m_nX, m_nY, m_nWidth, m_nHeight;
    int m_nDefaultTimeoutMs = -1;
    DWORD m_nIndex = 0;
    HWND m_hNotifyWnd = nullptr;
    CTexManagerGL* m_pTexManager = nullptr;
    BOOL m_bShown = FALSE;
    DWORD m_dwShowTick = 0;
};
