/*
 * Turns touches and select gestures on a tile into one deferred notification to its container. A
 * touch-down is offered to the children first and otherwise marks the tile pressed; a quick, near
 * release then sets m_bClickPending and m_bClicked. A derived class's Render has to end with
 * DeliverClick, which waits for the animation, calls m_pfnNotify, clears the flags and levels the
 * tile. The static helpers scale an 800 × 480 design grid to the real screen.
 */
#include "Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/ShellCommands.h"

namespace {

constexpr DWORD kGestureSelect = 10;
constexpr int kGesturePathLength = 17;
constexpr float kGestureMaxDegrees = 10.0f;

} // namespace

float CWidget::ScaleX() {
    return static_cast<float>(GetScreenW()) / 800.0f;
}

float CWidget::ScaleY() {
    return static_cast<float>(GetScreenH()) / 480.0f;
}

float CWidget::AspectR() {
    return static_cast<float>(GetScreenH()) * 1.7906977f / static_cast<float>(GetScreenW());
}

void CWidget::InitTextLine(CButtonGL* pLine, int id, int designWidth, int size, const float* colour,
                           float y) {
    const float sx = ScaleX(), sy = ScaleY();
    const int w = static_cast<int>(static_cast<float>(designWidth) * sx), h = static_cast<int>(24.0f * sy);
    pLine->Initialize(id, this, nullptr);
    pLine->SetTextObject(m_pText);
    pLine->SetSizeWH(w, h, FALSE);
    pLine->ShowBackground(FALSE);
    pLine->SetCaptionAlign(2);
    pLine->SetCaptionSize(size);
    pLine->SetCaptionColor(colour, colour);
    pLine->SetScale(sx, sy, 1.0f, FALSE);
    // The line is placed by its centre, so half its width is added to the left edge: on an
    // 800-wide screen a 300 px tile and a 260 line give -150 + 20 + 130 = 0. It reads m_iWidth and
    // m_pText, so Initialize must have run.
    float x = -static_cast<float>(m_iWidth) / 2.0f + 20.0f * sx + static_cast<float>(w) / 2.0f;
    pLine->SetPos(x, y, 0.0f, FALSE);
}

int CWidget::FlagOf(LPARAM lParam) {
    return lParam ? *reinterpret_cast<const int*>(lParam) : 0;
}

BOOL CWidget::Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                         CTextGL* pText, HWND hWnd) {
    CControlGL::Initialize(id, pParent, pTexManager, pText, hWnd, nullptr, nullptr, nullptr, 0);
    SetSizeWH(width, height, FALSE);
    return TRUE;
}

BOOL CWidget::IsReady() {
    if (!CControlGL::IsReady())
        return FALSE;
    return !m_pTouchChild || m_pTouchChild->IsReady();
}

// The children keep their places inside the tile.
void CWidget::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        auto* child = static_cast<CControlGL*>(p->pData);
        child->SetPos(child->GetOriginPosX(), child->GetOriginPosY(), child->GetOriginPosZ(), FALSE);
    }
}

BOOL CWidget::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    m_ptTouchDown = *pt;
    m_dwTouchDownTick = GetTickCount();
    m_pTouchChild = nullptr;
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        auto* child = static_cast<CControlGL*>(p->pData);
        if (!child->IsNotifyEnabled())
            continue;
        // A child gets the touch before its hit test, so those ahead of the one hit see it too;
        // the search stops at the first hit.
        child->OnTouchDown(pt);
        if (child->HitTest(pt)) {
            m_pTouchChild = child;
            break;
        }
    }
    if (m_pTouchChild) {
        PlaySoundEffect(0);
        return TRUE;
    }
    // A tile still in motion refuses the press, and OnTouchUp then makes no click of it.
    m_bPressed = HitTest(pt) && IsAnimationDone();
    if (m_bPressed)
        PlaySoundEffect(0);
    return m_bPressed;
}

BOOL CWidget::OnTouchUp(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    if (m_pTouchChild) {
        m_pTouchChild->OnTouchUp(pt);
        return TRUE;
    }
    if (HitTest(pt) && m_bPressed && m_pfnNotify && IsReady()) {
        // The unsigned difference stays right when the tick count wraps. A release after 999 ms
        // and 19 px away is a click; 1000 ms or 20 px is not.
        BOOL quick = GetTickCount() - m_dwTouchDownTick < kClickMaxMs;
        BOOL near =
            std::abs(pt->x - m_ptTouchDown.x) < kClickSlop && std::abs(pt->y - m_ptTouchDown.y) < kClickSlop;
        if (quick && near) {
            m_bClickPending = TRUE;
            m_bClicked = TRUE;
            m_ptTouchDown = *pt;
        }
    }
    m_bPressed = FALSE;
    return TRUE;
}

// A select gesture rocks the tile about its longer axis before the click goes out.
void CWidget::OnGesture(const WidgetGesture* pGesture) {
    if (!pGesture || pGesture->dwID == 1 || pGesture->dwID == 2)
        return;
    if (pGesture->dwID != kGestureSelect) {
        // Pending without m_bClicked makes DeliverClick reset the tile without notifying.
        m_bClickPending = TRUE;
        return;
    }
    TouchPoint pt = {static_cast<int>(pGesture->ptLocation.x), static_cast<int>(pGesture->ptLocation.y)};
    if (!HitTest(&pt) || !IsAnimationDone())
        return;
    m_bPressed = m_bClickPending = m_bClicked = TRUE;
    TransformGL now;
    GetTransform(now);
    const BOOL aboutX = m_iWidth < m_iHeight;
    float amplitude =
        std::clamp(aboutX ? now.fRotateX : now.fRotateY, -kGestureMaxDegrees, kGestureMaxDegrees);
    TransformGL path[kGesturePathLength];
    for (int i = 0; i < kGesturePathLength; ++i) {
        TransformGL& key = path[i];
        key.fTranslateX = now.fTranslateX;
        key.fTranslateY = now.fTranslateY;
        key.fTranslateZ = now.fTranslateZ;
        // The keys step by 45 degrees, two full swings in all: amplitude 10 gives 10 at key 0, -10
        // at key 4, 10 at key 8 and 10 again at key 16. The path ends tilted, and DeliverClick
        // levels the tile.
        float angle = amplitude * std::cos(static_cast<float>(i) * 3.14159265f / 4.0f);
        (aboutX ? key.fRotateX : key.fRotateY) = angle;
    }
    LoadAnimatePath(path, kGesturePathLength, TRUE);
}

void CWidget::DeliverClick() {
    if (!m_bClickPending || !IsAnimationDone())
        return;
    // The callback runs before the flags are cleared, so the tile must outlive it. A click on an
    // unclickable tile is dropped, not kept for later.
    if (m_bClicked && m_pfnNotify && m_bClickable)
        m_pfnNotify(m_idControl, 1, m_nValue, 1, m_pNotifyContext);
    m_bClickPending = FALSE;
    m_bClicked = FALSE;
    m_bPressed = FALSE;
    TransformGL tf;
    GetTransform(tf);
    tf.fScaleX = tf.fScaleY = tf.fScaleZ = 1.0f;
    tf.fRotateX = tf.fRotateY = 0.0f;
    tf.fTranslateZ = 0.0f;
    SetTransform(tf);
}
