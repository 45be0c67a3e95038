// The base of every home-page widget: a fixed-size tile that shows a pressed look while a finger rests
// on it, reports a click to its container once its animation has finished, and takes the rest of the
// system's commands through OperateControl.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ControlGL.h"

// The operations other code sends to a widget (OperateWidget's third argument).
enum WidgetOperation {
    WIDGET_OP_SET_TEXT = 1,
    WIDGET_OP_SET_VALUE = 3,
    WIDGET_OP_GET_VALUE = 4,
    WIDGET_OP_FOCUS = 12,
    WIDGET_OP_PLUGIN = 16,
    WIDGET_OP_ENABLE = 17,
};

// A gesture as the widgets take it: the gesture's identifier and its place on the screen.
struct WidgetGesture {
    DWORD dwID;
    POINT ptLocation;
};

class CWidget : public CControlGL {
public:
    // A release later than this after the touch-down, or this far away on either axis, is no click.
    static constexpr DWORD kClickMaxMs = 1000;
    static constexpr int kClickSlop = 20;

    using CControlGL::Initialize;
    virtual BOOL Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                            CTextGL* pText, HWND hWnd);
    // lParam: the value itself or a pointer to it, as each operation and control takes it.
    virtual void OperateControl(int /*idControl*/, int /*idOperation*/, LPARAM /*lParam*/) {}

    BOOL IsReady() override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }
    void OnGesture(const WidgetGesture* pGesture);

    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsOnFocus() const { return m_bOnFocus; }
    BOOL IsClickable() const { return m_bClickable; }
    BOOL IsClickPending() const { return m_bClickPending; }
    int GetValue() const { return m_nValue; }

protected:
    // The last step of every class's Render: a waiting click goes to the container.
    void DeliverClick();
    // The flag an operation's lParam points at; 0 for a null pointer.
    static int FlagOf(LPARAM lParam);
    // The design-grid scale of the screen.
    static float ScaleX();
    static float ScaleY();
    // Screen height × 1.7906977 ÷ screen width: the icons' aspect correction.
    static float AspectR();
    // A caption-only, left-aligned line of designWidth × 24 design px on the shared text object, its left
    // edge 20 design px inside the tile's, at y.
    void InitTextLine(CButtonGL* pLine, int id, int designWidth, int size, const float* colour, float y);

    BOOL m_bClickPending = FALSE;
    BOOL m_bClicked = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bOnFocus = FALSE;
    DWORD m_dwTouchDownTick = 0;
    CControlGL* m_pTouchChild = nullptr;
    CControlGL* m_pCaption = nullptr;
    BOOL m_bClickable = TRUE;
    int m_nValue = 0;
};
