/*
 * Draws a line of text on a strip across the top of the screen and turns a release on it into a
 * page change. The text and the target are set first, then the bar is shown. A touch-down switches
 * to the pressed picture, and the release hides the bar.
 */
#include "SmartBarTopBanner.h"

#include "shell/PageRequests.h"

namespace {

constexpr int kTextPoints = 32;
constexpr DWORD kHideTimeoutMs = 5000;

} // namespace

CSmartBarTopBanner::~CSmartBarTopBanner() {
    ReleaseImages();
    // ReleaseImages leaves this picture loaded, so it is released here.
    ReleasePicture(&m_picExtra);
}

BOOL CSmartBarTopBanner::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd,
                                HINSTANCE hInstance) {
    CSmartBar::Create(pTexManager, nIndex, hNotifyWnd, hInstance, 0, 0, ScreenSize().x, kBannerHeight, TRUE,
                      u"_SMARTBAR_TOPBANNER_");
    LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_topbanner.skn");
    return TRUE;
}

BOOL CSmartBarTopBanner::LoadSkin(LPCWSTR pszPath) {
    return ReadSkin(pszPath, [this](int id) {
        return id == 1 ? &m_picBackground : id == 2 ? &m_picPressed : id == 3 ? &m_picExtra : nullptr;
    });
}

void CSmartBarTopBanner::ReleaseImages() {
    ReleasePicture(&m_picBackground);
    ReleasePicture(&m_picPressed);
}

void CSmartBarTopBanner::Draw() {
    if (!CanDraw())
        return;
    CopyPicture(m_bTouching ? m_picPressed : m_picBackground, nullptr);
    DrawText(m_strText.GetBuffer(), RECT{0, 0, m_nWidth, m_nHeight}, kTextCentred, kTextPoints,
             RGB(255, 255, 255));
    PresentBack();
}

// The banner starts at the top of the screen: screen y is bar y.
void CSmartBarTopBanner::OnTouchDown(POINT pt) {
    NKDbgPrintfW(u"**CSmartBarTopBanner::OnTouchDown :%d,%d\r\n", pt.x, pt.y);
    // Only y is tested, as the strip spans the screen's width.
    m_bTouching = pt.y < m_nHeight;
    if (m_bTouching) {
        m_bNeedRedraw = TRUE;
        m_bHold = TRUE;
    }
}

// Any release hides the banner; one inside it opens the target's screen too.
void CSmartBarTopBanner::OnTouchUp(POINT pt) {
    m_bNeedRedraw = TRUE;
    NKDbgPrintfW(u"**CSmartBarTopBanner::OnTouchUp :%d,%d\r\n", pt.x, pt.y);
    // The target packs two numbers: 0x000A001B gives 10 from the high half and 27 from the low
    // half. 0 means no target.
    if (pt.y < m_nHeight && m_idTargetPanel != 0)
        SwitchPage(static_cast<int>(m_idTargetPanel >> 16), static_cast<int>(m_idTargetPanel & 0xFFFF), 0, 0,
                   nullptr, 0);
    Show(FALSE, kHideTimeoutMs);
    m_bTouching = FALSE;
    m_bHold = FALSE;
}
