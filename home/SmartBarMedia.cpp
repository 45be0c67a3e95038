/*
 * Draws the media column and turns touches on its three buttons into key events. The setters store
 * mode, texts and playing state and ask for a redraw; Draw then composes background, icon, buttons
 * and text on the back surface before presenting it. A touch-down remembers which button and which
 * key it hit, and the touch-up ends that key, cancelled if the finger has left the button's area.
 * Drawing and touch share ButtonRect, so the visible and active places move together.
 */
#include "SmartBarMedia.h"

#include <algorithm>

#include "SmartBarGlyphs.h"
#include "vehicle/KeyManager.h"

namespace {

constexpr int kButtonSpacing = 80;
constexpr int kButtonsAboveBottom = 70;
constexpr int kMaxTouchMargin = 30;
constexpr int kIconDrop = 20;
const COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTitlePoints = 48;
constexpr int kInfoPoints = 36;
constexpr int kRadioInfoPoints = 54;
// Icons of modes 1 to 6 by skin id.
constexpr int kIconIds[6] = {125, 124, 121, 123, 126, 127};

} // namespace

// Released here because the pictures are members of this class and are gone by the time the base
// destructor runs.
CSmartBarMedia::~CSmartBarMedia() {
    ReleaseImages();
}

BOOL CSmartBarMedia::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance) {
    CSmartBar::Create(pTexManager, nIndex, hNotifyWnd, hInstance, 0, 0, kBarWidth, ScreenSize().y, TRUE,
                      u"_SMARTBAR_MEDIA_", 0, 500, 250, 100);
    LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_media.skn");
    m_strTitle = u"0/0";
    m_strInfo = u"98.80";
    return TRUE;
}

void CSmartBarMedia::SetMode(DWORD mode) {
    m_nMode = mode;
    m_bNeedRedraw = TRUE;
}

void CSmartBarMedia::SetTitle(LPCWSTR pszTitle) {
    m_strTitle = pszTitle;
    m_bNeedRedraw = TRUE;
}

void CSmartBarMedia::SetInfo(LPCWSTR pszInfo) {
    m_strInfo = pszInfo;
    m_bNeedRedraw = TRUE;
}

void CSmartBarMedia::SetPlaying(BOOL bPlaying) {
    m_bPlaying = bPlaying;
    m_bNeedRedraw = TRUE;
}

// Maps a skin picture's id to its slot, the mode icons first. Null marks an id this bar has no
// place for.
SmartBarPicture* CSmartBarMedia::SlotFor(int id) {
    for (int i = 0; i < 6; ++i)
        if (kIconIds[i] == id)
            return &m_picIcons[i];
    switch (id) {
    case 55:
        return &m_picBackground;
    case 56:
        return &m_picExtra;
    case 60:
        return &m_picDigits;
    case 112:
        return &m_picPause;
    case 113:
        return &m_picPlay;
    case 114:
        return &m_picNext;
    case 115:
        return &m_picPrev;
    case 117:
        return &m_picPauseDown;
    case 118:
        return &m_picPlayDown;
    case 119:
        return &m_picNextDown;
    case 120:
        return &m_picPrevDown;
    default:
        return nullptr;
    }
}

BOOL CSmartBarMedia::LoadSkin(LPCWSTR pszPath) {
    return ReadSkin(pszPath, [this](int id) { return SlotFor(id); });
}

void CSmartBarMedia::ReleaseImages() {
    for (SmartBarPicture* p :
         {&m_picBackground, &m_picExtra, &m_picDigits, &m_picPlay, &m_picPlayDown, &m_picPause,
          &m_picPauseDown, &m_picPrev, &m_picPrevDown, &m_picNext, &m_picNextDown})
        ReleasePicture(p);
    for (SmartBarPicture& p : m_picIcons)
        ReleasePicture(&p);
}

// Modes count from 1 and the array from 0. MEDIABAR_NONE and values above 6 have no icon.
const SmartBarPicture* CSmartBarMedia::IconOf(DWORD mode) const {
    return mode >= 1 && mode <= 6 ? &m_picIcons[mode - 1] : nullptr;
}

// The play picture sets the size for all three buttons, so the others are scaled to it. In a bar
// 250 wide and 480 high with a 60 by 60 picture, the left edges are 15, 95 and 175 and the top is
// 480 - 30 - 70 = 380, which puts the centres 70 above the bottom.
RECT CSmartBarMedia::ButtonRect(int button) const {
    const int w = m_picPlay.nWidth, h = m_picPlay.nHeight;
    int left = (m_nWidth - w) / 2 + (button - 1) * kButtonSpacing;
    int top = m_nHeight - h / 2 - kButtonsAboveBottom;
    return RECT{left, top, left + w, top + h};
}

