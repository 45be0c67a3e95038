// The settings screen drawn on a real GL ES frame at 800 x 480, touched where the README says its
// controls are, on the manual clock; what it posts to the UI window (page requests, key beeps) is kept.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "settings/PanelSettingWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"
#include "windows.h"

struct PostedPage {
    int idClass;
    int para;          // the request's parameter
    int animationType; // 0 none
};

class SettingsScreenTest : public ShellTestRoot {
protected:
    static std::vector<PostedPage>& Pages() {
        static std::vector<PostedPage> pages;
        return pages;
    }
    static int& Beeps() {
        static int beeps = 0;
        return beeps;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            Pages().push_back({request->idClass, request->para, request->animationType});
            delete request;
            return 0;
        }
        if (message == WM_MSG_PLAY_SOUND_EFFECT) {
            ++Beeps();
            return 0;
        }
        return DefWindowProc(hWnd, message, wParam, lParam);
    }

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        ShellTestRoot::SetUp();
        Pages().clear();
        Beeps() = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SETTINGS_SCREEN_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"SETTINGS_SCREEN_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                              nullptr, nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        velmora::Clock::UseManual(50000);
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        g_bKeyBeep = FALSE;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    void Create(int idLanguage = 0) {
        config.GetData().idLanguage = idLanguage;
        setting.Initialize(CPanelSettingWrapper::kPanelId, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr,
                           nullptr, 0);
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // The page requests and beeps since the last call.
    std::vector<PostedPage> TakePages() {
        Pump();
        return std::exchange(Pages(), {});
    }
    int TakeBeeps() {
        Pump();
        return std::exchange(Beeps(), 0);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            setting.Render();
        }
    }
    // Frames until the menu rests: a list takes taps only once drawn and at rest.
    void Settle() {
        Frames();
        for (int i = 0; i < 100 && !(setting.IsReady() && setting.GetMenu().IsReady()); ++i)
            Frames();
    }
    void Tap(int x, int y) {
        Settle();
        TouchPoint pt = {x, y};
        setting.OnTouchDown(&pt);
        velmora::Clock::Advance(20);
        setting.OnTouchUp(&pt);
        Frames(2);
        velmora::Clock::Advance(150); // past the key beep's guard
    }
    // Moves the clock on and handles the timers due by then.
    void Advance(DWORD ms) {
        velmora::Clock::Advance(ms);
        Pump();
    }
    // Screen places of the side menu's rows and the Home button.
    static constexpr int kMenuX = 93;
    static int MenuRowY(int row) { return 40 + 80 * row; }
    static constexpr int kHomeY = 440;

    GlScreen screen{800, 480};
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    CPanelSettingWrapper setting;
    HWND m_hWnd = nullptr;
};
