/*
 * Places a drawable object and moves it frame by frame. A setter writes a target value and, when
 * not animated, the current one as well; ApplyTransform then takes transform, alpha, size and
 * colour one step closer and puts the result on the GL matrix. EndAnimationFrame has to follow it,
 * for it turns m_bAnimating into the done flags that IsReady and IsAnimationDone read. Keyframes
 * left in the path come before the steps toward m_tfTarget; RunAnimation fills that path from a
 * preset. The screen rectangle is no part of the stepping: SetPos computes it, and SetScale does
 * so through SetPos.
 */
#include "ObjectGL.h"

#include "AnimationId.h"
#include "AnimationPreset.h"
#include "base/IntegerMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The four arrays belong to the object; parent, texture manager and zoom target are only pointed
// at.
CObjectGL::~CObjectGL() {
    delete[] m_pAnimatePath;
    delete[] m_pVertexBuffer;
    delete[] m_pTexCoordBuffer;
    delete[] m_pVertexData;
}

int CObjectGL::GetScreenW() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int CObjectGL::GetScreenH() {
    return GetSystemMetrics(SM_CYSCREEN);
}

// The remembered alpha is what SetVisible returns to when the object is shown again.
void CObjectGL::SetAlpha(float fAlpha, BOOL bAnimated) {
    fAlpha = std::clamp(fAlpha, 0.0f, 1.0f);
    m_fTargetAlpha = m_fRememberedAlpha = fAlpha;
    if (!bAnimated)
        m_fAlpha = fAlpha;
}

// A disabled object is ready at once, whatever animation or hold frames are left.
BOOL CObjectGL::IsReady() {
    return (m_bAnimationDone && m_nHoldFrames <= 0) || !m_bEnabled;
}

// Transform moves and new paths clear m_bPathDone; colour, size and visibility changes clear
// m_bAnimationDone alone, so until the next EndAnimationFrame this can answer TRUE while IsReady
// answers FALSE.
BOOL CObjectGL::IsAnimationDone() {
    return m_bPathDone;
}

void CObjectGL::InheritParentAlpha() {
    if (m_pParent)
        m_fParentAlpha = m_pParent->m_fAlpha;
}

BOOL CObjectGL::HitTest(const TouchPoint* pt) {
    if (!pt || !m_bVisible || !m_bEnabled)
        return FALSE;
    // Right and bottom lie outside: of two objects that meet at x = 100, a touch at 100 hits the
    // right one alone.
    return pt->x >= m_rcScreen.left && pt->x < m_rcScreen.right && pt->y >= m_rcScreen.top &&
           pt->y < m_rcScreen.bottom;
}

void CObjectGL::SetEnable(BOOL bEnable) {
    m_bEnabled = bEnable;
}

void CObjectGL::SetParent(CObjectGL* pParent) {
    if (pParent == m_pParent)
        return;
    // The screen rectangle takes up the new parent's offset at the next SetPos.
    m_pParent = pParent;
    if (pParent)
        m_fParentAlpha = pParent->m_fAlpha;
}

void CObjectGL::SetTexManager(CTexManagerGL* pTexManager) {
    m_pTexManager = pTexManager;
}

void CObjectGL::SetVisible(BOOL bVisible, BOOL bAnimated) {
    // Any nonzero value becomes TRUE, or a 2 would look like a change from a stored TRUE.
    bVisible = bVisible ? TRUE : FALSE;
    if (bVisible == m_bVisible)
        return;
    // Changes at once even when the alpha still fades, so a hidden object stops taking touches
    // immediately.
    m_bVisible = bVisible;
    m_fTargetAlpha = bVisible ? m_fRememberedAlpha : 0.0f;
    if (bAnimated)
        m_bAnimationDone = FALSE;
    else
        m_fAlpha = m_fTargetAlpha;
}

void CObjectGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    // Starting from the target keeps the rotation and scale an earlier animation is still heading
    // for.
    TransformGL work = m_tfTarget;
    m_fPosX = x;
    m_fPosY = y;
    m_fPosZ = z;
    // The first placement becomes the origin; later calls leave it, and SetOriginPos is the way to
    // move it.
    if (!m_bOriginRecorded) {
        m_bOriginRecorded = TRUE;
        m_fOriginX = x;
        m_fOriginY = y;
        m_fOriginZ = z;
    }
    work.fTranslateX = x;
    work.fTranslateY = y;
    // A z of 0 means "keep the depth" for the transform; m_fPosZ still takes the 0.
    if (z != 0.0f)
        work.fTranslateZ = z;
    // The rectangle jumps to the destination even when the drawing glides there, so hit tests go
    // by the final place.
    ComputeScreenRect(x, y);
    m_tfTarget = work;
    if (bAnimated) {
        m_tfStart = m_tfCurrent;
        m_bPathDone = m_bAnimationDone = FALSE;
    } else {
        m_tfCurrent = m_tfStart = work;
    }
}

void CObjectGL::ComputeScreenRect(float x, float y) {
    // The rectangle follows the scale drawn at this moment, so an animated scale change is caught mid-way.
    int ws = RoundToInt(static_cast<float>(m_iWidth) * m_tfCurrent.fScaleX);
    int hs = RoundToInt(static_cast<float>(m_iHeight) * m_tfCurrent.fScaleY);
    // On a 480 x 800 screen, a 100 x 60 object at (20, 100) gets left = 240 - 50 + 20 = 210 and
    // top = 400 - 30 - 100 = 270.
    m_rcOwn.left = GetScreenW() / 2 - ws / 2 + static_cast<int>(x);
    m_rcOwn.top = GetScreenH() / 2 - hs / 2 - static_cast<int>(y);
    m_rcOwn.right = m_rcOwn.left + ws;
    m_rcOwn.bottom = m_rcOwn.top + hs;
    m_rcScreen = m_rcOwn;
    // Ancestors add their positions but not their scales; y is subtracted because it grows upward
    // in toolkit coordinates.
    for (const CObjectGL* p = m_pParent; p; p = p->m_pParent) {
        m_rcScreen.left += static_cast<int>(p->m_fPosX);
        m_rcScreen.right += static_cast<int>(p->m_fPosX);
        m_rcScreen.top -= static_cast<int>(p->m_fPosY);
        m_rcScreen.bottom -= static_cast<int>(p->m_fPosY);
    }
}

void CObjectGL::SetColor(const float rgba[4], BOOL bAnimated) {
    if (!rgba)
        return;
    if (bAnimated) {
        std::memcpy(m_fStartColor, m_fColor, sizeof m_fColor);
        std::memcpy(m_fTargetColor, rgba, sizeof m_fTargetColor);
        m_bAnimationDone = FALSE;
    } else {
        std::memcpy(m_fColor, rgba, sizeof m_fColor);
        std::memcpy(m_fStartColor, rgba, sizeof m_fStartColor);
        std::memcpy(m_fTargetColor, rgba, sizeof m_fTargetColor);
    }
}

void CObjectGL::SetLightColor(const float rgba[4]) {
    if (rgba)
        std::memcpy(m_fLightColor, rgba, sizeof m_fLightColor);
}

// Without bReplace the new path is queued behind the unplayed keyframes: with 10 loaded, the
// cursor at 7 and 5 new ones, 3 are kept and the array holds 8, played from 0. A null or empty
// path changes nothing.
void CObjectGL::LoadAnimatePath(const TransformGL* pPath, unsigned count, BOOL bReplace) {
    if (!pPath || count == 0)
        return;
    unsigned keep = 0;
    if (!bReplace && m_pAnimatePath && m_uAnimateCursor < static_cast<unsigned>(m_nAnimateCount)) {
        keep = static_cast<unsigned>(m_nAnimateCount) - m_uAnimateCursor;
        NKDbgPrintfW(u"CObjectGL:: LoadAnimatePath left:%d\r\n", static_cast<int>(keep));
    }
    // Built aside first: the kept keyframes and the new path may both lie in the array being replaced.
    std::vector<TransformGL> path;
    path.reserve(keep + count);
    if (keep)
        path.insert(path.end(), m_pAnimatePath + m_uAnimateCursor, m_pAnimatePath + m_nAnimateCount);
    path.insert(path.end(), pPath, pPath + count);

    m_uAnimateCursor = 0;
    m_bPathDone = m_bAnimationDone = FALSE;
    // An array of the right length is reused; otherwise a pointer taken earlier from
    // GetAnimatePath dangles after this.
    if (static_cast<int>(path.size()) != m_nAnimateCount || !m_pAnimatePath) {
        delete[] m_pAnimatePath;
        m_pAnimatePath = new TransformGL[path.size()];
    }
    std::copy(path.begin(), path.end(), m_pAnimatePath);
    m_nAnimateCount = static_cast<int>(path.size());
}

