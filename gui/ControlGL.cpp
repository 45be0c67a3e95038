/*
 * Keeps the control tree consistent and brackets each control's drawing. A parent lists its
 * children as plain pointers and a child points back through m_pParentControl; neither owns the
 * other, so removal and destruction have to clear both sides. A Render that calls BeginRender must
 * also reach EndRender, or the matrix stack stays pushed. An active transition peer is drawn from
 * BeginRender, and the ready and animation queries wait for it too.
 */
#include "ControlGL.h"

CControlGL::~CControlGL() {
    // Leaves the parent's list first, so that the parent never walks a destroyed child.
    if (m_pParentControl)
        m_pParentControl->RemoveChild(this);
    // Children may outlive this control: leave them no link to it.
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        CControlGL* pChild = static_cast<CControlGL*>(p->pData);
        if (pChild->m_pParentControl == this)
            pChild->m_pParentControl = nullptr;
        // The scene parent is a separate link from m_pParentControl, so each is tested and cleared
        // by itself.
        if (pChild->m_pParent == this)
            pChild->m_pParent = nullptr;
    }
    m_listChild.RemoveAll();
}

void CControlGL::RunAnimation(int animationId, CObjectGL* pZoomTarget) {
    // The two flags are independent: a control can stay still itself and still pass the animation
    // to its children.
    if (!m_bSkipOwnAnimation)
        CObjectGL::RunAnimation(animationId, pZoomTarget);
    if (!m_bPassAnimationToChildren)
        return;
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        CControlGL* pChild = static_cast<CControlGL*>(p->pData);
        if (pChild->IsJoinParentAnimation() && pChild->IsVisible() && pChild->IsDrawEnabled())
            pChild->RunAnimation(animationId, pZoomTarget);
    }
}

BOOL CControlGL::IsReady() {
    if (m_bPendingNotify || !CObjectGL::IsReady())
        return FALSE;
    return !m_pTransitionPeer || m_pTransitionPeer->IsReady();
}

BOOL CControlGL::IsAnimationDone() {
    if (!CObjectGL::IsAnimationDone())
        return FALSE;
    return !m_pTransitionPeer || m_pTransitionPeer->IsAnimationDone();
}

BOOL CControlGL::HitTest(const TouchPoint* pt) {
    if (!pt || !m_bVisible || !m_bEnabled)
        return FALSE;
    // A child may be drawn outside its parent and still take the touch.
    for (const CNodeList::Node* p = m_listChild.GetHead(); p; p = p->pNext) {
        if (static_cast<CControlGL*>(p->pData)->HitTest(pt))
            return TRUE;
    }
    // Right and bottom are excluded: a rectangle from 0 to 100 takes 0 to 99, so controls sharing
    // an edge do not both claim it.
    return pt->x >= m_rcScreen.left && pt->x < m_rcScreen.right && pt->y >= m_rcScreen.top &&
           pt->y < m_rcScreen.bottom;
}

void CControlGL::SetEnable(BOOL bEnable) {
    m_bEnabled = bEnable;
    if (bEnable)
        m_bNotifyEnabled = m_bNotifyEnabled && m_pfnNotify;
}

BOOL CControlGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText,
                            HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow) {
    // The id must be stored before AddChild, which enters the child in the list with its GetID().
    KeepInitializeArgs(id, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    // The parent is recorded without taking its alpha.
    m_pParent = pParent;
    if (pParent) {
        LinkParentControl(pParent);
        pParent->AddChild(this);
    }
    return TRUE;
}

void CControlGL::KeepInitializeArgs(int id, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                    int nCmdShow) {
    m_idControl = id;
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_hWnd = hWnd;
    m_hInstance = hInstance;
    m_hPrevInstance = hPrevInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;
}

BOOL CControlGL::BeginRender() {
    // Drawn before the push, so this control's transform does not move the peer.
    RenderTransitionPeer();
    glPushMatrix();
    ApplyTransform();
    return TRUE;
}

BOOL CControlGL::EndRender() {
    EndAnimationFrame();
    glPopMatrix();
    return TRUE;
}

void CControlGL::AddChild(CControlGL* pChild) {
    // A second add of the same child is ignored. Only the list is filled here; the back link comes
    // from LinkParentControl.
    if (!pChild || m_listChild.FindData(pChild))
        return;
    m_listChild.Add(pChild, pChild->GetID());
}

void CControlGL::RemoveChild(CControlGL* pChild) {
    if (!m_listChild.FindData(pChild))
        return;
    // Uses the position FindData left as current, so no other search of this list may come between
    // the two calls.
    m_listChild.RemoveAt(m_listChild.GetCurIndex());
    if (pChild->m_pParentControl == this)
        pChild->m_pParentControl = nullptr;
}

void CControlGL::RemoveChildren(const std::function<bool(const CControlGL*)>& which) {
    // The predicate runs while the list is being walked, so it must not add or remove children of
    // this control.
    m_listChild.RemoveIf([&](void* pData) {
        auto* pChild = static_cast<CControlGL*>(pData);
        if (!which(pChild))
            return false;
        if (pChild->m_pParentControl == this)
            pChild->m_pParentControl = nullptr;
        return true;
    });
}

void CControlGL::AttachToParent(CControlGL* pControl, CControlGL* pParent) {
    if (!pControl)
        return;
    pControl->SetParent(pParent);
    if (pParent) {
        pControl->LinkParentControl(pParent);
        pParent->AddChild(pControl);
    }
}

void CControlGL::LinkParentControl(CControlGL* pParent) {
    // A control sits in one child list at a time.
    if (m_pParentControl && m_pParentControl != pParent)
        m_pParentControl->RemoveChild(this);
    m_pParentControl = pParent;
}

BOOL CControlGL::SetTransitionPeer(CControlGL* pPeer) {
    if (pPeer == this)
        pPeer = nullptr; // a control drawn underneath itself would never end
    if (pPeer) {
        // The peer loses its own link, so a new link ends at a control without a peer and calls
        // passed along peers cannot circle. If A has B and B then takes A, A's link to B is
        // dropped.
        pPeer->m_pTransitionPeer = nullptr;
        pPeer->m_bPeerActive = FALSE;
        m_pTransitionPeer = pPeer;
        m_bPeerActive = TRUE;
    } else {
        m_pTransitionPeer = nullptr;
        m_bPeerActive = FALSE;
    }
    return m_pTransitionPeer != nullptr;
}

BOOL CControlGL::RenderTransitionPeer() {
    if (!m_pTransitionPeer || !m_bPeerActive)
        return TRUE;
    CControlGL* pPeer = m_pTransitionPeer;
    // The peer is drawn while its path has steps left: cursor 12 of 20 draws it, cursor 20 drops
    // the link and it is drawn no more.
    if (pPeer->m_pAnimatePath && pPeer->m_uAnimateCursor < static_cast<unsigned>(pPeer->m_nAnimateCount)) {
        pPeer->Render();
        return FALSE;
    }
    SetTransitionPeer(nullptr);
    return TRUE;
}

void CControlGL::SetNotify(ControlNotifyProc pfnNotify, void* pContext) {
    m_pfnNotify = pfnNotify;
    m_pNotifyContext = pContext;
    // On even without a callback: a host that only wants the panel to route touches to the control
    // (the keyboard's) sets none.
    m_bNotifyEnabled = TRUE;
}

void CControlGL::Notify(int wMsg, int wPara, LPARAM lpPara) {
    // m_bNotifyEnabled is not consulted here; a caller that honours it has to test it first.
    if (m_pfnNotify)
        m_pfnNotify(m_idControl, wMsg, wPara, lpPara, m_pNotifyContext);
}
