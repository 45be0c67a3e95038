/*
 * Runs a page that starts at screen size, hands touches to its children and scrolls along one
 * axis. Touch down picks the captured child and arms the drag; a move then either drags the panel
 * or goes to that child, and the release may start a fling or a glide back to the edge.
 * BeginRender carries a fling on, one step a frame. Scrolling goes through SetPos, which also
 * re-places the children. Sub-panels form a tree of links without ownership, down which the status
 * bar and the commander are passed.
 */
#include "PanelGL.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Up to this distance the finger's moves still go to the captured child.
constexpr int kDragStartPixels = 20;
constexpr int kOverscrollPixels = 60;
// A release flings only if it comes within this time of the touch down and beyond the distance
// below.
constexpr DWORD kFlingMaxMs = 300;
constexpr int kFlingMinPixels = 30;
constexpr float kFlingGain = 5.0f;

} // namespace

CPanelGL::CPanelGL() {
    // Start and target match the current size, so no size animation is pending.
    m_iWidth = m_iStartWidth = m_iTargetWidth = GetScreenW();
    m_iHeight = m_iStartHeight = m_iTargetHeight = GetScreenH();
}

CPanelGL::~CPanelGL() {
    // Sub-panels are not owned; neither side may keep a link to a panel that is gone.
    if (m_pParentPanel)
        m_pParentPanel->RemoveSubPanel(this);
    for (const CNodeList::Node* p = m_listSubPanel.GetHead(); p; p = p->pNext) {
        CPanelGL* pSub = static_cast<CPanelGL*>(p->pData);
        // AddSubPanel alone sets no back link, and a sub-panel may name another parent; such a
        // link is not ours to clear.
        if (pSub->m_pParentPanel == this)
            pSub->m_pParentPanel = nullptr;
    }
    m_listSubPanel.RemoveAll();
}

BOOL CPanelGL::IsReady() {
    if (!CControlGL::IsReady())
        return FALSE;
    // The captured child stays remembered after the release, so its closing animation still holds
    // the panel back; a hidden child does not.
    CControlGL* pCaptured = CapturedChild();
    if (pCaptured && pCaptured->IsVisible() && !pCaptured->IsReady())
        return FALSE;
    // A fling counts only while its axis may scroll: StepFling does not advance it otherwise, and
    // the panel would never become ready.
    return !(m_bFlingingV && m_bVerticalScroll) && !(m_bFlingingH && m_bHorizontalScroll);
}

BOOL CPanelGL::IsAnimationDone() {
    return CControlGL::IsAnimationDone();
}

void CPanelGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    // Must come first: the children add up their parents' positions for their own screen
    // rectangles.
    CObjectGL::SetPos(x, y, z, bAnimated);
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        CControlGL* pChild = static_cast<CControlGL*>(p->pData);
        // Back to the origin inside the panel, which refreshes the child's rectangle; a child
        // moved by its own SetPos loses that place here.
        pChild->SetPos(pChild->GetOriginPosX(), pChild->GetOriginPosY(), 0.0f, FALSE);
    }
    // A panel larger than the screen starts at the screen's top-left corner when at position 0.
    int dx = std::max((m_iWidth - GetScreenW()) / 2, 0);
    // With a height of 1000 on an 800-pixel screen, top is 400 - 500 = -100 at position 0, and dy
    // = 100 brings it to 0.
    int dy = std::max((m_iHeight - GetScreenH()) / 2, 0);
    OffsetRect(&m_rcScreen, dx, dy);
}