void CObjectGL::AnimateTransformTo(const TransformGL& tf) {
    m_tfTarget = tf;
    // Starts from what is drawn now, so a new target given mid-way causes no jump.
    m_tfStart = m_tfCurrent;
    m_bPathDone = m_bAnimationDone = FALSE;
}

// With current, start and target equal, StepTransform has nothing to move. Keyframes still in the
// path are not dropped and would play over it.
void CObjectGL::SetTransform(const TransformGL& tf) {
    m_tfTarget = m_tfCurrent = m_tfStart = tf;
}

// RestTransform later takes the rotation, and nothing else, from the default.
void CObjectGL::SetDefaultTransform(const TransformGL& tf) {
    m_tfDefault = m_tfTarget = m_tfCurrent = m_tfStart = tf;
}

void CObjectGL::SetScale(float sx, float sy, float sz, BOOL bAnimated) {
    TransformGL work = m_tfTarget;
    work.fScaleX = sx;
    work.fScaleY = sy;
    work.fScaleZ = sz;
    m_fScaleX = sx;
    m_fScaleY = sy;
    m_fScaleZ = sz;
    m_tfTarget = work;
    if (bAnimated) {
        m_tfStart = m_tfCurrent;
        m_bPathDone = m_bAnimationDone = FALSE;
    } else {
        m_tfCurrent = m_tfStart = work;
    }
    // Rescaling is no placement: a later first SetPos still records the origin.
    BOOL bOriginRecorded = m_bOriginRecorded;
    // The rectangle depends on the scale, so the position is set again; m_tfCurrent must hold an
    // immediate scale by now. The call is virtual, so a panel re-places its children too.
    SetPos(m_fPosX, m_fPosY, m_fPosZ, bAnimated);
    m_bOriginRecorded = bOriginRecorded;
}

// The screen rectangle is left as it is; the next SetPos works with the size reached by then.
void CObjectGL::SetSizeWH(int w, int h, BOOL bAnimated) {
    if (bAnimated) {
        m_iStartWidth = m_iWidth;
        m_iStartHeight = m_iHeight;
        m_iTargetWidth = w;
        m_iTargetHeight = h;
        m_bAnimationDone = FALSE;
    } else {
        m_iWidth = m_iStartWidth = m_iTargetWidth = w;
        m_iHeight = m_iStartHeight = m_iTargetHeight = h;
    }
    // Set for an immediate change too: the next StepSize finds both dimensions there, adds two
    // hold frames and clears the flag.
    m_bSizeChanging = TRUE;
}

void CObjectGL::GetSize(int out[2]) const {
    out[0] = m_iWidth;
    out[1] = m_iHeight;
}

// Uses the scale as set, not the one drawn, so during an animated rescale it already gives the
// final factor.
void CObjectGL::GetScaledSize(int out[2]) const {
    out[0] = RoundToInt(static_cast<float>(m_iWidth) * m_fScaleX);
    out[1] = RoundToInt(static_cast<float>(m_iHeight) * m_fScaleY);
}

void CObjectGL::SetOriginPos(float x, float y, float z, BOOL bAnimated) {
    m_fOriginX = x;
    m_fOriginY = y;
    m_fOriginZ = z;
    SetPos(x, y, z, bAnimated);
}

BOOL CObjectGL::IsOnScreen() const {
    // Some overlap is enough, but merely touching an edge is not: a right of 0 is off the screen.
    return m_rcScreen.left < GetScreenW() && m_rcScreen.right > 0 && m_rcScreen.top < GetScreenH() &&
           m_rcScreen.bottom > 0;
}

BOOL CObjectGL::IsFullyOnScreen() const {
    return m_rcScreen.left >= 0 && m_rcScreen.top >= 0 && m_rcScreen.right <= GetScreenW() &&
           m_rcScreen.bottom <= GetScreenH();
}

