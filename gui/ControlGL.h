// A scene object that lives in a tree and takes touches: children hit-tested before itself, animations
// passed on to children, the Begin/EndRender hooks every Render runs, a transition peer drawn
// underneath during a page switch, and the notification callback to its owner.
#pragma once

#include <functional>

#include "NodeList.h"
#include "ObjectGL.h"

class CTextGL;

// (idControl, wMsg = ControlNotifyCode, wPara, lpPara, context)
typedef void (*ControlNotifyProc)(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);

class CControlGL : public CObjectGL {
public:
    CControlGL() = default;
    ~CControlGL() override;

    void RunAnimation(int animationId, CObjectGL* pZoomTarget) override;
    BOOL IsReady() override;
    BOOL IsAnimationDone() override;
    BOOL HitTest(const TouchPoint* pt) override;
    void SetEnable(BOOL bEnable) override;

    virtual BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText,
                            HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow);
    virtual BOOL OnTouchDown(const TouchPoint* pt) = 0;
    virtual BOOL OnTouchUp(const TouchPoint* pt) = 0;
    virtual BOOL OnTouchMove(const TouchPoint* pt) = 0;
    virtual BOOL OnMessage(void* pMessage) = 0;
    virtual void SetTextObject(CTextGL* pText) { m_pText = pText; }
    virtual BOOL BeginRender();

    BOOL EndRender();
    void AddChild(CControlGL* pChild);
    void RemoveChild(CControlGL* pChild);
    // Those of the children that answer true, in one pass (a list's thousands of rows at once).
    void RemoveChildren(const std::function<bool(const CControlGL*)>& which);
    static void AttachToParent(CControlGL* pControl, CControlGL* pParent);
    BOOL SetTransitionPeer(CControlGL* pPeer);
    BOOL RenderTransitionPeer();
    void SetNotify(ControlNotifyProc pfnNotify, void* pContext);
    void EnableNotify(BOOL bEnable) { m_bNotifyEnabled = bEnable && m_pfnNotify; }
    BOOL IsNotifyEnabled() const { return m_bNotifyEnabled; }
    int GetID() const { return m_idControl; }
    void SetID(int id) { m_idControl = id; }
    BOOL IsTouched() const { return m_bTouched; }
    BOOL IsExclusiveTouch() const { return m_bExclusiveTouch; }
    CTextGL* GetTextObject() const { return m_pText; }
    CControlGL* GetTransitionPeer() const { return m_pTransitionPeer; }
    const CNodeList& GetChildren() const { return m_listChild; }
    HWND GetHostWindow() const { return m_hWnd; }

protected:
    // Sends a notification to the owner, when a callback is set.
    void Notify(int wMsg, int wPara, LPARAM lpPara = 0);
    void LinkParentControl(CControlGL* pParent);
    // What every Initialize keeps of its arguments, before it links the object to its parent.
    void KeepInitializeArgs(int id, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                            HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

    CNodeList m_listChild;
    CTextGL* m_pText = nullptr;
    ControlNotifyProc m_pfnNotify = nullptr;
    void* m_pNotifyContext = nullptr;
    CControlGL* m_pTransitionPeer = nullptr;
    BOOL m_bPeerActive = FALSE;
    BOOL m_bTouched = FALSE;
    BOOL m_bPassAnimationToChildren = FALSE;
    BOOL m_bSkipOwnAnimation = FALSE;
    int m_idControl = -1;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    BOOL m_bNotifyEnabled = FALSE;
    BOOL m_bPendingNotify = FALSE;
    int m_iPendingNotifyCode = 0;
    BOOL m_bExclusiveTouch = FALSE;
    // The control whose child list holds this one (the object parent seen as a control).
    CControlGL* m_pParentControl = nullptr;
};
