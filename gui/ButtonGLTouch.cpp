// The button's touches, states and readiness.
#include <cstdlib>

#include "ButtonGL.h"
#include "ControlNotifyCode.h"

// A null point, a hidden button and a disabled button all count as a miss. The area is m_rcTouch
// unless m_bTouchRectOff is set; then it is the screen rectangle, grown by m_fTouchScale unless
// that is off too.
BOOL CButtonGL::HitTest(const TouchPoint* pt) {
    if (!pt || !m_bVisible || !m_bEnabled)
        return FALSE;
    RECT rc = m_rcScreen;
    if (!m_bTouchRectOff) {
        rc = m_rcTouch;
    } else if (!m_bTouchScaleOff) {
        const float w = static_cast<float>(m_iWidth), h = static_cast<float>(m_iHeight);
        // The growth is split over both sides: a width of 100 at scale 1.5 gives ex = 50, so 25 px
        // more on the left and on the right.
        int ex = static_cast<int>(w * m_fTouchScale[0] - w);
        int ey = static_cast<int>(h * m_fTouchScale[1] - h);
        rc.left -= ex / 2;
        rc.top -= ey / 2;
        rc.right += ex / 2;
        rc.bottom += ey / 2;
    }
    // Right and bottom lie outside, so a point on an edge shared by two rectangles hits just one
    // of them.
    return pt->x >= rc.left && pt->x < rc.right && pt->y >= rc.top && pt->y < rc.bottom;
}

// Replaces the x and y scale and keeps the rest of the transform. Release starts from the target,
// so a move still running lands on its end instead of stopping halfway.
void CButtonGL::SetScaleXYAtOnce(BOOL bFromTarget, float sx, float sy) {
    TransformGL tf;
    if (bFromTarget)
        GetTargetTransform(tf);
    else
        GetTransform(tf);
    tf.fScaleX = sx;
    tf.fScaleY = sy;
    SetTransform(tf);
}

BOOL CButtonGL::OnTouchDown(const TouchPoint* pt) {
    BOOL bHit = HitTest(pt);
    if (bHit) {
        // Written directly because SetStatus(kPressed) would clear m_bSelected, which Release
        // needs to bring the selected state back.
        m_iStatus = kPressed;
        m_bTouched = TRUE;
        m_bArmed = TRUE;
        if (PressScalesItself())
            SetScaleXYAtOnce(FALSE, m_fScaleX + 0.2f, m_fScaleY + 0.2f);
        if (m_bPressEffect) {
            m_imgPressEffect.SetVisible(TRUE, FALSE);
            m_imgPressEffect.SetAlpha(0.8f, FALSE);
            m_imgPressEffect.SetAlpha(1.0f, TRUE);
        }
        m_dwTouchDownTick = GetTickCount();
        m_ptDown = *pt;
        if (m_bNotifyPress)
            Notify(NOTIFY_PRESSED, 0);
    }
    ResetLongPress();
    return bHit;
}

BOOL CButtonGL::OnTouchUp(const TouchPoint* pt) {
    // Only the press this button took ends here: a stray release sends nothing.
    if (!m_bTouched)
        return HitTest(pt);
    BOOL bHit = HitTest(pt);
    // Worked out while the press state is still intact. A null pt makes bHit false, so its
    // coordinates are not read. A hold past kLongPressMs or a shift of kClickSlop on either axis
    // is no click.
    BOOL bClick = bHit && m_iStatus == kPressed && !m_bLongPressReached &&
                  std::abs(pt->x - m_ptDown.x) < kClickSlop && std::abs(pt->y - m_ptDown.y) < kClickSlop;
    if (m_bPressEffect)
        m_imgPressEffect.SetAlpha(0.0f, TRUE);
    m_bTouched = FALSE;
    m_bArmed = FALSE;
    ResetLongPress();
    if (m_bBounceEffect && bClick)
        StartBounce();
    else
        Release(bClick);
    return bHit;
}

void CButtonGL::StartBounce() {
    TransformGL path[11];
    for (int i = 0; i < 11; ++i) {
        // The factor rises by 0.04 a step from 1.0 at i = 0 to 1.2 at i = 5 and is back at 1.0 at
        // i = 10; the y scale stays at rest.
        path[i].fScaleX = (1.2f - 0.04f * static_cast<float>(std::abs(i - 5))) * m_fScaleX;
        path[i].fScaleY = m_fScaleY;
        path[i].fScaleZ = m_fScaleZ;
        path[i].fRotateX = m_tfDefault.fRotateX;
        path[i].fRotateY = m_tfDefault.fRotateY;
        path[i].fRotateZ = m_tfDefault.fRotateZ;
        path[i].fTranslateX = m_fPosX;
        path[i].fTranslateY = m_fPosY;
        path[i].fTranslateZ = 0.0f;
    }
    LoadAnimatePath(path, 11, TRUE);
    // The click is held back until the bounce has played.
    m_iPendingNotifyCode = NOTIFY_CLICK;
    m_bPendingNotify = TRUE;
}

