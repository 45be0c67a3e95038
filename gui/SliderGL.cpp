/*
 * Turns touches on a track, a thumb and two step buttons into one clamped integer, and draws that
 * state each frame. SetValue is the one place that stores the value; it also places the thumb, and
 * the fill and the printed number are then positioned from the thumb. A change made by touch
 * raises m_bChanged, which ReportChange sends out once and lowers. Initialize must set size and
 * orientation first, because the step buttons, the touch area and the thumb's place are worked out
 * from them.
 */
#include "SliderGL.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "ControlNotifyCode.h"
#include "DrawGL.h"
#include "TexManagerGL.h"
#include "TextGL.h"
#include "TextureGL.h"

namespace {

BOOL InRect(const RECT& rc, const TouchPoint* pt) {
    return pt->x >= rc.left && pt->x < rc.right && pt->y >= rc.top && pt->y < rc.bottom;
}

// The picture of a texture over (x0, y0)-(x1, y1), cut at uShare and vShare of the picture.
void DrawPictureRect(CTextureGL* pTexture, float x0, float y0, float x1, float y1, float uShare, float vShare,
                     const float rgba[4]) {
    if (!pTexture || pTexture->GetTexId() == CTextureGL::kNoTexture)
        return;
    SIZE pic = {}, tex = {};
    pTexture->GetSize(&pic);
    pTexture->GetTextureSize(&tex);
    if (tex.cx <= 0 || tex.cy <= 0)
        return;
    // The picture may fill only part of its texture, so shares of the picture become shares of the
    // texture: half of a picture 100 wide in a texture 128 wide ends at 0.5 x 100 / 128, about
    // 0.39.
    const float u = uShare * static_cast<float>(pic.cx) / static_cast<float>(tex.cx);
    const float v = vShare * static_cast<float>(pic.cy) / static_cast<float>(tex.cy);
    const GLfloat vertices[] = {x0, y0, 0.0f, x0, y1, 0.0f, x1, y0, 0.0f, x1, y1, 0.0f};
    const GLfloat coords[] = {0.0f, 0.0f, 0.0f, v, u, 0.0f, u, v};
    const GLboolean bCoordsOn = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pTexture->GetTexId());
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!bCoordsOn)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// A flat bar between two corners.
void DrawBar(float x0, float y0, float x1, float y1, const float rgba[4]) {
    DrawColorRect((x0 + x1) / 2, (y0 + y1) / 2, std::abs(x1 - x0), std::abs(y1 - y0), rgba);
}

CTextureGL* Texture(CTexManagerGL* pTexManager, DWORD id) {
    return id ? CTexManagerGL::TextureOf(pTexManager, static_cast<int>(id)) : nullptr;
}

} // namespace

CSliderGL::CSliderGL() {
    SetTransform(TransformGL{});
    // A touch that starts on a slider drags the thumb, never the panel.
    m_bExclusiveTouch = TRUE;
}

CSliderGL::~CSliderGL() = default;

