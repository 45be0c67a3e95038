// The base of every screen: a screen-sized control that routes touches to its children, scrolls its
// content by drag and fling when it is larger than the screen, plays enter and quit animations, owns a
// list of sub-panels and carries the panel interface through which the GUI controller drives it.
#pragma once

#include "AnimationId.h"
#include "ControlGL.h"

// Forward declarations are enough here because the panel holds both types only by pointer; a
// source that calls their members has to include their headers.
class CStatusBarEx;
class CCommanderEx;

typedef DWORD PanelId;

// Most handlers of the interface are empty or answer FALSE, so a derived panel overrides just what
// it reacts to. Three of them do work in the base: the handlers for power preparation, reverse
// mode and the parking brake store the value that a getter later returns. An override of one of
// these has to call the base version or set the member itself, otherwise the getter goes on
// returning the old value.
class CPanelGL : public CControlGL {
public:
    CPanelGL();
    ~CPanelGL() override;

    BOOL IsReady() override;
    BOOL IsAnimationDone() override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    // FALSE reports the message as not handled; a panel that takes messages has to override this.
    BOOL OnMessage(void*) override { return FALSE; }
    BOOL BeginRender() override;

    // The panel interface; the base behaviour is the default of every panel.
    // A panel is initialised under a parent panel, never as a control's child: hiding the control's
    // Initialize is meant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                            HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow);
#pragma GCC diagnostic pop
    virtual void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    virtual void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    virtual void OnBack() {}
    // Keeps the state for GetPowerState. The matching OnSystemPowerStateDone leaves m_iPowerState
    // alone, so the value announced here stays in force after the change is done.
    virtual void OnSystemPowerStatePrepare(int iState) {
        m_iPowerState = iState;
    }
    virtual void OnSystemPowerStateDone(int) {}
    virtual void OnSRCChanged(int) {}
    virtual void OnCurPanelChanged(PanelId) {}
    virtual void OnReverseModeChange(BOOL bReverse) {
        m_bReverse = bReverse;
    }
    virtual void OnSpeechStart() {}
    virtual void OnSpeechTerminate() {}
    virtual void OnSRStart() {}
    virtual void OnSRTerminate() {}
    virtual void OnPhoneCallState(int, int) {}
    // Any nonzero value is stored as it comes, so test IsParked for zero or nonzero rather than
    // comparing it with TRUE.
    virtual void OnParkingBrakeChange(BOOL bParked) {
        m_bParked = bParked;
    }
    virtual void OnGestureMsg(WPARAM, LPARAM) {}
    // FALSE means that the key was not used.
    virtual BOOL OnKey(int, int) {
        return FALSE;
    }
    // Virtual, while SetAvailable only writes the member: in a panel that overrides this with a
    // computed answer, SetAvailable has an effect only if the override reads m_bAvailable as well.
    virtual BOOL IsAvailable() {
        return m_bAvailable;
    }
    virtual BOOL CanShowSmartBar() {
        return m_bCanShowSmartBar;
    }
    virtual void OnDeviceArrivedReady(const WCHAR*) {}
    virtual void OnDeviceRemovedReady(const WCHAR*) {}
    virtual void OnMCUCmd(WPARAM, LPARAM) {}
    virtual void OnFactoryCmd(WPARAM, LPARAM) {}
    virtual void OnResumeMainUI(WPARAM, LPARAM) {}
    // (idControl, ControlNotifyCode, wPara, lpPara); lpPara may carry a pointer, so it is pointer-sized.
    virtual void HandleControlMSG(int, int, int, LPARAM) {}