void CObjectGL::SetTextureCoords(int picW, int picH, int texW, int texH, float uScale, float vScale) {
    if (texW <= 0 || texH <= 0)
        return;
    // A 200-pixel picture in a 256-pixel texture ends at u = 200 / 256 = 0.78125, so the padding
    // beside it is not drawn.
    float u = uScale * (picW == texW ? 1.0f : static_cast<float>(picW) / static_cast<float>(texW));
    float v = vScale * (picH == texH ? 1.0f : static_cast<float>(picH) / static_cast<float>(texH));
    if (!m_pTexCoordBuffer)
        m_pTexCoordBuffer = new GLfloat[8];
    // Bottom-left, top-left, bottom-right, top-right.
    const GLfloat coords[8] = {0.0f, 0.0f, 0.0f, v, u, 0.0f, u, v};
    std::memcpy(m_pTexCoordBuffer, coords, sizeof coords);
    // GL keeps this address and reads it at draw time, hence the member buffer instead of the
    // local array.
    glTexCoordPointer(2, GL_FLOAT, 0, m_pTexCoordBuffer);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

namespace {

CObjectGL::DrawProbe g_pfnDrawProbe = nullptr;
// Keeps the probe silent while StepAnimation borrows ApplyTransform without drawing.
bool g_bStepping = false;

} // namespace

void CObjectGL::SetDrawProbe(DrawProbe probe) {
    g_pfnDrawProbe = probe;
}

// Advances the animation by one frame without drawing; the push and pop discard the matrix that
// ApplyTransform builds.
void CObjectGL::StepAnimation() {
    glPushMatrix();
    g_bStepping = true;
    ApplyTransform();
    g_bStepping = false;
    EndAnimationFrame();
    glPopMatrix();
}

void CObjectGL::ApplyTransform() {
    // Counted down before StepSize may add frames, so those added now last into the next frames.
    m_nHoldFrames = std::max(m_nHoldFrames - 1, 0);
    // Each step gets its own statement: joined by &&, the first unfinished one would keep the
    // others from running.
    BOOL bTransformDone = StepTransform();
    BOOL bAlphaDone = StepAlpha();
    BOOL bSizeDone = StepSize();
    BOOL bColorDone = StepColor();
    m_bAnimating = !(bTransformDone && bAlphaDone && bSizeDone && bColorDone);

    // GL applies the last call first: the object is scaled, turned about z, y and x around its own
    // centre, and moved last.
    glTranslatef(m_tfCurrent.fTranslateX, m_tfCurrent.fTranslateY, m_tfCurrent.fTranslateZ);
    glRotatef(m_tfCurrent.fRotateX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_tfCurrent.fRotateY, 0.0f, 1.0f, 0.0f);
    glRotatef(m_tfCurrent.fRotateZ, 0.0f, 0.0f, 1.0f);
    if (m_bApplyScale)
        glScalef(m_tfCurrent.fScaleX, m_tfCurrent.fScaleY, m_tfCurrent.fScaleZ);
    if (g_pfnDrawProbe && !g_bStepping && m_bVisible && m_bDrawEnable)
        g_pfnDrawProbe(this);
}

BOOL CObjectGL::StepTransform() {
    if (m_pAnimatePath && m_uAnimateCursor < static_cast<unsigned>(m_nAnimateCount)) {
        // A keyframe also becomes the target, so the object rests on the last one when the path
        // runs out. The call that plays it already answers TRUE.
        m_tfTarget = m_tfCurrent = m_tfStart = m_pAnimatePath[m_uAnimateCursor];
        ++m_uAnimateCursor;
        return m_uAnimateCursor >= static_cast<unsigned>(m_nAnimateCount);
    }
    BOOL bDone = TRUE;
    for (int i = 0; i < TransformGL::kMemberCount; ++i) {
        float& current = m_tfCurrent.Member(i);
        float target = m_tfTarget.Member(i);
        if (std::fabs(current - target) <= 0.01f) {
            current = target;
            continue;
        }
        // Linear: from 0 to 30 in 15 frames the step is 2. Call 15 reaches 30 but still answers
        // FALSE; call 16 finds it there and answers TRUE. SetAnimationFrameCount keeps the divisor
        // at 1 or more.
        float step = (target - m_tfStart.Member(i)) / static_cast<float>(m_nFrameCount);
        float next = current + step;
        // A step that points away or passes the target (rounding, a changed frame count) ends there:
        // fixed steps would otherwise run on for ever.
        if ((target - current) * step <= 0.0f || (target - next) * (target - current) < 0.0f)
            next = target;
        current = next;
        bDone = FALSE;
    }
    return bDone;
}

BOOL CObjectGL::StepAlpha() {
    // The steps below shrink with the distance and would not arrive by themselves, so the last
    // 0.05 is a snap.
    if (std::fabs(m_fAlpha - m_fTargetAlpha) <= 0.05f) {
        m_fAlpha = m_fTargetAlpha;
        return TRUE;
    }
    // Fading out is quicker: 0 to 1 begins 0.17, 0.31, while 1 to 0 begins 0.75, 0.56.
    float rate = m_fTargetAlpha > m_fAlpha ? 1.0f / 6.0f : 1.0f / 4.0f;
    m_fAlpha += (m_fTargetAlpha - m_fAlpha) * rate;
    return FALSE;
}

namespace {

// Ten pixels a frame; a dimension within ten pixels snaps and holds the object one more frame.
BOOL StepDimension(int& current, int target, int& holdFrames) {
    // The snap range equals the step, so the target is not overshot: 100 to 125 goes 110, 120,
    // 125.
    if (std::abs(current - target) <= 10) {
        current = target;
        ++holdFrames;
        return TRUE;
    }
    current += target > current ? 10 : -10;
    return FALSE;
}

} // namespace

BOOL CObjectGL::StepSize() {
    // Without this gate a size at rest would add two hold frames each frame and IsReady would stay
    // FALSE.
    if (!m_bSizeChanging)
        return TRUE;
    BOOL bWidthDone = StepDimension(m_iWidth, m_iTargetWidth, m_nHoldFrames);
    BOOL bHeightDone = StepDimension(m_iHeight, m_iTargetHeight, m_nHoldFrames);
    // The change ends when both sizes are there, not when the height alone is.
    if (bWidthDone && bHeightDone)
        m_bSizeChanging = FALSE;
    return bWidthDone && bHeightDone;
}

// Each channel moves at a fixed rate and may arrive before the others: 0 to 0.12 goes 0.05, 0.10,
// 0.12.
BOOL CObjectGL::StepColor() {
    BOOL bDone = TRUE;
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(m_fColor[i] - m_fTargetColor[i]) <= 0.05f) {
            m_fColor[i] = m_fTargetColor[i];
            continue;
        }
        m_fColor[i] += m_fTargetColor[i] > m_fColor[i] ? 0.05f : -0.05f;
        bDone = FALSE;
    }
    return bDone;
}