BOOL CSliderGL::Initialize(int id, CControlGL* pParent, const SliderParams* pParams,
                           CTexManagerGL* pTexManager) {
    m_idControl = id;
    AttachToParent(this, pParent);
    m_pTexManager = pTexManager;
    if (pParams)
        SetSizeWH(static_cast<int>(pParams->dwWidth), static_cast<int>(pParams->dwHeight), FALSE);
    else
        SetSizeWH(64, 320, FALSE);
    if (!pParams)
        return TRUE;
    m_bStepButtons = pParams->bStepButtons != 0;
    m_bDefaultFillBar = pParams->bDefaultFillBar != 0;
    m_bDefaultRestBar = pParams->bDefaultRestBar != 0;
    m_bShowTrack = pParams->bHideTrack == 0;
    m_iOrientation = static_cast<int>(pParams->dwOrientation);
    m_bSwitchMode = pParams->bSwitchMode != 0;

    if (CTextureGL* pThumb = Texture(pTexManager, pParams->idThumbTexture))
        m_thumb.Initialize(0, this, pThumb, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
        AttachToParent(&m_thumb, this);
    m_thumb.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    m_pTrackTexture = Texture(pTexManager, pParams->idTrackTexture);
    m_pFillTexture = Texture(pTexManager, pParams->idFillTexture);

    // Without pictures, or along no known axis, the slider has no step buttons at all.
    if (m_bStepButtons && (!pTexManager || m_iOrientation < 0 || m_iOrientation > 3))
        m_bStepButtons = FALSE;
    if (m_bStepButtons)
        InitStepButtons();
    return TRUE;
}

// Initialize calls this only with a texture manager and an orientation from 0 to 3, and after the
// size is set. Across the track a button is 24 larger than the slider, but at least 64: a vertical
// slider 64 wide gets buttons of 88 x 64.
void CSliderGL::InitStepButtons() {
    const BOOL vertical = CSliderScale::IsVertical(m_iOrientation);
    const int w = vertical ? std::max(m_iWidth + 24, kStepButtonSide) : kStepButtonSide;
    const int h = vertical ? kStepButtonSide : std::max(m_iHeight + 24, kStepButtonSide);
    m_imgIncrease.Initialize(0, this,
                             m_pTexManager->GetTexture(vertical ? kTexStepUpVertical : kTexStepUpHorizontal),
                             nullptr, FALSE);
    m_imgDecrease.Initialize(
        0, this, m_pTexManager->GetTexture(vertical ? kTexStepDownVertical : kTexStepDownHorizontal), nullptr,
        FALSE);
    CTextureGL* pUp = m_pTexManager->GetTexture(kTexStepButton);
    CTextureGL* pDown = m_pTexManager->GetTexture(kTexStepButtonPressed);
    CButtonGL* buttons[2] = {&m_btnIncrease, &m_btnDecrease};
    CImageGL* arrows[2] = {&m_imgIncrease, &m_imgDecrease};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        buttons[i]->SetIcon(arrows[i], nullptr, 0.0f, 0.0f);
        buttons[i]->SetSizeWH(w, h, FALSE);
    }
}

// Only a change from the user is remembered for ReportChange. The flag is not lowered here, so a
// drag away and back still counts as a change. Running from the left on a track 200 wide, with a
// span of 100 and no thumb ratio, 25 puts the thumb at 25 x 200 / 100 - 100 = -50 from the centre.
void CSliderGL::SetValue(int value, BOOL bFromUser) {
    value = m_scale.Clamp(value);
    if (bFromUser && value != m_iValue)
        m_bChanged = TRUE;
    m_iValue = value;
    const BOOL vertical = CSliderScale::IsVertical(m_iOrientation);
    const int p = m_scale.ThumbOffset(m_iOrientation, value, vertical ? m_iHeight : m_iWidth, ThumbMetrics(),
                                      m_bSwitchMode);
    if (vertical)
        m_thumb.SetPos(0.0f, static_cast<float>(p), 0.0f, FALSE);
    else
        m_thumb.SetPos(static_cast<float>(p), 0.0f, 0.0f, FALSE);
}

void CSliderGL::StepValue(int delta) {
    SetValue(m_scale.Clamp(m_iValue + delta), TRUE);
}

// Stretches the thumb along the track: a share of 0.25 on a track 320 high, with a thumb 40 high,
// gives a scale of 320 x 0.25 / 40 = 2. The track size is read now, so a later resize needs a new
// call. Once a ratio is set, ThumbOffset shortens the travel by the thumb's length, except for a
// switch from the left.
void CSliderGL::SetThumbRatio(float ratio, BOOL bEnforceMinimum) {
    if (bEnforceMinimum && ratio < 0.15f)
        ratio = 0.15f;
    if (ratio > 1.0f)
        ratio = 1.0f;
    if (ratio < 0.0f)
        ratio = 0.0f;
    m_bThumbRatioSet = TRUE;
    int size[2];
    m_thumb.GetSize(size);
    const BOOL vertical = CSliderScale::IsVertical(m_iOrientation);
    const int native = vertical ? size[1] : size[0];
    if (native <= 0)
        return;
    m_fThumbScale = static_cast<float>(vertical ? m_iHeight : m_iWidth) * ratio / static_cast<float>(native);
    if (vertical)
        m_thumb.SetScale(1.0f, m_fThumbScale, 1.0f, FALSE);
    else
        m_thumb.SetScale(m_fThumbScale, 1.0f, 1.0f, FALSE);
}

int CSliderGL::ThumbLength() const {
    int size[2];
    m_thumb.GetSize(size);
    const int native = CSliderScale::IsVertical(m_iOrientation) ? size[1] : size[0];
    return static_cast<int>(static_cast<float>(native) * m_fThumbScale);
}

