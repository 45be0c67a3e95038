/*
 * Turns a value into a needle angle through m_scale and lets the drawn needle follow. SetValue
 * clamps the value and sets the target; Render advances the needle by one Approach call, so it
 * moves only in frames where the gauge is drawn. Touches are converted to a value and take the
 * same path, animated. After SetRange the stored value is clamped again only by the next SetValue.
 */
#include "DialGaugeGL.h"

#include "TexManagerGL.h"

namespace {

const float kTouchTint[4] = {0.4f, 0.4f, 0.0f, 1.0f};
const float kRestTint[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

CDialGaugeGL::CDialGaugeGL() {
    m_iValue = m_scale.GetMinimum();
    m_fNeedleAngle = m_fTargetAngle = m_scale.AngleOf(m_iValue);
}

CDialGaugeGL::~CDialGaugeGL() = default;

BOOL CDialGaugeGL::Initialize(int id, CControlGL* pParent, const DialGaugeStyle* pStyle,
                              CTexManagerGL* pTexManager) {
    m_idControl = id;
    AttachToParent(this, pParent);
    m_pTexManager = pTexManager;
    if (!pStyle)
        return FALSE;
    m_dial.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idDialTexture), nullptr, FALSE);
    m_needle.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idNeedleTexture), nullptr,
                        FALSE);
    m_scale.SetAngles(pStyle->fStartAngle, pStyle->fEndAngle);
    // The needle starts where the value is, not at the default dial's angle.
    m_fNeedleAngle = m_fTargetAngle = m_scale.AngleOf(m_iValue);
    return TRUE;
}

void CDialGaugeGL::SetValue(int value, BOOL bAnimated) {
    m_iValue = m_scale.Clamp(value);
    m_fTargetAngle = m_scale.AngleOf(m_iValue);
    if (bAnimated) {
        // Holds IsReady at false; Render hands this flag's address to Approach along with the
        // angles.
        m_bMoving = TRUE;
    } else {
        m_fNeedleAngle = m_fTargetAngle;
        m_bMoving = FALSE;
    }
}

void CDialGaugeGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    m_dial.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    m_needle.SetPos(0.0f, 0.0f, 0.0f, FALSE);
}

BOOL CDialGaugeGL::IsReady() {
    return CControlGL::IsReady() && !m_bMoving;
}

void CDialGaugeGL::Render() {
    BeginRender();
    if (m_bVisible && m_bDrawEnable) {
        m_dial.SetAlpha(m_fAlpha, FALSE);
        m_dial.Render();
        m_fNeedleAngle = CDialScale::Approach(m_fNeedleAngle, m_fTargetAngle, &m_bMoving);
        // Turned in the dial's frame: the gauge's own transform is in the matrix already.
        TransformGL tf;
        tf.fRotateZ = m_fNeedleAngle;
        m_needle.SetTransform(tf);
        m_needle.SetAlpha(m_fAlpha, FALSE);
        m_needle.Render();
    }
    EndRender();
}

BOOL CDialGaugeGL::SetValueFromPoint(const TouchPoint* pt) {
    if (!CControlGL::HitTest(pt))
        return FALSE;
    // Offsets from the dial's centre, with dy positive upwards: for top 100, height 200 and a
    // touch at y 150, dy is 50.
    const int dx = pt->x - m_iWidth / 2 - m_rcScreen.left;
    const int dy = m_rcScreen.top + m_iHeight / 2 - pt->y;
    int value = 0;
    // A point m_scale finds no value for leaves the value alone, yet the touch still counts as
    // taken.
    if (m_scale.ValueAt(dx, dy, &value))
        SetValue(value, TRUE);
    return TRUE;
}

BOOL CDialGaugeGL::OnTouchDown(const TouchPoint* pt) {
    if (!SetValueFromPoint(pt))
        return FALSE;
    m_needle.SetColor(kTouchTint, TRUE);
    return TRUE;
}

BOOL CDialGaugeGL::OnTouchMove(const TouchPoint* pt) {
    return SetValueFromPoint(pt);
}

BOOL CDialGaugeGL::OnTouchUp(const TouchPoint*) {
    // The point is ignored, so the tint is reset even when a drag ends off the dial.
    m_needle.SetColor(kRestTint, TRUE);
    return TRUE;
}