RECT CSmartBarMedia::TouchRect(int button) const {
    // Half the gap between neighbours, so areas meet without overlapping: 60-pixel buttons get (80
    // - 60) / 2 = 10. Buttons of 80 or wider get 0, and very narrow ones stop at 30.
    int margin = std::clamp((kButtonSpacing - m_picPlay.nWidth) / 2, 0, kMaxTouchMargin);
    RECT r = ButtonRect(button);
    InflateRect(&r, margin, margin);
    return r;
}

void CSmartBarMedia::Draw() {
    if (!CanDraw())
        return;
    const int W = m_nWidth, H = m_nHeight;
    CopyPicture(m_picBackground, nullptr);
    if (const SmartBarPicture* icon = IconOf(m_nMode)) {
        // The third icon's size frames whichever icon is shown, so the others are scaled to that
        // box, centred and moved down 20 pixels.
        const int w = m_picIcons[2].nWidth, h = m_picIcons[2].nHeight;
        RECT box = {(W - w) / 2, (H - h) / 2 + kIconDrop, (W - w) / 2 + w, (H - h) / 2 + kIconDrop + h};
        BlendPicture(*icon, &box);
    }
    // The button shows what a press will do: pause while playing, play otherwise.
    const SmartBarPicture& play = m_bPlaying ? (m_bPlayPressed ? m_picPauseDown : m_picPause)
                                             : (m_bPlayPressed ? m_picPlayDown : m_picPlay);
    RECT prev = ButtonRect(0), mid = ButtonRect(1), next = ButtonRect(2);
    BlendPicture(play, &mid);
    BlendPicture(m_bPrevPressed ? m_picPrevDown : m_picPrev, &prev);
    BlendPicture(m_bNextPressed ? m_picNextDown : m_picNext, &next);
    DrawText(m_strTitle.GetBuffer(), RECT{10, 40, W - 10, 100}, kTextEllipsis, kTitlePoints, kWhite);
    DrawText(m_strInfo.GetBuffer(), RECT{30, 116, W - 30, 216}, kTextEllipsis,
             m_nMode == MEDIABAR_RADIO ? kRadioInfoPoints : kInfoPoints, kWhite);
    // The overlay changes only here, so a half-drawn bar is not seen.
    PresentBack();
}

void CSmartBarMedia::OnTouchDown(POINT pt) {
    m_ptLastTouch = pt;
    POINT p = Local(pt);
    RECT prev = TouchRect(0), play = TouchRect(1), next = TouchRect(2);
    m_bPlayPressed = PtInRect(&play, p);
    m_bPrevPressed = PtInRect(&prev, p);
    m_bNextPressed = PtInRect(&next, p);
    // A touch beside the buttons sends no key and does not extend the bar's time on screen.
    if (!m_bPlayPressed && !m_bPrevPressed && !m_bNextPressed)
        return;
    m_bNeedRedraw = TRUE;
    m_dwShowTick = GetTickCount();
    m_dwPressedKey = m_bPlayPressed   ? (m_bPlaying ? kKeyPause : kKeyPlay)
                     : m_bPrevPressed ? kKeyPrevious
                                      : kKeyNext;
    if (CKeyManager* keys = CKeyManager::GetInstance())
        keys->OnKeyDown(m_dwPressedKey);
}

void CSmartBarMedia::OnTouchUp(POINT pt) {
    POINT p = Local(pt);
    // The button comes from the flags set at touch-down, not from where the finger lifts; -1 means
    // the touch began elsewhere and no key is waiting for its release.
    int button = m_bPlayPressed ? 1 : m_bPrevPressed ? 0 : m_bNextPressed ? 2 : -1;
    if (button >= 0) {
        // The key pressed goes up, even when the playing state changed under the finger.
        RECT area = TouchRect(button);
        if (CKeyManager* keys = CKeyManager::GetInstance())
            keys->OnKeyUp(m_dwPressedKey, !PtInRect(&area, p));
    }
    m_bPlayPressed = m_bPrevPressed = m_bNextPressed = FALSE;
    m_bNeedRedraw = TRUE;
}

// The bar does not time out under a finger.
void CSmartBarMedia::OnTouchMove(POINT) {
    if (m_bPlayPressed || m_bPrevPressed || m_bNextPressed)
        m_dwShowTick = GetTickCount();
}

void CSmartBarMedia::DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) {
    CSmartBarGlyphs::Draw(m_picDigits, TRUE, pSurface, ch, x, y, pSize);
}