BOOL CPanelGL::OnTouchDown(const TouchPoint* pt) {
    if (!pt || !m_bVisible)
        return FALSE;
    m_ptTouchDown = *pt;
    // DragTo measures from this position, and the axis that does not scroll is held at it.
    m_fTouchDownPosX = m_fPosX;
    m_fTouchDownPosY = m_fPosY;
    m_dwTouchDownTick = GetTickCount();
    m_bDraggingH = m_bDraggingV = FALSE;
    // A new touch stops a running fling where it is.
    m_bFlingingH = m_bFlingingV = FALSE;
    m_bDragArmed = FALSE;
    m_pCapturedChild = nullptr;

    // A child's touch handler may change the child list: walk a copy and skip what has left it.
    std::vector<CControlGL*> children;
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext)
        children.push_back(static_cast<CControlGL*>(p->pData));
    for (CControlGL* pChild : children) {
        if (!HasChild(pChild) || !MayOfferTouch(pChild))
            continue;
        // The touch is offered before the hit test, so children ahead of the one hit see it too;
        // the first hit in list order is captured.
        pChild->OnTouchDown(pt);
        // Asked again because the handler may have removed or destroyed the child; only then may
        // it be used.
        if (HasChild(pChild) && pChild->HitTest(pt)) {
            m_pCapturedChild = pChild;
            break;
        }
    }
    // A child with exclusive touch keeps the panel from scrolling for the whole touch.
    if (m_pCapturedChild && m_pCapturedChild->IsExclusiveTouch())
        m_bDragArmed = FALSE;
    else
        m_bDragArmed = CControlGL::HitTest(pt);
    return m_pCapturedChild != nullptr;
}

BOOL CPanelGL::MayOfferTouch(CControlGL* pChild) const {
    if (!pChild->IsNotifyEnabled())
        return FALSE;
    // Scrolled vertically, a child cut by the screen edge takes no touch.
    return !m_bVerticalScroll || pChild->IsFullyOnScreen();
}

BOOL CPanelGL::OnTouchMove(const TouchPoint* pt) {
    if (!pt || !m_bVisible)
        return FALSE;
    // The drag comes first: once it has begun, the child gets no more moves, though it still gets
    // the release.
    DragTo(pt);
    if (m_bDraggingH || m_bDraggingV)
        return TRUE;
    CControlGL* pCaptured = CapturedChild();
    return pCaptured ? pCaptured->OnTouchMove(pt) : FALSE;
}

void CPanelGL::DragTo(const TouchPoint* pt) {
    if (!m_bDragArmed)
        return;
    if (m_bVerticalScroll) {
        // Once begun, the drag lasts until the release, even if the finger comes back within the
        // 20 pixels.
        if (!m_bDraggingV && std::abs(pt->y - m_ptTouchDown.y) > kDragStartPixels)
            m_bDraggingV = TRUE;
        if (!m_bDraggingV)
            return;
        // Position y grows as the finger goes up: touched at 500 with the panel at 50, a finger at
        // 400 gives 100 + 50 = 150. The range is 0 to ExtentY, plus 60 pixels at either end.
        int y = static_cast<int>(static_cast<float>(m_ptTouchDown.y - pt->y) + m_fTouchDownPosY);
        if (y < -kOverscrollPixels)
            y = -kOverscrollPixels;
        else if (y > ExtentY() + kOverscrollPixels)
            y = ExtentY() + kOverscrollPixels;
        SetPos(m_fTouchDownPosX, static_cast<float>(y), 0.0f, FALSE);
    } else if (m_bHorizontalScroll) {
        if (!m_bDraggingH && std::abs(pt->x - m_ptTouchDown.x) > kDragStartPixels)
            m_bDraggingH = TRUE;
        if (!m_bDraggingH)
            return;
        int x = static_cast<int>(static_cast<float>(pt->x - m_ptTouchDown.x) + m_fTouchDownPosX);
        // Horizontally the range is negative: with an extent of 300, x runs from -300 to 0 and may
        // be pulled to -360 or 60.
        x = std::clamp(x, -(ExtentX() + kOverscrollPixels), kOverscrollPixels);
        SetPos(static_cast<float>(x), m_fTouchDownPosY, 0.0f, FALSE);
    }
}

