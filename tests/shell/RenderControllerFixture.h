// A GUI controller initialised on a headless UI window with the manual clock, and a test panel set as
// its current panel (the page switching that would choose one is not needed here).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "GUI_Quillon.h"
#include "RenderTestPanel.h"
#include "ShellTestRoot.h"
#include "StringTable.h"
#include "velmora/Clock.h"
#include "WinMain.h"

// Runs work on a helper thread while moving the manual clock on, for the controller's sleeps.
inline void RunAdvancing(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        velmora::Clock::Advance(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
}

class RenderControllerFixture : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // Past the start, so that the first key beep is not within 100 ms of tick 0.
        velmora::Clock::UseManual(100000);
        RegisterStringTable();
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
        BeforeStart();
        gui = new CGUI_Quillon();
        ASSERT_EQ(gui->Initialize(g_hUIWnd, g_hInstance, nullptr, nullptr, SW_SHOW, 250), 1) << Log();
        panel.Initialize(0x20000, nullptr, gui->GetTexManager(), gui->GetText(), g_hUIWnd, g_hInstance,
                         nullptr, nullptr, SW_SHOW);
        panel.SetStatusBar(gui->GetStatusBar());
        gui->SetCurPanelForTest(&panel);
    }
    void TearDown() override {
        gui->SetCurPanelForTest(nullptr);
        RunAdvancing([this] { delete gui; });
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // Settings and files the controller's start-up reads.
    virtual void BeforeStart() {}
    void StoreString(const WCHAR* name, const std::u16string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    CGUI_Quillon* gui = nullptr;
    CRenderTestPanel panel;
};
