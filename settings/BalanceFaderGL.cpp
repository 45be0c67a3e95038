/*
 * Keeps a balance and fader pair in step with a dot and cross-hair drawn on the pad. A touch going
 * down is noted as on the pad or on an arrow, a move turns a drag into values, and a release over
 * an arrow makes one step. Both ways end in SetValue, which clamps the pair, places the dot and
 * tells the owner. Size, margin and ranges must be set before the value, because an unchanged pair
 * returns early and leaves the dot where it was.
 */
#include "BalanceFaderGL.h"

#include <algorithm>

#include "gui/TexManagerGL.h"

namespace {

// The line picture is taken as this long; each line reaches 30 px past the dot's travel at both ends.
constexpr float kLineLength = 64.0f;
constexpr int kArrowInset = 5;

} // namespace

CBalanceFaderGL::CBalanceFaderGL() = default;
CBalanceFaderGL::~CBalanceFaderGL() = default;

BOOL CBalanceFaderGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText) {
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_idControl = id;
    AttachToParent(this, pParent);
    auto tex = [&](int idTexture) { return CTexManagerGL::TextureOf(pTexManager, idTexture); };
    m_icoUp.Initialize(0, this, tex(81));
    m_icoDown.Initialize(0, this, tex(80));
    m_icoRight.Initialize(0, this, tex(83));
    m_icoLeft.Initialize(0, this, tex(82));
    // Same order as m_arrows and the Arrow enum; another order would put an icon on the wrong
    // button.
    CImageGL* icons[4] = {&m_icoUp, &m_icoDown, &m_icoRight, &m_icoLeft};
    for (int i = 0; i < 4; ++i) {
        m_arrows[i]->Initialize(0, this, tex(85), nullptr, tex(86));
        m_arrows[i]->SetIcon(icons[i], nullptr, 0.0f, 0.0f);
    }
    m_imgDot.Initialize(0, this, tex(613));
    m_imgLineH.Initialize(0, this, tex(612));
    m_imgLineV.Initialize(0, this, tex(612));
    // The vertical line is the horizontal picture turned by 90 degrees; the transform is read
    // first so that its other parts keep their values.
    TransformGL tf;
    m_imgLineV.GetTransform(tf);
    tf.fRotateZ = 90.0f;
    m_imgLineV.SetTransform(tf);
    return TRUE;
}

// Each maximum must lie above its minimum, since SetValue divides by the difference. The current
// pair is not clamped to the new ranges until the next SetValue.
void CBalanceFaderGL::SetRanges(int balanceMin, int balanceMax, int faderMin, int faderMax) {
    m_iBalanceMin = balanceMin;
    m_iBalanceMax = balanceMax;
    m_iFaderMin = faderMin;
    m_iFaderMax = faderMax;
}

BOOL CBalanceFaderGL::IsReady() {
    BOOL ready = CControlGL::IsReady();
    for (CButtonGL* b : m_arrows)
        ready = ready && b->IsReady();
    return ready;
}

// An arrow counts as part of the pad even where it reaches outside the pad's own rectangle.
BOOL CBalanceFaderGL::HitTest(const TouchPoint* pt) {
    if (CObjectGL::HitTest(pt))
        return TRUE;
    return std::any_of(std::begin(m_arrows), std::end(m_arrows),
                       [pt](CButtonGL* b) { return b->HitTest(pt); });
}

void CBalanceFaderGL::SetEnable(BOOL bEnable) {
    m_bPadEnabled = bEnable;
    CControlGL::SetEnable(bEnable);
}

// Places the children from the pad's centre with y upward: with H = 300 and arrows 40 high, the
// upper one sits at 150 - 20 - 5 = 125, the lower at -125.
void CBalanceFaderGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    const int W = m_iWidth, H = m_iHeight;
    int s[2];
    m_btnUp.GetSize(s);
    m_btnUp.SetPos(0.0f, static_cast<float>(H / 2 - s[1] / 2 - kArrowInset), 0.0f, FALSE);
    m_btnDown.GetSize(s);
    m_btnDown.SetPos(0.0f, static_cast<float>(s[1] / 2 - H / 2 + kArrowInset), 0.0f, FALSE);
    m_btnLeft.GetSize(s);
    m_btnLeft.SetPos(static_cast<float>(s[0] / 2 - W / 2 + kArrowInset), 0.0f, 0.0f, FALSE);
    m_btnRight.GetSize(s);
    m_btnRight.SetPos(static_cast<float>(W / 2 - s[0] / 2 - kArrowInset), 0.0f, 0.0f, FALSE);
    // A pad 300 wide with margin 20 gives 320 / 64, a scale of 5.
    m_imgLineH.SetScale(static_cast<float>(W - 2 * m_iMargin + 60) / kLineLength, 1.0f, 1.0f, FALSE);
    m_imgLineV.SetScale(static_cast<float>(H - 2 * m_iMargin + 60) / kLineLength, 1.0f, 1.0f, FALSE);
    // Children's screen rectangles follow their parent's place: re-place the dot and lines too.
    m_imgDot.SetPos(m_imgDot.GetPosX(), m_imgDot.GetPosY(), 0.0f, FALSE);
    m_imgLineH.SetPos(m_imgLineH.GetPosX(), m_imgLineH.GetPosY(), 0.0f, FALSE);
    m_imgLineV.SetPos(m_imgLineV.GetPosX(), m_imgLineV.GetPosY(), 0.0f, FALSE);
}

