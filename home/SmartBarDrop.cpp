/*
 * Runs a small touch handle at the left edge, placed just below the middle of the screen. A
 * touch-down inside the handle marks it pressed and notes the time; the touch-up posts a show
 * message for the media bar to the notify window if the press was short. Both ask for a redraw,
 * and Draw picks the picture from the same pressed flag.
 */
#include "SmartBarDrop.h"

#include "shell/UIWndProcMessages.h"

namespace {

constexpr int kWidth = 36;
constexpr int kHeight = 80;
constexpr int kBelowCentre = 64;

} // namespace

CSmartBarDrop::~CSmartBarDrop() {
    ReleaseImages();
}

// It shares the phone bar's window class, registered once.
BOOL CSmartBarDrop::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance) {
    CSmartBar::Create(pTexManager, nIndex, hNotifyWnd, hInstance, 0, ScreenSize().y / 2 + kBelowCentre,
                      kWidth, kHeight, TRUE, u"_SMARTBAR_PHONE_");
    LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\Skin_drop.skn");
    return TRUE;
}

BOOL CSmartBarDrop::LoadSkin(LPCWSTR pszPath) {
    return ReadSkin(pszPath, [this](int id) {
        return id == 1 ? &m_picHandle : id == 2 ? &m_picHandleDown : nullptr;
    });
}

void CSmartBarDrop::ReleaseImages() {
    ReleasePicture(&m_picHandle);
    ReleasePicture(&m_picHandleDown);
}

// Centres the handle vertically: a picture 60 high in a bar of 80 spans 10 to 70.
RECT CSmartBarDrop::HandleRect() const {
    int top = (m_nHeight - m_picHandle.nHeight) / 2;
    return RECT{0, top, m_picHandle.nWidth, top + m_picHandle.nHeight};
}

void CSmartBarDrop::Draw() {
    if (!CanDraw())
        return;
    RECT handle = HandleRect();
    CopyPicture(m_bPressed ? m_picHandleDown : m_picHandle, &handle);
    PresentBack();
}

void CSmartBarDrop::OnTouchDown(POINT pt) {
    POINT p = {pt.x, pt.y - (ScreenSize().y / 2 + kBelowCentre)};
    RECT handle = HandleRect();
    m_bPressed = PtInRect(&handle, p);
    if (m_bPressed) {
        m_bNeedRedraw = TRUE;
        m_dwPressTick = GetTickCount();
    }
}

// A press held a second or longer raises nothing.
void CSmartBarDrop::OnTouchUp(POINT) {
    m_bNeedRedraw = TRUE;
    // The unsigned subtraction stays right when the tick counter wraps.
    if (m_bPressed && GetTickCount() - m_dwPressTick < kTapMs)
        PostMessage(m_hNotifyWnd, WM_MSG_SMARTBAR_SHOW, SMARTBAR_MEDIA, 1);
    m_bPressed = FALSE;
}