BOOL CPanelGL::OnTouchUp(const TouchPoint* pt) {
    if (!pt || !m_bVisible)
        return FALSE;
    CControlGL* pCaptured = CapturedChild();
    if (pCaptured)
        pCaptured->OnTouchUp(pt);
    // Reads the drag flags, so they are cleared only afterwards.
    EndDrag(pt);
    m_bDraggingH = m_bDraggingV = FALSE;
    m_bDragArmed = FALSE;
    return TRUE;
}

void CPanelGL::EndDrag(const TouchPoint* pt) {
    // Unsigned subtraction stays right when the tick count wraps round to 0.
    const BOOL bQuick = GetTickCount() - m_dwTouchDownTick < kFlingMaxMs;
    if (m_bDraggingV) {
        int dy = m_ptTouchDown.y - pt->y;
        if (bQuick && std::abs(dy) > kFlingMinPixels) {
            // The finger's distance times 5 is added to the present position: 100 pixels at 150
            // aim for 650, then limited to the scroll range.
            int target = static_cast<int>(static_cast<float>(dy) * kFlingGain + m_fPosY);
            m_fFlingTargetY = static_cast<float>(std::clamp(target, 0, ExtentY()));
            m_fFlingPosY = m_fPosY;
            m_bFlingingV = TRUE;
        } else if (m_fPosY > static_cast<float>(ExtentY())) {
            SetPos(m_fTouchDownPosX, static_cast<float>(ExtentY()), 0.0f, TRUE);
        } else if (m_fPosY < 0.0f) {
            SetPos(m_fTouchDownPosX, 0.0f, 0.0f, TRUE);
        }
    } else if (m_bDraggingH) {
        int dx = pt->x - m_ptTouchDown.x;
        if (bQuick && std::abs(dx) > kFlingMinPixels) {
            int target = static_cast<int>(static_cast<float>(dx) * kFlingGain + m_fPosX);
            m_fFlingTargetX = static_cast<float>(std::clamp(target, -ExtentX(), 0));
            m_fFlingPosX = m_fPosX;
            m_bFlingingH = TRUE;
        } else if (m_fPosX < static_cast<float>(-ExtentX())) {
            SetPos(static_cast<float>(-ExtentX()), m_fTouchDownPosY, 0.0f, TRUE);
        } else if (m_fPosX > 0.0f) {
            SetPos(0.0f, m_fTouchDownPosY, 0.0f, TRUE);
        }
    }
}

BOOL CPanelGL::BeginRender() {
    // Before the base call, so that this frame is drawn at the new position.
    StepFling();
    return CControlGL::BeginRender();
}

void CPanelGL::StepFling() {
    const BOOL bVertical = m_bFlingingV && m_bVerticalScroll;
    const BOOL bHorizontal = !bVertical && m_bFlingingH && m_bHorizontalScroll;
    if (!bVertical && !bHorizontal)
        return;
    // A reference, so the step below advances the fling position of whichever axis is moving.
    float& pos = bVertical ? m_fFlingPosY : m_fFlingPosX;
    const float target = bVertical ? m_fFlingTargetY : m_fFlingTargetX;
    const float d = target - pos;
    if (std::fabs(d) > 2.0f) {
        float step = d * 0.2f;
        // A fifth of the way each frame, but at least one pixel: with 7 left, 1.4 becomes 1.
        // Within 2 pixels it lands on the target and the fling ends.
        if (std::fabs(step) < 1.5f)
            step = d > 0.0f ? 1.0f : -1.0f;
        pos += step;
    } else {
        pos = target;
        (bVertical ? m_bFlingingV : m_bFlingingH) = FALSE;
    }
    if (bVertical)
        SetPos(m_fTouchDownPosX, pos, 0.0f, FALSE);
    else
        SetPos(pos, m_fTouchDownPosY, 0.0f, FALSE);
}

// How far the panel can scroll; 0 when it is no wider than the screen.
int CPanelGL::ExtentX() const {
    return std::max(m_iWidth - GetScreenW(), 0);
}

int CPanelGL::ExtentY() const {
    return std::max(m_iHeight - GetScreenH(), 0);
}