// The third value is the unscaled width on either axis: ThumbOffset reads it only for a switch
// running from the left, where the width is the length along the track.
CSliderScale::Thumb CSliderGL::ThumbMetrics() const {
    int size[2], scaled[2];
    m_thumb.GetSize(size);
    m_thumb.GetScaledSize(scaled);
    const int axis = CSliderScale::IsVertical(m_iOrientation) ? 1 : 0;
    return CSliderScale::Thumb{ThumbLength(), scaled[axis], size[0], m_bThumbRatioSet};
}

// With pictures for both track and thumb the whole track maps to the range: 50 in from the left of
// a track 200 wide, with a span of 100, gives 25. Otherwise the thumb's length is taken off the
// track, if any length is left.
void CSliderGL::SetValueFromPoint(const TouchPoint* pt) {
    const BOOL plain = m_pTrackTexture && ThumbHasImage();
    SetValue(m_scale.ValueAt(m_iOrientation, plain, *pt, m_rcScreen, m_iWidth, m_iHeight, ThumbLength()),
             TRUE);
}

void CSliderGL::SetAutoHideStepButtons(BOOL b) {
    m_bAutoHideStepButtons = b;
    if (!m_bStepButtons)
        return;
    m_btnIncrease.SetVisible(!b, FALSE);
    m_btnDecrease.SetVisible(!b, FALSE);
}

void CSliderGL::SetValueTextColor(const float* rgba) {
    if (!rgba)
        return;
    for (int i = 0; i < 4; ++i)
        m_fValueTextColor[i] = rgba[i];
}

void CSliderGL::ShowStepButtons() {
    m_dwStepButtonsShownAt = GetTickCount();
    m_btnIncrease.SetVisible(TRUE, FALSE);
    m_btnDecrease.SetVisible(TRUE, FALSE);
}

// Without a listener the flag stays up, so the change is sent by the first call made after one is
// set.
void CSliderGL::ReportChange() {
    if (!m_pfnNotify || !m_bChanged)
        return;
    m_bChanged = FALSE;
    Notify(NOTIFY_VALUE_CHANGED, m_iValue, 0);
}

BOOL CSliderGL::HitTestStepUp(const TouchPoint* pt) {
    return m_bStepButtons && m_btnIncrease.HitTest(pt);
}

BOOL CSliderGL::HitTestStepDown(const TouchPoint* pt) {
    return m_bStepButtons && m_btnDecrease.HitTest(pt);
}

BOOL CSliderGL::HitTest(const TouchPoint* pt) {
    if (!pt || !m_bVisible || !m_bEnabled)
        return FALSE;
    return (!m_bThumbOnlyTouch && InRect(m_rcTouch, pt)) || HitTestStepUp(pt) || HitTestStepDown(pt) ||
           (ThumbHasImage() && m_thumb.HitTest(pt));
}

void CSliderGL::SetEnable(BOOL bEnable) {
    CControlGL::SetEnable(bEnable);
    m_fBrightness = bEnable ? 1.0f : 0.5f;
    m_thumb.SetEnable(bEnable);
}

void CSliderGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    const BOOL vertical = CSliderScale::IsVertical(m_iOrientation);
    // Room for the step buttons on the right.
    CObjectGL::SetPos(!vertical && m_bStepButtons ? x - kStepButtonSide : x, y, z, bAnimated);
    m_rcTouch = m_rcScreen;
    // The margin is wider across the track than along it, so a thin track is easier to hit: a
    // horizontal slider at 100..300 by 50..90 takes touches in 94..306 by 18..122. A switch keeps
    // its exact rectangle.
    if (!m_bSwitchMode) {
        const int dx = vertical ? 16 : 6, dy = vertical ? 6 : 32;
        m_rcTouch.left -= dx;
        m_rcTouch.right += dx;
        m_rcTouch.top -= dy;
        m_rcTouch.bottom += dy;
    }
    if (m_bStepButtons)
        PlaceStepButtons(z);
    // Puts the thumb back in its place and clamps again, so a range set since the last SetValue
    // takes effect here; FALSE keeps this from being reported.
    SetValue(m_iValue, FALSE);
}

