// The top banner: one line announcing an event; a tap on it opens the event's screen.
#pragma once

#include "base/WideString.h"
#include "SmartBar.h"

class CSmartBarTopBanner : public CSmartBar {
public:
    static constexpr int kBannerHeight = 120;

    ~CSmartBarTopBanner() override;
    using CSmartBar::Create;
    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    void Draw() override;
    BOOL LoadSkin(LPCWSTR pszPath) override;
    void ReleaseImages() override;
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt) override;

    // No redraw request: the next Show asks for one.
    void SetText(LPCWSTR pszText) { m_strText = pszText; }
    void SetTargetPanel(DWORD idPanel) { m_idTargetPanel = idPanel; }
    const CWideString& GetText() const { return m_strText; }
    DWORD GetTargetPanel() const { return m_idTargetPanel; }

private:
    SmartBarPicture m_picBackground, m_picPressed, m_picExtra;
    BOOL m_bTouching = FALSE;
    DWORD m_idTargetPanel = 0;
    CWideString m_strText;
};
