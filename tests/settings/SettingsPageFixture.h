// A settings page alone on a headless 800 x 480 screen with a fresh data root: the UI window records
// what the page posts (page requests, boxes, beeps, power states), flat pictures stand in for the
// skin, and touches are injected at the centre of a control as it was last drawn, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/FlatPictures.h"
#include "gui/GlScreen.h"
#include "gui/PanelGL.h"
#include "gui/TexManagerGL.h"
#include "shell/GUI_Quillon.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"
#include "windows.h"

namespace settingstest {

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int page = -1; // a page request's settings page
    MessageBoxRequest box{};
};

inline std::vector<Sent>& Recorded() {
    static std::vector<Sent> sent;
    return sent;
}

inline LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < 0x8900)
        return DefWindowProc(hWnd, message, wParam, lParam);
    Sent s{message, wParam, lParam};
    if (message == WM_MSG_SWITCH_PAGE) {
        auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
        s.page = request->para;
        s.wParam = static_cast<WPARAM>(request->idClass);
        delete request;
    } else if (message == WM_MSG_MESSAGE_BOX && lParam) {
        s.box = *reinterpret_cast<const MessageBoxRequest*>(lParam);
    }
    Recorded().push_back(s);
    return 0;
}

class SettingsPageTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        Recorded().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"SETTING_PAGE_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"SETTING_PAGE_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        velmora::Clock::UseManual(20000);
        g_bKeyBeep = TRUE;
        for (int id :
             {60, 65, 66, 82, 83, 91, 92, 93, 94, 240, 241, 242, 276, 606, 607, 1101, 1102, 1507, 1508})
            AddFlatPicture(tex, id, 64, 64);
    }
    void TearDown() override {
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        g_bKeyBeep = FALSE;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    void Build(CPanelGL& page, int id) {
        ASSERT_TRUE(page.Initialize(id, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0));
        page.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    }
    void Enter(CPanelGL& page) {
        page.OnEnterPanel(0, ANIM_REST, nullptr);
        Frames(page, 3);
    }
    void Frames(CPanelGL& page, int n) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            page.Render();
            velmora::Clock::Advance(20);
        }
    }
    // A tap at the centre of the control as last drawn, then a frame for what it set off.
    void Tap(CPanelGL& page, const CObjectGL& control) {
        RECT rc;
        control.GetScreenRect(rc);
        TapAt(page, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    void TapAt(CPanelGL& page, TouchPoint pt) {
        velmora::Clock::Advance(100); // clear of the key beep's gap
        page.OnTouchDown(&pt);
        velmora::Clock::Advance(50);
        page.OnTouchUp(&pt);
        Frames(page, 2);
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // What was posted or sent of one message since the last call.
    static std::vector<Sent> Take(UINT message) {
        Pump();
        std::vector<Sent> out;
        for (const Sent& s : Recorded())
            if (s.message == message)
                out.push_back(s);
        std::erase_if(Recorded(), [message](const Sent& s) { return s.message == message; });
        return out;
    }
    // The settings pages requested since the last call.
    static std::vector<int> PagesRequested() {
        std::vector<int> pages;
        for (const Sent& s : Take(WM_MSG_SWITCH_PAGE))
            pages.push_back(s.page);
        return pages;
    }
    static size_t Beeps() { return Take(WM_MSG_PLAY_SOUND_EFFECT).size(); }
    static SYSTEMTIME Local() {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return t;
    }

    GlScreen screen{800, 480};
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    HWND m_hWnd = nullptr;
};

} // namespace settingstest