// One button is measured for both, since InitStepButtons gave them the same size. Buttons 64 high
// on a track 320 high stand 32 + 160 + 8 = 200 above and below the centre. The gap of 8 or 6 is no
// smaller than the 6 SetPos adds to the touch area at the track's ends.
void CSliderGL::PlaceStepButtons(float z) {
    int size[2];
    m_btnIncrease.GetSize(size);
    if (CSliderScale::IsVertical(m_iOrientation)) {
        const float d = static_cast<float>(size[1] / 2 + m_iHeight / 2 + 8);
        m_btnIncrease.SetPos(0.0f, d, z, FALSE);
        m_btnDecrease.SetPos(0.0f, -d, z, FALSE);
    } else {
        const float d = static_cast<float>(size[0] / 2 + m_iWidth / 2 + 6);
        m_btnIncrease.SetPos(d, 0.0f, z, FALSE);
        m_btnDecrease.SetPos(-d, 0.0f, z, FALSE);
    }
}

// A press moves the value to the point at once, but the report waits for OnTouchMove or OnTouchUp.
// m_bTouched is what lets later moves through.
BOOL CSliderGL::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    BOOL bTaken = FALSE;
    const BOOL onTrack = !m_bThumbOnlyTouch && InRect(m_rcTouch, pt);
    const BOOL onThumb = ThumbHasImage() && m_thumb.HitTest(pt);
    if ((onTrack || onThumb) && m_bVisible && m_bEnabled) {
        m_ptTouchDown = *pt;
        if (m_bStepButtons && m_bAutoHideStepButtons)
            ShowStepButtons();
        SetValueFromPoint(pt);
        m_bTouched = TRUE;
        if (ThumbHasImage())
            m_thumb.SetStatus(1, FALSE);
        bTaken = TRUE;
    }
    if (m_bStepButtons && m_bVisible && m_bEnabled) {
        // The call stands before bTaken so that || cannot skip it: both buttons see the press even
        // when the track has taken it.
        bTaken = m_btnIncrease.OnTouchDown(pt) || bTaken;
        bTaken = m_btnDecrease.OnTouchDown(pt) || bTaken;
    }
    return bTaken;
}

BOOL CSliderGL::OnTouchMove(const TouchPoint* pt) {
    if (!pt || !m_bTouched)
        return FALSE;
    // Moves are not hit-tested, so a drag goes on outside the track, and ValueAt holds the value
    // at an end of the range.
    SetValueFromPoint(pt);
    // A switch stays silent here, as its value is settled only on release.
    if (m_bNotifyOnMove && !m_bSwitchMode)
        ReportChange();
    return TRUE;
}

BOOL CSliderGL::OnTouchUp(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    if (ThumbHasImage())
        m_thumb.SetStatus(0, FALSE);
    if (InRect(m_rcTouch, pt) && m_bStepButtons && m_bAutoHideStepButtons)
        ShowStepButtons();
    if (m_bStepButtons && m_bVisible && m_bEnabled) {
        // A press held into repeating has stepped already; its release adds no further step.
        const BOOL incHeld = m_btnIncrease.IsLongPressed();
        const BOOL decHeld = m_btnDecrease.IsLongPressed();
        m_btnIncrease.OnTouchUp(pt);
        m_btnDecrease.OnTouchUp(pt);
        // The release must be over the button, so sliding off before letting go cancels the step.
        if (m_btnDecrease.HitTest(pt) && !decHeld) {
            StepValue(-1);
            m_dwStepButtonsShownAt = GetTickCount();
        }
        if (m_btnIncrease.HitTest(pt) && !incHeld) {
            StepValue(1);
            m_dwStepButtonsShownAt = GetTickCount();
        }
        m_btnIncrease.ResetLongPress();
        m_btnDecrease.ResetLongPress();
    }
    if (m_bSwitchMode) {
        // A switch does not rest between its ends: in a range of 0 to 100, a release at 49 falls
        // to 0 and one at 50 goes to 100. Settling does not mark a change; the touch that moved
        // the value already has.
        const int middle = (m_scale.GetMinimum() + m_scale.GetMaximum()) / 2;
        SetValue(m_iValue < middle ? m_scale.GetMinimum() : m_scale.GetMaximum(), FALSE);
    }
    // Comes after stepping and settling, so the value sent here is the final one.
    ReportChange();
    m_bTouched = FALSE;
    return TRUE;
}

BOOL CSliderGL::IsReady() {
    BOOL ready = TRUE;
    if (m_bVisible && m_bEnabled) {
        ready = CControlGL::IsReady() && m_thumb.IsReady();
        // A held step button steps on every drawn frame, so frames must keep coming.
        if (ready && m_bStepButtons)
            ready = m_btnIncrease.IsReady() && m_btnDecrease.IsReady() && m_btnIncrease.GetStatus() != 1 &&
                    m_btnDecrease.GetStatus() != 1;
    }
    m_bPathDone = ready;
    return ready;
}

