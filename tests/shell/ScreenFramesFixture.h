// Screens drawn by the controller with the default skin and wallpaper and compared with their reference
// frames in tests/shell/frames (the status bar's clock left out: it shows the host's time). The pages
// the screens ask for meanwhile are dropped at the end.
#pragma once

#include <string>

#include "fixtures/ReferenceFrame.h"
#include "RenderControllerFixture.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"

class ScreenFramesFixture : public RenderControllerFixture {
protected:
    void BeforeStart() override { InstallDefaultLook(VELMORA_WALLPAPER); }
    void TearDown() override {
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE))
            delete reinterpret_cast<SwitchPageRequest*>(msg.lParam);
        RenderControllerFixture::TearDown();
    }
    // The page shown, its entry animation run out.
    void Show(PanelId id, int para = 0) {
        ASSERT_TRUE(gui->OnPanelChange(id, para, 0, nullptr, 0));
        Frames(40);
    }
    // After n more frames.
    void ExpectFrame(const std::string& name, int frames = 2) {
        Frames(frames);
        velmora::CapturedFrame f;
        velmora::ComposeScreen(&f);
        ASSERT_EQ(f.width, 800);
        EXPECT_EQ(ReferenceFrame(VELMORA_REFERENCE_FRAMES)
                      .Check(name, f.rgba, f.width, f.height, {{700, 0, 800, 40}}),
                  "");
    }
    template <typename T> T* Panel(PanelId id) { return dynamic_cast<T*>(gui->FindPanel(id)); }
};