// Where the object belongs when nothing animates: the position and scale last set, with the
// default rotation.
TransformGL CObjectGL::RestTransform() const {
    TransformGL rest;
    rest.fScaleX = m_fScaleX;
    rest.fScaleY = m_fScaleY;
    rest.fScaleZ = m_fScaleZ;
    rest.fRotateX = m_tfDefault.fRotateX;
    rest.fRotateY = m_tfDefault.fRotateY;
    rest.fRotateZ = m_tfDefault.fRotateZ;
    rest.fTranslateX = m_fPosX;
    rest.fTranslateY = m_fPosY;
    rest.fTranslateZ = m_fPosZ;
    return rest;
}

void CObjectGL::RunAnimation(int animationId, CObjectGL* pZoomTarget) {
    // A null keeps the earlier zoom target, so that object must live as long as animations may use
    // it.
    if (pZoomTarget)
        m_pZoomTarget = pZoomTarget;
    m_idLastAnimation = animationId;
    if (animationId == ANIM_REST) {
        // The path has to go first, or StepTransform would play its next keyframe over the rest
        // transform.
        delete[] m_pAnimatePath;
        m_pAnimatePath = nullptr;
        m_nAnimateCount = 0;
        m_uAnimateCursor = 0;
        SetTransform(RestTransform());
        return;
    }
    CAnimationPreset::Input in;
    in.tfRest = RestTransform();
    in.nFrameCount = m_nFrameCount;
    in.bHasZoomRect = m_pZoomTarget != nullptr;
    if (m_pZoomTarget)
        m_pZoomTarget->GetScreenRect(in.rcZoom);
    TransformGL* pBuffer = CAnimationPreset::SharedBuffer();
    int count = CAnimationPreset::Build(animationId, in, pBuffer);
    // LoadAnimatePath copies the keyframes, so the buffer is free again afterwards. With no
    // keyframes built, the path already loaded goes on.
    if (count > 0)
        LoadAnimatePath(pBuffer, static_cast<unsigned>(count), TRUE);
}
