// A panel for the controller's frame and touch tests: fills the screen with one colour, draws the
// status bar over itself when it shows it, can cost time or stay not ready, and records the touches
// that reach it with what the status bar had seen by then.
#pragma once

#include <GLES/gl.h>

#include <vector>

#include "gui/DrawGL.h"
#include "gui/PanelGL.h"
#include "home/StatusBarEx.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"

class CRenderTestPanel : public CPanelGL {
public:
    struct Touch {
        char kind; // 'd', 'u', 'm'
        TouchPoint pt;
        BOOL bStatusBarSawIt; // down: the bar's clock area was touched; up: its page switch was posted
    };

    float fill[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    DWORD dwCostMs = 0;
    BOOL bReady = TRUE;
    std::vector<Touch> touches;
    int nRendered = 0;
    int nMessages = 0;

    BOOL IsReady() override { return bReady && CPanelGL::IsReady(); }

    void Render() override {
        if (!BeginRender())
            return;
        DrawColorRect(0.0f, 0.0f, static_cast<float>(m_iWidth), static_cast<float>(m_iHeight), fill);
        if (m_bShowStatusBar && m_pStatusBar)
            m_pStatusBar->Render();
        ++nRendered;
        if (dwCostMs)
            velmora::Clock::Advance(dwCostMs);
        EndRender();
    }

    BOOL OnTouchDown(const TouchPoint* pt) override {
        touches.push_back({'d', *pt, m_pStatusBar && m_pStatusBar->IsClockTouched()});
        return TRUE;
    }
    BOOL OnTouchUp(const TouchPoint* pt) override {
        MSG msg;
        BOOL bPosted = PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_NOREMOVE);
        touches.push_back({'u', *pt, bPosted});
        return TRUE;
    }
    BOOL OnTouchMove(const TouchPoint* pt) override {
        touches.push_back({'m', *pt, FALSE});
        return TRUE;
    }
    BOOL OnMessage(void*) override {
        ++nMessages;
        return TRUE;
    }
};
