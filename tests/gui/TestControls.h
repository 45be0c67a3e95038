// Small controls and panels for the toolkit tests: they draw a flat quad of their size and record
// what reached them.
#pragma once

#include <vector>

#include "gui/ControlNotifyCode.h"
#include "gui/DrawGL.h"
#include "gui/PanelGL.h"

// Draws its children after itself, as every container of the toolkit does.
inline void RenderChildren(const CNodeList& children) {
    for (const CNodeList::Node* p = children.GetHead(); p; p = p->pNext) {
        CControlGL* pChild = static_cast<CControlGL*>(p->pData);
        if (pChild->IsVisible() && pChild->IsDrawEnabled())
            pChild->Render();
    }
}

// A flat quad that acts like a push button: pressed on a touch down on itself, click on a release
// on itself, long press when drawn after more than 600 ms held.
class CQuadControl : public CControlGL {
public:
    void SetFill(float r, float g, float b) {
        const float rgba[4] = {r, g, b, 1.0f};
        SetColor(rgba, FALSE);
    }
    void SetPendingNotify(BOOL bPending) { m_bPendingNotify = bPending; }
    // A notification that hands its owner a pointer, as the keyboard and explorer return their text.
    void NotifyWithPointer(const void* p) { Notify(NOTIFY_CLICK, 0, reinterpret_cast<LPARAM>(p)); }
    void SetExclusiveTouch(BOOL bExclusive) { m_bExclusiveTouch = bExclusive; }
    void SetPassAnimationToChildren(BOOL bPass) { m_bPassAnimationToChildren = bPass; }
    void SetSkipOwnAnimation(BOOL bSkip) { m_bSkipOwnAnimation = bSkip; }
    float GetParentAlpha() const { return m_fParentAlpha; }
    int GetHoldFrames() const { return m_nHoldFrames; }
    void GetColor(float out[4]) const {
        for (int i = 0; i < 4; ++i)
            out[i] = m_fColor[i];
    }

    void Render() override {
        if (!BeginRender())
            return;
        const float rgba[4] = {m_fColor[0], m_fColor[1], m_fColor[2], m_fAlpha * m_fParentAlpha};
        DrawColorRect(0.0f, 0.0f, static_cast<float>(m_iWidth), static_cast<float>(m_iHeight), rgba);
        ++m_nRendered;
        if (m_bTouched && !m_bLongPressSent && GetTickCount() - m_dwDownTick > 600) {
            m_bLongPressSent = TRUE;
            Notify(NOTIFY_LONG_PRESS, 0, 0);
        }
        EndRender();
    }

    BOOL OnTouchDown(const TouchPoint* pt) override {
        ++m_nDowns;
        if (!HitTest(pt))
            return FALSE;
        m_bTouched = TRUE;
        m_bLongPressSent = FALSE;
        m_dwDownTick = GetTickCount();
        Notify(NOTIFY_PRESSED, 0, 0);
        return TRUE;
    }
    BOOL OnTouchUp(const TouchPoint* pt) override {
        ++m_nUps;
        BOOL bClick = m_bTouched && !m_bLongPressSent && HitTest(pt);
        m_bTouched = FALSE;
        Notify(bClick ? NOTIFY_CLICK : NOTIFY_RELEASED, 0, 0);
        return bClick;
    }
    BOOL OnTouchMove(const TouchPoint*) override {
        ++m_nMoves;
        return TRUE;
    }
    BOOL OnMessage(void*) override { return FALSE; }

    int m_nDowns = 0;
    int m_nUps = 0;
    int m_nMoves = 0;
    int m_nRendered = 0;

private:
    DWORD m_dwDownTick = 0;
    BOOL m_bLongPressSent = FALSE;
};

struct ControlMessage {
    int idControl;
    int wMsg;
    bool operator==(const ControlMessage&) const = default;
};

// A panel with an optional background that records its control notifications.
class CTestPanel : public CPanelGL {
public:
    void SetBackground(float r, float g, float b) {
        m_bBackground = TRUE;
        m_fBackground[0] = r;
        m_fBackground[1] = g;
        m_fBackground[2] = b;
    }
    void Render() override {
        if (!BeginRender())
            return;
        if (m_bBackground) {
            const float rgba[4] = {m_fBackground[0], m_fBackground[1], m_fBackground[2], m_fAlpha};
            DrawColorRect(0.0f, 0.0f, static_cast<float>(m_iWidth), static_cast<float>(m_iHeight), rgba);
        }
        RenderChildren(m_listChild);
        EndRender();
    }
    void HandleControlMSG(int idControl, int wMsg, int, LPARAM) override {
        messages.push_back({idControl, wMsg});
    }
    void SetHeight(int h) { SetSizeWH(m_iWidth, h, FALSE); }
    void SetWidth(int w) { SetSizeWH(w, m_iHeight, FALSE); }

    std::vector<ControlMessage> messages;

private:
    BOOL m_bBackground = FALSE;
    float m_fBackground[3] = {};
};

// The forwarder panels register on their controls: a notification becomes the panel's HandleControlMSG.
inline void ForwardToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    if (pContext)
        static_cast<CPanelGL*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}
