// The now-playing screen drawn by the controller with the default skin and wallpaper, in its audio
// layout with a track and its video layout while driving, each compared with its reference frame in
// tests/shell/frames (the status bar's clock left out: it shows the host's time); and its seek bar
// held by a finger as drawn.
#include <string>

#include "media/PanelMediaMain.h"
#include "ScreenFramesFixture.h"

namespace {

class MediaScreenFrames : public ScreenFramesFixture {
protected:
    CPanelMediaMain* Shown() {
        if (!gui->CreatePanel(0x20000))
            return nullptr;
        auto* main = dynamic_cast<CPanelMediaMain*>(gui->FindPanel(0x20000));
        if (main && !gui->OnPanelChange(0x20000, 0, 0, nullptr, 0))
            return nullptr;
        return main;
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
    ExpectFrame("now-playing-audio", 40);
    main->SetVideoMode(TRUE);
    main->SetDrivingWarning(TRUE);
    ExpectFrame("now-playing-video-driving", 40);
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