// Compares addresses without following the pointer, so it may be asked about a child already
// destroyed.
BOOL CPanelGL::HasChild(const CControlGL* pChild) const {
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        if (p->pData == pChild)
            return TRUE;
    }
    return FALSE;
}

CControlGL* CPanelGL::CapturedChild() {
    // A captured child that has left the child list (or was destroyed) is forgotten.
    if (m_pCapturedChild && !HasChild(m_pCapturedChild))
        m_pCapturedChild = nullptr;
    return m_pCapturedChild;
}

BOOL CPanelGL::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                          HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                          int nCmdShow) {
    KeepInitializeArgs(id, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    // A null parent keeps the present link, and the same parent again changes nothing. A new one
    // is linked after the old one has let go, so the panel is not in both lists.
    if (pParentPanel && pParentPanel != m_pParentPanel && pParentPanel != this) {
        if (m_pParentPanel)
            m_pParentPanel->RemoveSubPanel(this);
        m_pParentPanel = pParentPanel;
        pParentPanel->AddSubPanel(this);
    }
    return TRUE;
}

void CPanelGL::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    m_iEnterParam = iParam;
    m_bActive = TRUE;
    RunAnimation(idAnimation, pZoomTarget);
}

void CPanelGL::OnQuitPanel(int, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    // Inactive from here on, while the closing animation still has to play.
    m_bActive = FALSE;
    RunAnimation(idAnimation, pZoomTarget);
}

void CPanelGL::SetPrevPanel(PanelId id, int iParam) {
    m_idPrevPanel = id;
    m_iPrevPanelParam = iParam;
}

void CPanelGL::EnableHorizontalScroll(BOOL bEnable) {
    m_bHorizontalScroll = bEnable;
    // At most one axis scrolls; switching one off does not bring the other back.
    if (bEnable)
        m_bVerticalScroll = FALSE;
}

void CPanelGL::EnableVerticalScroll(BOOL bEnable) {
    m_bVerticalScroll = bEnable;
    if (bEnable)
        m_bHorizontalScroll = FALSE;
}

void CPanelGL::AddSubPanel(CPanelGL* pPanel) {
    if (!pPanel || pPanel == this || m_listSubPanel.FindData(pPanel))
        return;
    // The key is the ID at this moment; FindSubPanel does not see a later change of it.
    m_listSubPanel.Add(pPanel, pPanel->GetID());
}

void CPanelGL::RemoveSubPanel(CPanelGL* pPanel) {
    for (const CNodeList::Node* p = m_listSubPanel.GetHead(); p; p = p->pNext) {
        if (p->pData == pPanel) {
            m_listSubPanel.RemoveAt(p->iIndex);
            // The node is freed by RemoveAt, so the walk must not go on to its pNext.
            return;
        }
    }
}

// Looks at direct sub-panels only and returns the first with that ID.
CPanelGL* CPanelGL::FindSubPanel(PanelId id) const {
    for (const CNodeList::Node* p = m_listSubPanel.GetHead(); p; p = p->pNext) {
        if (p->iKey == static_cast<int>(id))
            return static_cast<CPanelGL*>(p->pData);
    }
    return nullptr;
}

// Passed down the whole tree, so the links must form no circle. A null is ignored, and a sub-panel
// added later does not get the bar from AddSubPanel.
void CPanelGL::SetStatusBar(CStatusBarEx* pStatusBar) {
    if (!pStatusBar)
        return;
    m_pStatusBar = pStatusBar;
    for (const CNodeList::Node* p = m_listSubPanel.GetHead(); p; p = p->pNext)
        static_cast<CPanelGL*>(p->pData)->SetStatusBar(pStatusBar);
}

// Spreads in the same way as SetStatusBar, with the same limits.
void CPanelGL::SetCommander(CCommanderEx* pCommander) {
    if (!pCommander)
        return;
    m_pCommander = pCommander;
    for (const CNodeList::Node* p = m_listSubPanel.GetHead(); p; p = p->pNext)
        static_cast<CPanelGL*>(p->pData)->SetCommander(pCommander);
}