void CBalanceFaderGL::SetValue(int balance, int fader, BOOL bNotify) {
    balance = std::clamp(balance, m_iBalanceMin, m_iBalanceMax);
    fader = std::clamp(fader, m_iFaderMin, m_iFaderMax);
    // Describes the latest call only: repeating the same pair sets it back to FALSE.
    m_bChanged = balance != m_iBalance || fader != m_iFader;
    if (!m_bChanged)
        return;
    m_iBalance = balance;
    m_iFader = fader;
    const float m = static_cast<float>(m_iMargin);
    const float W = static_cast<float>(m_iWidth), H = static_cast<float>(m_iHeight);
    // Maps the range onto the height between the margins: with H = 300, margin 20 and -10..10,
    // fader 5 gives 260 * 15 / 20 - 150 + 20 = 65.
    const float dotY = (H - 2 * m) * static_cast<float>(fader - m_iFaderMin) /
                           static_cast<float>(m_iFaderMax - m_iFaderMin) -
                       H / 2 + m;
    const float dotX = (W - 2 * m) * static_cast<float>(balance - m_iBalanceMin) /
                           static_cast<float>(m_iBalanceMax - m_iBalanceMin) -
                       W / 2 + m;
    m_imgDot.SetPos(dotX, dotY, 0.0f, FALSE);
    m_imgLineH.SetPos(0.0f, dotY, 0.0f, FALSE);
    m_imgLineV.SetPos(dotX, 0.0f, 0.0f, FALSE);
    // Both halves keep their sign through 16 bits: balance -3 and fader 4 travel as 0xFFFD0004.
    if (bNotify)
        Notify(kNotifyChanged, static_cast<int>(Pack(balance, fader)), 0);
}

BOOL CBalanceFaderGL::OnTouchDown(const TouchPoint* pt) {
    if (!m_bPadEnabled || !pt)
        return FALSE;
    m_bOnArrow = FALSE;
    for (CButtonGL* b : m_arrows)
        b->OnTouchDown(pt);
    if (CObjectGL::HitTest(pt))
        m_bTouched = TRUE;
    // A touch that began on an arrow must not drag the dot, so OnTouchMove ignores it while this
    // flag is set.
    for (CButtonGL* b : m_arrows)
        if (b->HitTest(pt))
            m_bOnArrow = TRUE;
    return m_bTouched || m_bOnArrow;
}

BOOL CBalanceFaderGL::OnTouchUp(const TouchPoint* pt) {
    if (!m_bPadEnabled || !pt)
        return FALSE;
    for (CButtonGL* b : m_arrows)
        b->OnTouchUp(pt);
    int balance = m_iBalance, fader = m_iFader;
    BOOL step = TRUE;
    if (m_btnRight.HitTest(pt))
        balance = std::min(balance + 1, m_iBalanceMax);
    else if (m_btnLeft.HitTest(pt))
        balance = std::max(balance - 1, m_iBalanceMin);
    else if (m_btnUp.HitTest(pt))
        fader = std::min(fader + 1, m_iFaderMax);
    else if (m_btnDown.HitTest(pt))
        fader = std::max(fader - 1, m_iFaderMin);
    else
        step = FALSE;
    // At the end of a range the tap still counts as handled, but SetValue finds no change and
    // sends nothing.
    if (step)
        SetValue(balance, fader, TRUE);
    // Cleared after the notification: the owner sees the pad as touched while it handles it.
    m_bTouched = FALSE;
    return step;
}

BOOL CBalanceFaderGL::OnTouchMove(const TouchPoint* pt) {
    if (!m_bPadEnabled || !pt || !m_bTouched || m_bOnArrow)
        return FALSE;
    RECT rc;
    GetScreenRect(rc);
    const float m = static_cast<float>(m_iMargin);
    // The inverse of SetValue's mapping; screen y grows downward, so the fader is measured up from
    // the bottom edge.
    const float fader = (static_cast<float>(rc.bottom - pt->y) - m) *
                            static_cast<float>(m_iFaderMax - m_iFaderMin) /
                            (static_cast<float>(m_iHeight) - 2 * m) +
                        static_cast<float>(m_iFaderMin);
    const float balance = (static_cast<float>(pt->x - rc.left) - m) *
                              static_cast<float>(m_iBalanceMax - m_iBalanceMin) /
                              (static_cast<float>(m_iWidth) - 2 * m) +
                          static_cast<float>(m_iBalanceMin);
    // The cast drops the fraction toward zero, so 7.3 gives 7 and anything between -1 and 1 gives
    // 0. A drag past the margins is clamped in SetValue.
    SetValue(static_cast<int>(balance), static_cast<int>(fader), TRUE);
    return TRUE;
}

void CBalanceFaderGL::Render() {
    if (!BeginRender())
        return;
    if (m_bDrawEnable && m_bVisible) {
        // Drawn in this order, so the dot comes last and lies over the lines and arrows.
        CObjectGL* parts[] = {&m_imgLineV, &m_imgLineH, &m_btnUp, &m_btnDown,
                              &m_btnLeft,  &m_btnRight, &m_imgDot};
        for (CObjectGL* p : parts) {
            p->SetAlpha(m_fAlpha, FALSE);
            p->Render();
        }
    }
    EndRender();
}
