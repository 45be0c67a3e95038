// The drop-down handle at the left edge: a quick tap raises the media bar.
#pragma once

#include "SmartBar.h"

class CSmartBarDrop : public CSmartBar {
public:
    static constexpr DWORD kTapMs = 1000;

    ~CSmartBarDrop() override;
    using CSmartBar::Create;
    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    void Draw() override;
    BOOL LoadSkin(LPCWSTR pszPath) override;
    void ReleaseImages() override;
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt) override;

private:
    RECT HandleRect() const;

    SmartBarPicture m_picHandle, m_picHandleDown;
    BOOL m_bPressed = FALSE;
    DWORD m_dwPressTick = 0;
};