void CSliderGL::Render() {
    if (!m_bEnabled)
        m_fBrightness = 0.5f;
    // The parts are drawn back to front, so the number lies over the thumb and the thumb over the
    // track. BeginRender and EndRender stay paired even when nothing is drawn between them.
    BeginRender();
    if (m_bDrawEnable && m_bVisible && IsOnScreen()) {
        const float b = m_fBrightness, a = m_fAlpha;
        if (m_bShowTrack)
            RenderTrack(b, a);
        if (m_bShowThumb)
            RenderThumb(b, a);
        RenderValue();
        if (m_bStepButtons)
            RenderStepButtons(a);
    }
    EndRender();
}

void CSliderGL::RenderTrack(float b, float a) {
    const float W = static_cast<float>(m_iWidth), H = static_cast<float>(m_iHeight);
    const float rgba[4] = {b, b, b, a};
    if (!m_pTrackTexture) {
        RenderDefaultBars(a);
        DrawBuiltinFrame(1, 0.0f, 0.0f, W, H, 12.0f, rgba, FALSE, GL_MODULATE);
        return;
    }
    if (m_bStretchTrack)
        DrawNinePatchTexture(m_pTrackTexture, 0.0f, 0.0f, W - 12, H - 12, 6.0f, rgba, TRUE, GL_MODULATE,
                             TRUE);
    else
        DrawPictureRect(m_pTrackTexture, -W / 2, -H / 2, W / 2, H / 2, 1.0f, 1.0f, rgba);
    // A switch at 0 shows the bare track. Its thumb stands half its width inside the edge, so on a
    // track 100 wide a thumb 40 wide sits at -30 and would leave a fill 20 wide.
    if (m_pFillTexture && (!m_bSwitchMode || m_iValue != 0))
        RenderFill(b, a);
}

// The fill ends at the thumb's position, measured from the slider's centre. With W = 200 and tx =
// -50, the stretched form is centred at (-50 - 100) / 2 = -75 and is 50 wide, so it covers -100 to
// -50. The cut form covers the same strip with the first 50 / 200 = 0.25 of the picture.
void CSliderGL::RenderFill(float b, float a) {
    const float W = static_cast<float>(m_iWidth), H = static_cast<float>(m_iHeight);
    const float tx = m_thumb.GetPosX(), ty = m_thumb.GetPosY();
    const float rgba[4] = {b, b, b, a};
    switch (m_iOrientation) {
    case CSliderScale::kFromLeft:
        if (m_bStretchTrack)
            DrawNinePatchTexture(m_pFillTexture, (tx - W / 2) / 2, 0.0f, tx + W / 2, H, 0.0f, rgba, TRUE,
                                 GL_MODULATE, TRUE);
        else // cut at the thumb, not squeezed
            DrawPictureRect(m_pFillTexture, -W / 2, -H / 2, tx, H / 2, (W / 2 + tx) / W, 1.0f, rgba);
        break;
    case CSliderScale::kHorizontalCentre:
        // A centred fill grows from the middle towards the thumb, so its own centre is half the
        // thumb's offset and abs serves both sides.
        DrawNinePatchTexture(m_pFillTexture, tx / 2, 0.0f, std::abs(tx) - 12, H - 12, 6.0f, rgba, TRUE,
                             GL_MODULATE, TRUE);
        break;
    case CSliderScale::kFromBottom:
        if (m_bStretchTrack)
            DrawNinePatchTexture(m_pFillTexture, 0.0f, (ty - H / 2) / 2, W - 12, H / 2 + ty - 12, 6.0f, rgba,
                                 TRUE, GL_MODULATE, TRUE);
        else
            DrawPictureRect(m_pFillTexture, -W / 2, -H / 2, W / 2, ty, 1.0f, (H / 2 + ty) / H, rgba);
        break;
    case CSliderScale::kVerticalCentre:
        DrawNinePatchTexture(m_pFillTexture, 0.0f, ty / 2, W - 12, std::abs(ty) - 12, 6.0f, rgba, TRUE,
                             GL_MODULATE, TRUE);
        break;
    default:
        break;
    }
}