// A selected button returns to kSelected, which makes the kPressed test below fail; otherwise a
// pressed one goes to kNormal. The notification comes last, when status and scale are restored,
// and a click takes the place of the release notice.
void CButtonGL::Release(BOOL bClick) {
    if (m_bSelected) {
        SetStatus(kSelected);
        TransformGL tf;
        GetTargetTransform(tf);
        tf.fScaleX = m_fScaleX;
        tf.fScaleY = m_fScaleY;
        tf.fScaleZ = m_fScaleZ;
        SetTransform(tf);
    }
    if (m_iStatus == kPressed) {
        m_iStatus = kNormal;
        AddHoldFrames(1);
    }
    if (PressScalesItself())
        SetScaleXYAtOnce(TRUE, m_fScaleX, m_fScaleY);
    if (bClick)
        Notify(NOTIFY_CLICK, 0);
    else if (m_bNotifyRelease)
        Notify(NOTIFY_RELEASED, 0);
}

void CButtonGL::FinishPendingNotify() {
    if (!m_bPendingNotify || !IsAnimationDone())
        return;
    SetStatus(m_bSelected ? kSelected : kNormal);
    int code = m_iPendingNotifyCode;
    // Cleared before Notify, so a handler that gets back here does not send the code twice.
    m_bPendingNotify = FALSE;
    m_iPendingNotifyCode = 0;
    Notify(code, 0);
}

void CButtonGL::StepHold() {
    // During a bounce the status is still kPressed but m_bArmed is already false, so that time
    // does not count as holding.
    if (m_iStatus != kPressed || !m_bArmed)
        return;
    m_dwHeldTime = GetTickCount() - m_dwTouchDownTick;
    m_bLongPressReached = m_dwHeldTime > kLongPressMs;
    if (!m_bLongPressReached || !m_pfnNotify)
        return;
    // Auto-repeat returns with m_bArmed still set and so notifies again on the next call; a long
    // press disarms below and is sent once a press.
    if (m_bAutoRepeat) {
        if (m_bEnabled)
            Notify(NOTIFY_AUTO_REPEAT, 0);
        return;
    }
    if (m_bLongPress && m_bEnabled)
        Notify(NOTIFY_LONG_PRESS, 0);
    m_bArmed = FALSE;
}

void CButtonGL::SetStatus(int status, BOOL bAnimated) {
    // A finger on the button wins: a bounce that ends under a new press does not reset that press.
    if (status == kNormal && m_bTouched)
        return;
    m_dwHeldTime = 0;
    m_iStatus = status;
    switch (status) {
    case kNormal:
        m_bSelected = FALSE;
        if (PressScalesItself()) {
            m_imgUp.SetColor(m_fFrameColor, bAnimated);
            TransformGL tf;
            GetTargetTransform(tf);
            tf.fScaleX = m_fScaleX;
            tf.fScaleY = m_fScaleY;
            if (bAnimated)
                AnimateTransformTo(tf);
            else
                SetTransform(tf);
        }
        break;
    case kPressed:
        m_bSelected = FALSE;
        if (PressScalesItself())
            SetScaleXYAtOnce(FALSE, m_fScaleX + 0.2f, m_fScaleY + 0.2f);
        break;
    case kSelected: {
        m_bSelected = TRUE;
        const float tint[4] = {0.4f, 0.0f, 0.0f, 1.0f};
        // The tint stands in for a missing selected image.
        if (!m_imgSelected.HasTexture())
            m_imgUp.SetColor(tint, bAnimated);
        break;
    }
    default:
        break;
    }
}

void CButtonGL::SetEnable(BOOL bEnable) {
    // Makes any nonzero value TRUE, so the comparison with m_bEnabled holds.
    bEnable = bEnable ? TRUE : FALSE;
    if (bEnable == m_bEnabled)
        return;
    CControlGL::SetEnable(bEnable);
    if (bEnable)
        m_fBrightness = 1.0f;
    else if (!m_imgFourth.HasTexture())
        m_fBrightness = 0.5f;
}

void CButtonGL::SetVisible(BOOL bVisible, BOOL bAnimated) {
    CControlGL::SetVisible(bVisible, bAnimated);
    if (!bVisible) {
        m_imgPressEffect.SetVisible(FALSE, FALSE);
        m_imgPressEffect.SetAlpha(0.0f, FALSE);
    }
}

BOOL CButtonGL::IsReady() {
    // Held with something still to send when drawn: frames must keep coming.
    if (m_pfnNotify && m_iStatus == kPressed && (m_bAutoRepeat || (m_bLongPress && m_bArmed)))
        return FALSE;
    if (!CControlGL::IsReady())
        return FALSE;
    // A press effect that is still fading keeps the button unready, but a hidden one does not.
    return !(m_bPressEffect && m_imgPressEffect.IsVisible() && !m_imgPressEffect.IsReady());
}
