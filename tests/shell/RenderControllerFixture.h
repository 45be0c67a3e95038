// A GUI controller initialised on a headless UI window with the manual clock, and a test panel set as
// its current panel (the page switching that would choose one is not needed here).
#pragma once

#include <filesystem>

#include "fixtures/ShellTestRoot.h"
#include "RenderTestPanel.h"
#include "RunAdvancing.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"
#include "velmora/Clock.h"
#include "velmora/FrameCapture.h"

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
        EndShellInstance();
        ShellTestRoot::TearDown();
    }

    // n frames 40 ms apart, each read back as the screen shows it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            velmora::Clock::Advance(40);
            velmora::RequestFrameCapture(true);
            gui->RenderFrame();
            velmora::RequestFrameCapture(false);
        }
    }
    // Settings and files the controller's start-up reads.
    virtual void BeforeStart() {}
    // For BeforeStart: the default skin and, when given, the wallpaper as built, at luminance 0.8.
    void InstallDefaultLook(const char* wallpaper) {
        std::filesystem::path skins = m_root / "ResidentFlash" / "VelmoraUI" / "Skins";
        std::filesystem::path images = m_root / "ResidentFlash" / "VelmoraUI" / "background" / "IMAGES";
        std::filesystem::create_directories(skins);
        std::filesystem::create_directories(images);
        std::filesystem::copy_file(VELMORA_HOME_SKIN, skins / "skin_velmora.skn");
        if (wallpaper)
            std::filesystem::copy_file(wallpaper, images / "VELMORA.jpg");
        StoreDword(u"fBackLuminance", 800);
    }

    CGUI_Quillon* gui = nullptr;
    CRenderTestPanel panel;
};
