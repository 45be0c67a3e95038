/*
 * Draws five bars that glide towards random heights and reports a touch as a click. Each Render
 * call advances the animation one step through StepBars before drawing, so the glide runs at the
 * frame rate and halts while the control is hidden or disabled. Touch handling shares only the
 * pressed flag with drawing, where it turns the bars white.
 */
#include "SpectrumBarsGL.h"

#include "gui/ControlNotifyCode.h"
#include "gui/DrawGL.h"
#include "gui/TouchPoint.h"

namespace {

constexpr int kSnap = 6;
constexpr int kBarWidth = 5;
constexpr float kFirstBarX = -15.0f;
constexpr float kBarStep = 6.0f;
constexpr int kGrowX = 20;
constexpr int kGrowY = 30;

} // namespace

CSpectrumBarsGL::CSpectrumBarsGL() {
    SetSizeWH(kWidth, kHeight, FALSE);
}

BOOL CSpectrumBarsGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText) {
    CControlGL::Initialize(id, pParent, pTexManager, pText, nullptr, nullptr, nullptr, nullptr, 0);
    SetSizeWH(kWidth, kHeight, FALSE);
    SetPos(m_fPosX, m_fPosY, m_fPosZ, FALSE);
    return TRUE;
}

BOOL CSpectrumBarsGL::HitTest(const TouchPoint* pt) {
    if (!pt || !m_bVisible || !m_bEnabled)
        return FALSE;
    return pt->x >= m_rcScreen.left - kGrowX && pt->x < m_rcScreen.right + kGrowX &&
           pt->y >= m_rcScreen.top - kGrowY && pt->y < m_rcScreen.bottom + kGrowY;
}

BOOL CSpectrumBarsGL::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    // Stored even when the touch misses, so that OnTouchUp can refuse a click that began outside.
    m_ptDown = *pt;
    if (HitTest(pt))
        m_bPressed = TRUE;
    return m_bPressed;
}

BOOL CSpectrumBarsGL::OnTouchUp(const TouchPoint* pt) {
    const BOOL bClick = pt && HitTest(pt) && HitTest(&m_ptDown);
    // Cleared before Notify, so a click handler already sees the control as released.
    m_bPressed = FALSE;
    if (bClick)
        Notify(NOTIFY_CLICK, 0);
    return bClick;
}

int CSpectrumBarsGL::Glide(int height, int target) {
    const int gap = target - height;
    // Integer division makes gap / 5 zero for gaps under 5, so without this snap a bar would stall
    // short of its target. From 0 towards 30 a bar goes to 6, then 10, then 14.
    if (gap > -kSnap && gap < kSnap)
        return target;
    return height + gap / 5;
}

void CSpectrumBarsGL::NewTargets(DWORD now) {
    m_random.seed(now);
    for (int& target : m_iTarget)
        target = kHeight > 0 ? static_cast<int>(m_random() % static_cast<unsigned>(kHeight)) : 0;
    m_dwTargetTick = now;
    m_bTargetsSet = TRUE;
}

void CSpectrumBarsGL::StepBars() {
    const DWORD now = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps to zero. The flag forces
    // targets on the first step, whatever the tick.
    if (!m_bTargetsSet || now - m_dwTargetTick > kTargetMs)
        NewTargets(now);
    for (int i = 0; i < kBars; ++i)
        m_iHeight[i] = Glide(m_iHeight[i], m_iTarget[i]);
}

void CSpectrumBarsGL::Render() {
    // BeginRender comes last so that it runs only for a control that will draw; when it fails,
    // EndRender is not called.
    if (!m_bVisible || !m_bEnabled || !BeginRender())
        return;
    StepBars();
    float color[4] = {m_fColor[0], m_fColor[1], m_fColor[2], m_fColor[3] * m_fAlpha};
    if (m_bPressed)
        color[0] = color[1] = color[2] = 1.0f;
    for (int i = 0; i < kBars; ++i) {
        const float h = static_cast<float>(m_iHeight[i]);
        if (h <= 0.0f)
            continue;
        // Half the height less 18 gives y: a height of 36 gives 0, a height of 10 gives -13.
        DrawColorRect(kFirstBarX + kBarStep * static_cast<float>(i), h / 2.0f - kHeight / 2.0f,
                      static_cast<float>(kBarWidth), h, color);
    }
    EndRender();
}
