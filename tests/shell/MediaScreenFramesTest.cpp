// The now-playing screen drawn by the controller with the default skin and wallpaper, in its audio
// layout with a track and its video layout while driving, each compared with its reference frame in
// tests/shell/frames (the status bar's clock left out: it shows the host's time); and its seek bar
// held by a finger as drawn.
#include <string>

#include "fixtures/ReferenceFrame.h"
#include "media/PanelMediaMain.h"
#include "RenderControllerFixture.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"

namespace {

class MediaScreenFrames : public RenderControllerFixture {
protected:
    void BeforeStart() override { InstallDefaultLook(VELMORA_WALLPAPER); }
    void TearDown() override {
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE))
            delete reinterpret_cast<SwitchPageRequest*>(msg.lParam);
        RenderControllerFixture::TearDown();
    }
    CPanelMediaMain* Shown() {
        if (!gui->CreatePanel(0x20000))
            return nullptr;
        auto* main = dynamic_cast<CPanelMediaMain*>(gui->FindPanel(0x20000));
        if (main && !gui->OnPanelChange(0x20000, 0, 0, nullptr, 0))
            return nullptr;
        return main;
    }
    void ExpectFrame(const std::string& name) {
        Frames(40);
        velmora::CapturedFrame f;
        velmora::ComposeScreen(&f);
        ASSERT_EQ(f.width, 800);
        EXPECT_EQ(ReferenceFrame(VELMORA_REFERENCE_FRAMES)
                      .Check(name, f.rgba, f.width, f.height, {{700, 0, 800, 40}}),
                  "");
    }
};

} // namespace

TEST_F(MediaScreenFrames, NowPlayingAudioAndVideoLayouts) {
    CPanelMediaMain* main = Shown();
    ASSERT_NE(main, nullptr);
    main->SetVideoMode(FALSE);
    main->SetMediaType(8);
    main->SetStatusState(CPanelMediaMain::STATUS_READY);
    main->SetTitle(u"Morning Light");
    main->SetArtist(u"The Velmoras");
    main->SetAlbum(u"Open Road");
    main->SetTrackText(u"3/12");
    main->SetElapsedTime(95);
    main->SetRemainingTime(130);
    main->SetSeekValue(216);
    main->SetPlayState(TRUE);
    main->SetPlayMode(0);
    ExpectFrame("now-playing-audio");
    main->SetVideoMode(TRUE);
    main->SetDrivingWarning(TRUE);
    ExpectFrame("now-playing-video-driving");
}

// The controller's position ticks leave a bar the user holds alone; a call's forced release lets go.
TEST_F(MediaScreenFrames, TheSeekBarHeldByAFingerKeepsItsValue) {
    CPanelMediaMain* main = Shown();
    ASSERT_NE(main, nullptr);
    main->SetVideoMode(FALSE);
    Frames(40);
    const TouchPoint onBar = {528, 340}; // a quarter of the bar right of its middle
    ASSERT_TRUE(main->OnTouchDown(&onBar));
    EXPECT_TRUE(main->IsSeekDragging());
    const int held = main->GetSeekValue();
    EXPECT_NEAR(held, 384, 4);
    main->SetSeekValue(10);
    EXPECT_EQ(main->GetSeekValue(), held);
    main->StopPlayNextFFStatus();
    EXPECT_FALSE(main->IsSeekDragging());
    main->SetSeekValue(10);
    EXPECT_EQ(main->GetSeekValue(), 10);
}
