/*
 * Draws the call bar along the bottom of the screen and turns touches into phone keys. The call
 * status decides which buttons exist: answer and hang up for an incoming call, transfer and hang
 * up for an outgoing or other one. Draw, OnTouchDown and OnTouchUp each branch on that status and
 * take their rectangles from the same helpers, so a new status has to be added to all three. The
 * setters only store a value and ask for a redraw.
 */
#include "SmartBarPhone.h"

#include "SmartBarGlyphs.h"
#include "vehicle/KeyManager.h"

namespace {

constexpr int kBarHeight = 100;
constexpr int kCallerPoints = 36;

BOOL Inside(const RECT& r, POINT p) {
    return PtInRect(&r, p);
}

// Without a key manager the key is dropped silently, while the bar still shows its pressed
// picture.
void KeyDown(DWORD code) {
    if (CKeyManager* keys = CKeyManager::GetInstance())
        keys->OnKeyDown(code);
}

// bCancel tells the key manager that the press ended outside its button.
void KeyUp(DWORD code, BOOL bCancel) {
    if (CKeyManager* keys = CKeyManager::GetInstance())
        keys->OnKeyUp(code, bCancel);
}

} // namespace

// The picture slots belong to this class, so they are emptied before its members are destroyed.
CSmartBarPhone::~CSmartBarPhone() {
    ReleaseImages();
}

// The bar takes the full screen width and its lowest 100 pixels; Local relies on that same
// placement.
BOOL CSmartBarPhone::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance) {
    POINT screen = ScreenSize();
    CSmartBar::Create(pTexManager, nIndex, hNotifyWnd, hInstance, 0, screen.y - kBarHeight, screen.x,
                      kBarHeight, TRUE, u"_SMARTBAR_PHONE_");
    LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\Skin_phone.skn");
    return TRUE;
}

void CSmartBarPhone::SetCallStatus(DWORD status) {
    m_bNeedRedraw = TRUE;
    m_nCallStatus = status;
}

void CSmartBarPhone::SetCallerText(LPCWSTR pszText) {
    m_strCaller = pszText;
    m_bNeedRedraw = TRUE;
}

void CSmartBarPhone::SetHandsFree(BOOL bHandsFree) {
    m_bNeedRedraw = TRUE;
    m_bHandsFree = bHandsFree;
}

// Null tells the skin reader that this bar has no slot for the id.
SmartBarPicture* CSmartBarPhone::SlotFor(int id) {
    switch (id) {
    case 55:
        return &m_picBackground;
    case 60:
        return &m_picDigits;
    case 61:
        return &m_picAnswer;
    case 62:
        return &m_picAnswerDown;
    case 63:
        return &m_picHangUp;
    case 64:
        return &m_picHangUpDown;
    case 65:
        return &m_picHandsFree;
    case 66:
        return &m_picHandsFreeDown;
    case 67:
        return &m_picHandset;
    case 68:
        return &m_picHandsetDown;
    default:
        return nullptr;
    }
}

BOOL CSmartBarPhone::LoadSkin(LPCWSTR pszPath) {
    return ReadSkin(pszPath, [this](int id) { return SlotFor(id); });
}

void CSmartBarPhone::ReleaseImages() {
    for (SmartBarPicture* p :
         {&m_picBackground, &m_picDigits, &m_picAnswer, &m_picAnswerDown, &m_picHangUp, &m_picHangUpDown,
          &m_picHandsFree, &m_picHandsFreeDown, &m_picHandset, &m_picHandsetDown})
        ReleasePicture(p);
}

// Places a button flush with the left edge and centred vertically: 60 high in a bar of 100 gives a
// top of 20. Answer and transfer share this spot, which works because no status shows both.
RECT CSmartBarPhone::LeftButton(const SmartBarPicture& size, int H) {
    int top = (H - size.nHeight) / 2;
    return RECT{0, top, size.nWidth, top + size.nHeight};
}

RECT CSmartBarPhone::AnswerRect() const {
    return LeftButton(m_picAnswer, m_nHeight);
}

// The hands-free picture also sets the size for the handset one, so the button keeps its place and
// area when the audio path changes.
RECT CSmartBarPhone::TransferRect() const {
    return LeftButton(m_picHandsFree, m_nHeight);
}

// Measured from the bar's current width, so the button stays at the right edge if the width is
// rounded up for the overlay.
RECT CSmartBarPhone::HangUpRect() const {
    int top = (m_nHeight - m_picHangUp.nHeight) / 2;
    return RECT{m_nWidth - m_picHangUp.nWidth, top, m_nWidth, top + m_picHangUp.nHeight};
}

