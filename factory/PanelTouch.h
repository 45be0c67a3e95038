// The touch test 0x240000: while it is current a full-screen native window "Touch Wnd" lies on top of
// everything, white, and each stroke of a finger draws a thin line that follows it. Leaving hides the
// window; it is kept for the next visit, whose repaint wipes the strokes.
#pragma once

#include "gui/PanelGL.h"

class CTextureGL;

class CPanelTouch : public CPanelGL {
public:
    static constexpr int kFrameTexture = 604;

    ~CPanelTouch() override;

    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnFactoryCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    BOOL LaunchTouchPro();
    BOOL CreateTouchWindow(const WCHAR* szClassName);
    void ShowWindow(BOOL bShow);
    static LRESULT CALLBACK TouchWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND GetTouchWindow() const { return m_hTouchWnd; }
    BOOL IsTouchWindowShown() const { return m_bTouchWndShown; }

private:
    LRESULT OnTouchWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void Paint(HWND hWnd);

    HWND m_hTouchWnd = nullptr;
    BOOL m_bTouchWndShown = FALSE;
    BOOL m_bPenDown = FALSE;
    POINT m_ptLast{0, 0};
    CTextureGL* m_pFrame = nullptr;
    BOOL m_bFrameTaken = FALSE;
    HINSTANCE m_hInstance = nullptr;
};
