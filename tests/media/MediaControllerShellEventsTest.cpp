// The shell's events as the media controller takes them: projection pages over a video, power-down
// during an open, phone calls, the first play request and the deferred selections.
#include "MediaControllerFixture.h"

namespace media_test {
namespace {

using Strings = std::vector<std::string>;

DWORD GstReadyData() {
    HANDLE h = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_GSTREAMER_READY");
    DWORD data = h ? GetEventData(h) : 0xFFFF;
    if (h)
        CloseHandle(h);
    return data;
}

TEST_F(MediaControllerTest, AProjectionPageOverAVideoEndsItAndGivesTheDecoderBack) {
    Create();
    EXPECT_EQ(GstReadyData(), 1u) << "held from the start";
    FakeFile video;
    video.videoHeight = 720;
    library.files = {AddFile("clip.mp4", video)};
    PlayIndex(0);
    Run(1000);
    ASSERT_TRUE(wrapper->Loaded());
    wrapper->OnCurPanelChanged(0x80000); // the MHL page
    EXPECT_FALSE(wrapper->Loaded());
    EXPECT_EQ(engine.live, 0);
    EXPECT_EQ(GstReadyData(), 0u);
    EXPECT_TRUE(Logged("++++TerminateVideoPlayback++++\r\n"));
    EXPECT_TRUE(Logged("++++TakeGstResource :0++++\r\n"));
    // Back on a media page with the video category: taken again.
    wrapper->OnMediaPlayerCommand(1, 2);
    Run(600);
    wrapper->OnCurPanelChanged(0x20000);
    EXPECT_EQ(GstReadyData(), 1u);
}

TEST_F(MediaControllerTest, AnAudioFileOutlivesTheProjectionPage) {
    Create();
    List(1);
    PlayIndex(0);
    wrapper->OnCurPanelChanged(0x80000);
    EXPECT_TRUE(wrapper->Loaded());
    EXPECT_FALSE(Logged("++++TerminateVideoPlayback++++\r\n"));
}

TEST_F(MediaControllerTest, PowerDownDuringTheCancelWindowEndsTheOpenAndItsThreads) {
    Create();
    List(2);
    PlayIndex(0);
    std::u16string b = library.files[1];
    Command(3, reinterpret_cast<LPARAM>(b.c_str()));
    Run(500);
    engine.calls.Take();
    wrapper->OnSystemPowerStatePrepare(3);
    EXPECT_FALSE(wrapper->Opening());
    EXPECT_TRUE(wrapper->Settled(FALSE));
    Run(3000);
    EXPECT_EQ(engine.calls.Count("CreatePlayer"), 0);
}

TEST_F(MediaControllerTest, ACallPausesAndItsEndResumesWhatWasPlaying) {
    Create();
    List(2);
    PlayIndex(0);
    engine.calls.Take();
    wrapper->OnPhoneCallState(1, 0);
    EXPECT_EQ(engine.calls.Take(), Strings{"Pause"});
    Run(100);
    EXPECT_FALSE(wrapper->Playing());
    wrapper->OnPhoneCallState(0, 0);
    Run(600);
    EXPECT_EQ(engine.calls.Count("Play"), 1);
    EXPECT_TRUE(wrapper->Playing());
    // A pause before the call: the end of the call leaves it paused.
    Control(2);
    Run(600);
    wrapper->OnPhoneCallState(1, 0);
    wrapper->OnPhoneCallState(0, 0);
    engine.calls.Take();
    Run(600);
    EXPECT_EQ(engine.calls.Count("Play"), 0);
}

TEST_F(MediaControllerTest, CommandsThatNeedTheEngineWaitForIt) {
    // Not initialised: no engine, no thread to make one.
    CPanelMediaWrapper bare;
    EXPECT_EQ(bare.OnMediaPlayerCommand(4, 1), 0);
    EXPECT_EQ(bare.OnMediaPlayerCommand(6, 100), 0);
    EXPECT_EQ(bare.OnMediaPlayerCommand(12, reinterpret_cast<LPARAM>(u"\\a.wav")), 1);
}

TEST_F(MediaControllerTest, ASelectionWhileAnOpenRunsIsIgnored) {
    Create();
    List(1);
    Command(7, 0);
    Run(700);
    ASSERT_TRUE(wrapper->Opening());
    Command(2, 9);
    Command(1, 2);
    Run(600);
    EXPECT_TRUE(library.selected.empty());
    EXPECT_TRUE(library.categories.empty());
}

} // namespace
} // namespace media_test

namespace media_test {
namespace {

RECT WindowRect(HWND hWnd) {
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return rc;
}

TEST_F(MediaControllerTest, TheVideoWindowSitsBetweenTheBarsAndGoesFullScreenAndBack) {
    Create();
    FakeFile video;
    video.videoHeight = 720;
    library.files = {AddFile("clip.mp4", video)};
    PlayIndex(0);
    Run(1000);
    HWND hVideo = wrapper->GetVideoWindow();
    RECT normal = WindowRect(hVideo);
    EXPECT_EQ(normal.left, 125);
    EXPECT_EQ(normal.top, 10);
    EXPECT_EQ(normal.right - normal.left, 800 - 250);
    EXPECT_EQ(normal.bottom - normal.top, 480 - 150);
    Command(5, 3);
    RECT full = WindowRect(hVideo);
    EXPECT_EQ(full.right - full.left, 800);
    EXPECT_EQ(full.bottom - full.top, 480);
    EXPECT_TRUE(main.fullScreen);
    Command(5, 4);
    EXPECT_EQ(WindowRect(hVideo).left, 125);
    EXPECT_FALSE(main.fullScreen);
    // An audio file has no video window to size.
    List(1);
    PlayIndex(1);
    Command(5, 3);
    EXPECT_FALSE(wrapper->FullScreen());
}

} // namespace
} // namespace media_test