    void SetPrevPanel(PanelId id, int iParam);
    // 0 until a previous panel has been recorded, so 0 is also the answer for a panel that has
    // none.
    PanelId GetPrevPanel() const {
        return m_idPrevPanel;
    }
    int GetPrevPanelParam() const {
        return m_iPrevPanelParam;
    }
    int GetEnterParam() const {
        return m_iEnterParam;
    }
    void SetEnterParam(int iParam) {
        m_iEnterParam = iParam;
    }
    AnimationId GetEnterAnimation() const {
        return m_idEnterAnimation;
    }
    void SetEnterAnimation(AnimationId id) {
        m_idEnterAnimation = id;
    }
    AnimationId GetQuitAnimation() const {
        return m_idQuitAnimation;
    }
    void SetQuitAnimation(AnimationId id) {
        m_idQuitAnimation = id;
    }
    AnimationId GetLeaveQuitAnimation() const {
        return m_idLeaveQuitAnimation;
    }
    void SetLeaveQuitAnimation(AnimationId id) {
        m_idLeaveQuitAnimation = id;
    }
    AnimationId GetLeaveEnterAnimation() const {
        return m_idLeaveEnterAnimation;
    }
    void SetLeaveEnterAnimation(AnimationId id) {
        m_idLeaveEnterAnimation = id;
    }
    void SetShowStatusBar(BOOL bShow) {
        m_bShowStatusBar = bShow;
    }
    BOOL IsShowStatusBar() const {
        return m_bShowStatusBar;
    }
    void SetFrameInterval(DWORD dwMs) {
        m_dwFrameInterval = dwMs;
    }
    DWORD GetFrameInterval() const {
        return m_dwFrameInterval;
    }
    void SetAvailable(BOOL bAvailable) {
        m_bAvailable = bAvailable;
    }
    void SetCanShowSmartBar(BOOL bCan) {
        m_bCanShowSmartBar = bCan;
    }
    // Replaces the whole value rather than adding to it. To set one more bit, pass the old flags
    // with it: with 1 stored, SetPanelFlag(2) leaves 2, while SetPanelFlag(GetPanelFlag() | 2)
    // leaves 3.
    void SetPanelFlag(DWORD dwFlag) {
        m_dwPanelFlag = dwFlag;
    }
    DWORD GetPanelFlag() const {
        return m_dwPanelFlag;
    }
    // There is no public setter; the flag is protected state that the panel and its derived
    // classes maintain.
    BOOL IsActive() const {
        return m_bActive;
    }
    BOOL IsParked() const {
        return m_bParked;
    }
    BOOL IsReverse() const {
        return m_bReverse;
    }
    int GetPowerState() const {
        return m_iPowerState;
    }
    void EnableHorizontalScroll(BOOL bEnable);
    void EnableVerticalScroll(BOOL bEnable);
    // Each axis has its own flag and either one is enough. A drag that is merely armed
    // (m_bDragArmed) does not count yet.
    BOOL IsDragging() const {
        return m_bDraggingH || m_bDraggingV;
    }
    // Stays TRUE until both axes have come to rest, so a fling that has ended horizontally is
    // still reported while the vertical one runs.
    BOOL IsFlinging() const {
        return m_bFlingingH || m_bFlingingV;
    }
    void AddSubPanel(CPanelGL* pPanel);
    void RemoveSubPanel(CPanelGL* pPanel);
    CPanelGL* FindSubPanel(PanelId id) const;
    CPanelGL* GetParentPanel() const {
        return m_pParentPanel;
    }
    void SetStatusBar(CStatusBarEx* pStatusBar);
    CStatusBarEx* GetStatusBar() const {
        return m_pStatusBar;
    }
    void SetCommander(CCommanderEx* pCommander);
    CCommanderEx* GetCommander() const {
        return m_pCommander;
    }

protected:
    // The content's reach beyond the screen in each direction (0 for a panel no larger than it).
    int ExtentX() const;
    int ExtentY() const;
    BOOL MayOfferTouch(CControlGL* pChild) const;
    BOOL HasChild(const CControlGL* pChild) const;
    CControlGL* CapturedChild();
    void DragTo(const TouchPoint* pt);
    void EndDrag(const TouchPoint* pt);
    void StepFling();

    CPanelGL* m_pParentPanel = nullptr;
    PanelId m_idPrevPanel = 0;
    int m_iPrevPanelParam = 0;
    int m_iEnterParam = 0;
    CNodeList m_listSubPanel;
    // A new panel has slides for its own entering and quitting, while the two leave animations
    // start at 0 and have to be set by whoever wants them.
    AnimationId m_idEnterAnimation = ANIM_SLIDE_IN_FROM_RIGHT;
    AnimationId m_idQuitAnimation = ANIM_SLIDE_OUT_TO_LEFT;
    AnimationId m_idLeaveQuitAnimation = 0;
    AnimationId m_idLeaveEnterAnimation = 0;
    // A plain pointer into the children, null at first. It must not outlive the child it points
    // to, so code that removes a child has to keep it in mind.
    CControlGL* m_pCapturedChild = nullptr;
    DWORD m_dwTouchDownTick = 0;
    CStatusBarEx* m_pStatusBar = nullptr;
    CCommanderEx* m_pCommander = nullptr;
    BOOL m_bShowStatusBar = FALSE;
    // Panels start available; one that depends on something else has to be switched off
    // explicitly.
    BOOL m_bAvailable = TRUE;
    DWORD m_dwFrameInterval = 500;
    // Until the first OnParkingBrakeChange arrives the panel answers as if parked, and until the
    // first OnReverseModeChange as if not reversing.
    BOOL m_bParked = TRUE;
    BOOL m_bReverse = FALSE;
    int m_iPowerState = 1;
    BOOL m_bActive = FALSE;
    BOOL m_bCanShowSmartBar = TRUE;
    float m_fTouchDownPosX = 0.0f;
    float m_fTouchDownPosY = 0.0f;
    // Both axes start disabled, so a panel larger than the screen has to ask for scrolling on each
    // axis it wants.
    BOOL m_bHorizontalScroll = FALSE;
    BOOL m_bVerticalScroll = FALSE;
    // Kept apart from the two dragging flags, so a touch that might become a drag can be told from
    // one that has.
    BOOL m_bDragArmed = FALSE;
    BOOL m_bDraggingH = FALSE;
    BOOL m_bDraggingV = FALSE;
    BOOL m_bFlingingH = FALSE;
    BOOL m_bFlingingV = FALSE;
    // Position and target are kept per axis and as floats, so a step smaller than one whole unit
    // is not lost between frames.
    float m_fFlingPosX = 0.0f;
    float m_fFlingPosY = 0.0f;
    float m_fFlingTargetX = 0.0f;
    float m_fFlingTargetY = 0.0f;
    DWORD m_dwPanelFlag = 0;
};