void CSmartBarPhone::Draw() {
    if (!CanDraw())
        return;
    // The background is copied rather than blended, which clears the last frame's buttons and
    // text.
    CopyPicture(m_picBackground, nullptr);
    if (m_nCallStatus == PHONEBAR_INCOMING) {
        RECT answer = AnswerRect();
        BlendPicture(m_bAnswerPressed ? m_picAnswerDown : m_picAnswer, &answer);
    } else if (m_nCallStatus == PHONEBAR_OUTGOING || m_nCallStatus == PHONEBAR_OTHER) {
        RECT transfer = TransferRect();
        // The picture follows the current audio path first and the finger second, giving four
        // cases.
        const SmartBarPicture& pic = m_bHandsFree ? (m_bTransferPressed ? m_picHandsFreeDown : m_picHandsFree)
                                                  : (m_bTransferPressed ? m_picHandsetDown : m_picHandset);
        BlendPicture(pic, &transfer);
    }
    if (HasButtons()) {
        RECT hangUp = HangUpRect();
        BlendPicture(m_bHangUpPressed ? m_picHangUpDown : m_picHangUp, &hangUp);
        // The text is centred over the whole bar, not between the buttons, and is drawn after
        // them, so a long caller text lies on top.
        DrawText(m_strCaller.GetBuffer(), RECT{0, 0, m_nWidth, m_nHeight}, kTextCentred, kCallerPoints,
                 RGB(255, 255, 255));
    }
    PresentBack();
}

// The caller's point is in screen pixels; the bar lies along the bottom, x unchanged.
POINT CSmartBarPhone::Local(POINT pt) const {
    // On a screen 480 high the bar starts at 380, so a touch at y 400 becomes 20. Points above the
    // bar turn negative and miss the buttons.
    return POINT{pt.x, pt.y - (ScreenSize().y - kBarHeight)};
}

void CSmartBarPhone::OnTouchDown(POINT pt) {
    POINT p = Local(pt);
    if (m_nCallStatus == PHONEBAR_INCOMING) {
        m_bAnswerPressed = Inside(AnswerRect(), p);
        m_bHangUpPressed = Inside(HangUpRect(), p);
    } else if (m_nCallStatus == PHONEBAR_OUTGOING || m_nCallStatus == PHONEBAR_OTHER) {
        m_bTransferPressed = Inside(TransferRect(), p);
        m_bHangUpPressed = Inside(HangUpRect(), p);
    } else {
        return;
    }
    if (m_bAnswerPressed || m_bHangUpPressed || m_bTransferPressed)
        m_bNeedRedraw = TRUE;
    // At most one key goes down per touch. Should the areas overlap, answer and transfer win over
    // hang up.
    if (m_bAnswerPressed)
        KeyDown(kKeyAnswer);
    else if (m_bTransferPressed)
        KeyDown(kKeyTransfer);
    else if (m_bHangUpPressed)
        KeyDown(kKeyHangUp);
}

// A finger that slid off its key before lifting cancels it.
void CSmartBarPhone::OnTouchUp(POINT pt) {
    // The lift point is converted as at touch-down, so it can be tested against the same
    // rectangles.
    POINT p = Local(pt);
    m_bNeedRedraw = TRUE;
    // The status at the time of lifting decides which buttons are examined, and a key goes up only
    // if its pressed flag is set.
    if (m_nCallStatus == PHONEBAR_INCOMING) {
        if (m_bAnswerPressed)
            KeyUp(kKeyAnswer, !Inside(AnswerRect(), p));
        if (m_bHangUpPressed)
            KeyUp(kKeyHangUp, !Inside(HangUpRect(), p));
        m_bAnswerPressed = FALSE;
    } else if (m_nCallStatus == PHONEBAR_OUTGOING || m_nCallStatus == PHONEBAR_OTHER) {
        if (m_bTransferPressed)
            KeyUp(kKeyTransfer, !Inside(TransferRect(), p));
        if (m_bHangUpPressed)
            KeyUp(kKeyHangUp, !Inside(HangUpRect(), p));
        m_bTransferPressed = FALSE;
    }
    if (HasButtons())
        m_bHangUpPressed = FALSE;
}

// FALSE selects the small strip's table and its height of 30 pixels, which m_picDigits has to
// match.
void CSmartBarPhone::DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) {
    CSmartBarGlyphs::Draw(m_picDigits, FALSE, pSurface, ch, x, y, pSize);
}