// The bars meet at the thumb and reach 5 beyond the track: W = 200 and tx = -50 give -105 to -50
// and -50 to 105. Their colours do not follow the brightness, so a disabled slider drops them
// instead of dimming them. The centred forms have no bars.
void CSliderGL::RenderDefaultBars(float a) {
    if (!m_bEnabled)
        return;
    const float W = static_cast<float>(m_iWidth), H = static_cast<float>(m_iHeight);
    const float tx = m_thumb.GetPosX(), ty = m_thumb.GetPosY();
    const float fill[4] = {0.34f, 0.71f, 0.64f, a};
    const float rest[4] = {0.17f, 0.24f, 0.31f, a};
    if (m_iOrientation == CSliderScale::kFromLeft) {
        if (m_bDefaultFillBar)
            DrawBar(-W / 2 - 5, -H / 2 - 5, tx, H / 2 + 5, fill);
        if (m_bDefaultRestBar)
            DrawBar(tx, -H / 2 - 5, W / 2 + 5, H / 2 + 5, rest);
    } else if (m_iOrientation == CSliderScale::kFromBottom && m_bDefaultFillBar) {
        DrawBar(-W / 2 - 5, -H / 2 - 5, W / 2 + 5, ty, fill);
    }
}

void CSliderGL::RenderThumb(float b, float a) {
    if (ThumbHasImage()) {
        m_thumb.SetBrightness(b);
        m_thumb.SetAlpha(a, FALSE);
        m_thumb.Render();
        return;
    }
    int scaled[2];
    m_thumb.GetScaledSize(scaled);
    const BOOL vertical = CSliderScale::IsVertical(m_iOrientation);
    const float w = static_cast<float>(vertical ? m_iWidth - 2 : scaled[0] - 2);
    const float h = static_cast<float>(vertical ? scaled[1] - 2 : m_iHeight - 2);
    // While touched, this colour is added to the frame's texture instead of multiplied with it,
    // and it ignores the slider's alpha.
    const float touched[4] = {0.0f, 0.6f, 0.6f, 1.0f};
    const float normal[4] = {b, b, b, a};
    DrawBuiltinFrame(2, m_thumb.GetPosX(), m_thumb.GetPosY(), w, h, 8.0f, m_bTouched ? touched : normal, TRUE,
                     m_bTouched ? GL_ADD : GL_MODULATE);
}

void CSliderGL::RenderValue() {
    if (!m_pText || !m_bShowValue)
        return;
    // Holds the longest 32-bit value, -2147483648: 11 characters and the terminator.
    WCHAR text[16];
    wsprintf(text, u"%d", m_iValue);
    // Placing the shared text walks its parents: the control that drew it last may be gone.
    m_pText->SetParent(this);
    m_pText->SetScale(0.4f, 0.4f);
    m_pText->SetText(text);
    int size[2];
    m_pText->GetTextSize(size);
    m_pText->SetPos(m_thumb.GetPosX() - static_cast<float>(size[0] / 2),
                    m_thumb.GetPosY() + static_cast<float>(size[1] / 2), 0.0f, FALSE);
    m_pText->SetColor(m_fValueTextColor, FALSE);
    m_pText->SetAlpha(1.0f, FALSE);
    m_pText->Render();
}

void CSliderGL::RenderStepButtons(float a) {
    // The unsigned subtraction stays right when the tick count wraps: shown at 0xFFFFFF00 and
    // drawn at 0x100, the difference is 0x200, or 512 ms.
    if (m_bAutoHideStepButtons && GetTickCount() - m_dwStepButtonsShownAt > kStepButtonsShowMs) {
        m_btnIncrease.SetVisible(FALSE, FALSE);
        m_btnDecrease.SetVisible(FALSE, FALSE);
    }
    for (CButtonGL* pButton : {&m_btnIncrease, &m_btnDecrease}) {
        pButton->SetAlpha(a, FALSE);
        pButton->SetEnable(m_bEnabled);
        pButton->Render();
    }
    // Held past the long press, a step button steps once per drawn frame.
    if (m_btnIncrease.GetStatus() == 1 && m_btnIncrease.IsLongPressed()) {
        // The thumb is already drawn for this frame, so the step shows in the next one. StepValue
        // clamps, so holding stops at the end of the range, and the change is reported on release.
        StepValue(1);
        m_dwStepButtonsShownAt = GetTickCount();
    }
    if (m_btnDecrease.GetStatus() == 1 && m_btnDecrease.IsLongPressed()) {
        StepValue(-1);
        m_dwStepButtonsShownAt = GetTickCount();
    }
}
