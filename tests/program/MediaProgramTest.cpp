// Media playback in a running shell, played with velmora-sim: the home tiles open the now-playing
// screen, a USB drive of the test corpus plays with its tags on the screen and the engine's calls in
// their order, and the position of the file comes back at the next start.
#include "BtProgramFixture.h"

namespace {

const char kSettings[] = "HKCU\\Software\\QUILLONUI";

class MediaProgram : public BtProgram {
protected:
    void SetUp() override {
        BtProgram::SetUp();
        root = dir + "/root";
        usb = dir + "/usb";
        std::filesystem::create_directories(usb);
        InstallSkin();
    }
    // A file of the test corpus on the drive as name: build/test-media as its CTest fixture wrote it, or,
    // run alone, a corpus written here.
    void OnDrive(const std::string& corpusPath, const std::string& name) {
        std::string corpus = VELMORA_MEDIA_CORPUS;
        if (!std::filesystem::exists(corpus + "/manifest.tsv")) {
            corpus = dir + "/corpus";
            if (!std::filesystem::exists(corpus))
                (void)std::system(
                    (std::string(VELMORA_MEDIA_CORPUS_TOOL) + " '" + corpus + "' >/dev/null 2>&1").c_str());
        }
        std::filesystem::copy_file(corpus + "/" + corpusPath, usb + "/" + name);
    }
    // The shell up with its modules loaded: the home tiles stand where they are drawn.
    bool StartLoaded() {
        Start();
        return !HasFatalFailure() && Logged("MSG:[CGUI_Quillon::OnLoadModules]: end");
    }
    // The drive goes in, and its tile on the home screen (598, 261) is tapped once the tile knows it.
    bool InsertAndTapUsb() {
        const size_t mark = ShellLog().size();
        Sim("storage insert usb '" + usb + "'");
        if (!LoggedAfter(mark, "TEXT:[CWidgetUSB::OperateControl]: m_bPlugin:1"))
            return false;
        // The home screen lays its tiles out anew for the drive: the tap waits until they are drawn.
        std::vector<uint8_t> last = Screen("home.png"), now;
        Eventually([&] {
            now = Screen("home.png");
            const bool still = !now.empty() && Differing(last, now, 400, 50, 800, 480) == 0;
            last = now;
            return still;
        });
        Sim("touch tap 598 261");
        return LoggedAfter(mark, "->0x20000]");
    }
    // The engine plays this file of the USB drive.
    bool Playing(const std::string& name) {
        return Eventually(
            [&] { return Contains(Sim("media status"), "file=\\USB Disk\\" + name + " state=playing"); });
    }
    // The position of the first player, in ms (-1 without one).
    int Position() {
        const std::string status = Sim("media status");
        const size_t at = status.find("position=");
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 9);
    }
    // Each of lines stands in the engine's log, in this order.
    static bool InOrder(const std::string& text, std::initializer_list<const char*> lines) {
        size_t at = 0;
        for (const char* line : lines) {
            at = text.find(line, at);
            if (at == std::string::npos)
                return ADD_FAILURE() << "not in order: " << line << "\n" << text, false;
        }
        return true;
    }
    std::string RegGet(const std::string& name) {
        return Tool(VELMORA_REG_TOOL, "get '" + std::string(kSettings) + "' " + name);
    }

    std::string usb;
};

} // namespace

TEST_F(MediaProgram, TilesOpenTheScreenAndTheFirstTrackPlaysWithItsTags) {
    OnDrive("long/two-minutes.mp3", "a.mp3");
    OnDrive("mp3/id3v23.mp3", "b.mp3");
    if (!StartLoaded())
        return Abandon("the modules did not load");
    // Without a drive the media tile opens the screen on its status line alone.
    Sim("touch tap 150 120");
    if (!Logged("->0x20000]"))
        return Abandon("the media tile did not open the now-playing screen");
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the zoom from the tile
    const std::vector<uint8_t> empty = Screen("empty.png");
    Sim("touch tap 65 432");
    if (!Logged("->0x1ffff]"))
        return Abandon("Home did not go back");
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // back from the screen
    if (!InsertAndTapUsb())
        return Abandon("the USB tile did not open the now-playing screen");
    EXPECT_TRUE(Playing("a.mp3")) << Sim("media status");
    // The player that opened the file (an open the drive's arrival started may have been cancelled).
    const std::string engine = Sim("media log");
    const size_t opened = engine.find("Open \\USB Disk\\a.mp3 -> 0x0");
    ASSERT_NE(opened, std::string::npos) << engine;
    const size_t created = engine.rfind("CreatePlayer -> 0x0", opened);
    ASSERT_NE(created, std::string::npos) << engine;
    EXPECT_TRUE(Contains(engine.substr(0, created), "CSRCreateMedia -> 0x0")) << engine;
    InOrder(engine.substr(created),
            {"CreatePlayer -> 0x0", "info Open \\USB Disk\\a.mp3",
             "info WaitReady 10000 \\USB Disk\\a.mp3 -> ready",
             "info tag \\USB Disk\\a.mp3 title=\"Two Minutes\" artist=\"Velmora Band\" album=\"Long Plays\"",
             "Open \\USB Disk\\a.mp3 -> 0x0", "SetNotifyWindow 0x", "Play -> 0x0"});
    // The title, artist and album lines (x 465-790, y 140-285) replace the status line.
    EXPECT_TRUE(Eventually([&] { return Differing(empty, Screen("playing.png"), 465, 140, 790, 285) > 500; }))
        << "the tags are on the screen";
    EXPECT_TRUE(Contains(Sim("mcu frames"), "command id 02 value 01")) << "media is the MCU's source";
    // A tap on the seek bar at 80 % (x 145-656) takes the two-minute file to about 96 s; the quit
    // keeps that place for the next start.
    Sim("touch tap 554 340");
    int seekedTo = 0;
    EXPECT_TRUE(Eventually([&] { return (seekedTo = Position()) >= 90000; })) << Sim("media status");
    // The position is kept on every tick while the file plays; a second past the seek it is there.
    EXPECT_TRUE(Eventually([&] { return Position() >= seekedTo + 1000; })) << Sim("media status");
    QuitShell();
    EXPECT_TRUE(Contains(RegGet("strAudioFileUSB1"), "\\USB Disk\\a.mp3")) << RegGet("strAudioFileUSB1");
    const std::string pos = RegGet("iAudioPosUSB1");
    const size_t open = pos.find('(');
    ASSERT_NE(open, std::string::npos) << pos << ShellLog();
    EXPECT_GE(std::atoi(pos.c_str() + open + 1), 90) << pos;
}

TEST_F(MediaProgram, TheNextStartSeeksTheFileToItsSavedPlace) {
    OnDrive("long/two-minutes.mp3", "a.mp3");
    OnDrive("long/two-minutes.mp3", "b.mp3");
    ASSERT_EQ(Reg(root, {"set", kSettings, "strAudioFileUSB1", "sz", "\\USB Disk\\b.mp3"}), 0);
    ASSERT_EQ(Reg(root, {"set", kSettings, "iAudioPosUSB1", "dword", "95"}), 0);
    if (!StartLoaded())
        return Abandon("the modules did not load");
    if (!InsertAndTapUsb())
        return Abandon("the USB tile did not open the now-playing screen");
    EXPECT_TRUE(Playing("b.mp3")) << Sim("media status");
    EXPECT_TRUE(Eventually([&] { return Contains(Sim("media log"), "SetPosition 95000"); }))
        << Sim("media log");
    QuitShell();
}

// Tags the shell reads itself: an ID3v2 title with the album of the file's ID3v1 trailer, and a trailer
// alone in Windows-1251 for a unit in Russian. Then the playing drive goes with the SD card in.
TEST_F(MediaProgram, TrailerTagsShowAndTheSdCardFollowsTheRemovedDrive) {
    OnDrive("mp3/none.mp3", "a.mp3");
    OnDrive("trailer/v2-and-gb2312.mp3", "b.mp3");
    OnDrive("trailer/cp1251.mp3", "c.mp3");
    const std::string sd = dir + "/sd";
    std::filesystem::create_directories(sd);
    std::filesystem::copy_file(usb + "/a.mp3", sd + "/card.mp3");
    ASSERT_EQ(Reg(root, {"set", kSettings, "idLanguage", "dword", "11"}), 0);
    if (!StartLoaded())
        return Abandon("the modules did not load");
    // The card is in before the USB drive, which the USB tile plays.
    Sim("storage insert sd '" + sd + "'");
    if (!Logged("+++++DBT_DEVICEARRIVAL.size:24,type3,DSK9:"))
        return Abandon("the SD card did not come");
    if (!InsertAndTapUsb())
        return Abandon("the USB tile did not open the now-playing screen");
    // Each one-second file is paused while it plays, so that its lines stay for the screen.
    auto pausedScreen = [&](const std::string& name) {
        std::vector<uint8_t> rgba;
        if (!Playing(name))
            return ADD_FAILURE() << name << " did not play\n" << Sim("media status"), rgba;
        Sim("touch tap 400 432");
        EXPECT_TRUE(Eventually([&] {
            return Contains(Sim("media status"), "file=\\USB Disk\\" + name + " state=paused");
        })) << Sim("media status");
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the lines' fade
        return Screen(name + ".png");
    };
    const std::vector<uint8_t> untagged = pausedScreen("a.mp3");
    Sim("touch tap 504 432");
    const std::vector<uint8_t> both = pausedScreen("b.mp3");
    // Title (y 145-185) from the ID3v2 tag, album (y 245-285) from the trailer, in place of the defaults.
    EXPECT_GT(Differing(untagged, both, 465, 145, 790, 185), 300) << "the tag's title";
    EXPECT_GT(Differing(untagged, both, 465, 245, 790, 285), 300) << "the trailer's album";
    Sim("touch tap 504 432");
    const std::vector<uint8_t> cyrillic = pausedScreen("c.mp3");
    EXPECT_GT(Differing(untagged, cyrillic, 465, 145, 790, 185), 300) << "the trailer's title";
    EXPECT_GT(Differing(both, cyrillic, 465, 145, 790, 185), 300) << "the trailer's title";
    // The drive goes while its file is loaded: the player ends and the SD card is chosen again.
    const size_t mark = ShellLog().size();
    Sim("storage remove usb");
    EXPECT_TRUE(Eventually([&] { return !Contains(Sim("media status"), "\\USB Disk\\"); }))
        << Sim("media status");
    EXPECT_TRUE(LoggedAfter(mark, "==SelectMediaType: 9, valid=1")) << ShellLog().substr(mark);
    QuitShell();
}

// A video plays while parked; the MHL page over it ends it; an open that hangs brings the
// unrecoverable-error box after the watchdog's 15 s, and the shell still closes in order.
TEST_F(MediaProgram, ParkedVideoPlaysTheMhlPageEndsItAndAHungOpenIsReported) {
    OnDrive("video/clip.mp4", "a.mp4");
    if (!StartLoaded())
        return Abandon("the modules did not load");
    // Parked: while driving the screen shows its warning in place of the video.
    Sim("mcu item 6 1");
    if (!InsertAndTapUsb())
        return Abandon("the USB tile did not open the now-playing screen");
    // A drive of videos alone: the library turns to its video category and plays the first.
    if (!Playing("a.mp4"))
        return Abandon("the video did not play");
    // The picture's middle (the window's, x 125-675, y 10-340, and full screen's) shows one of the clip's
    // colours, magenta or cyan.
    EXPECT_TRUE(Eventually([&] {
        const std::vector<uint8_t> rgba = Screen("video.png");
        const size_t i = (static_cast<size_t>(175) * 800 + 400) * 4;
        if (rgba.size() <= i + 2)
            return false;
        auto near = [](int value, int want) { return std::abs(value - want) < 48; };
        return (near(rgba[i], 255) && near(rgba[i + 1], 0) && near(rgba[i + 2], 255)) ||
               (near(rgba[i], 0) && near(rgba[i + 1], 255) && near(rgba[i + 2], 255));
    })) << "the clip's colour in its window";
    size_t mark = ShellLog().size();
    Sim("page 0x80000");
    EXPECT_TRUE(LoggedAfter(mark, "->0x80000]"));
    EXPECT_TRUE(Eventually([&] { return !Contains(Sim("media status"), "state=playing"); }))
        << Sim("media status");
    // The decoder given back to the other programs.
    EXPECT_EQ(Sim("event wait EVT_GSTREAMER_READY 10000"), "0\n");
    // Back on the now-playing screen the file opens again and its media info hangs: the box comes at
    // 15 s, and the shell still closes in order with the read hung.
    Sim("media stall info");
    mark = ShellLog().size();
    Sim("page 0x20000");
    EXPECT_TRUE(LoggedAfter(mark, "->0x20000]"));
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelMediaWrapper::OpenFileMonitorThreadPro] open file failed!"))
        << Sim("media log") << ShellLog().substr(mark);
    QuitShell();
}

// The library from outside: the now-playing screen's library key opens it on the drive's tracks, the
// spectrum bars beside the playing row move, a search typed on the keyboard lists its matches, and a
// tap on a row plays it and a second tap pauses it.
TEST_F(MediaProgram, TheLibraryPlaysATappedTrackPausesOnASecondTapAndSearches) {
    OnDrive("wma/tone.wma", "ABC.wma");
    OnDrive("long/two-minutes.mp3", "c.mp3");
    OnDrive("long/two-minutes.mp3", "xAby.mp3");
    if (!StartLoaded())
        return Abandon("the modules did not load");
    // The drive goes in; the home screen's media tile (150, 120) opens the now-playing screen on it.
    const size_t inserted = ShellLog().size();
    Sim("storage insert usb '" + usb + "'");
    if (!LoggedAfter(inserted, "TEXT:[CWidgetUSB::OperateControl]: m_bPlugin:1"))
        return Abandon("the drive did not come");
    Sim("touch tap 150 120");
    if (!LoggedAfter(inserted, "->0x20000]"))
        return Abandon("the media tile did not open the now-playing screen");
    // The short tone plays first, then c.mp3 for two minutes.
    if (!Playing("c.mp3"))
        return Abandon("c.mp3 did not follow the tone");
    const size_t mark = ShellLog().size();
    Sim("touch tap 145 432");
    ASSERT_TRUE(LoggedAfter(mark, "[0x20000->0x20001]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the zoom into the library
    // ABC.wma, c.mp3 and xAby.mp3; c.mp3 (row 1, y 160-240) playing with the bars at x 740-790 beside
    // it, moving.
    const std::vector<uint8_t> first = Screen("library.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::vector<uint8_t> later = Screen("library-later.png");
    EXPECT_GT(Differing(first, later, 740, 160, 790, 240), 0) << "the bars move";
    EXPECT_EQ(Differing(first, later, 186, 80, 700, 480), 0) << "the rows stand still";
    EXPECT_EQ(Differing(first, later, 740, 80, 790, 160), 0) << "no bars beside the other rows";
    EXPECT_EQ(Differing(first, later, 740, 240, 790, 480), 0) << "no bars beside the other rows";
    // xAby.mp3 (row 2, y 280) plays at a tap and pauses at the second.
    const size_t tapped = ShellLog().size();
    Sim("touch tap 493 280");
    EXPECT_TRUE(Playing("xAby.mp3")) << Sim("media status");
    EXPECT_TRUE(LoggedAfter(tapped, "MSG: [CPanelMediaWrapper::EnablePlayUI]: 1"))
        << "the lists take taps again";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Sim("touch tap 493 280");
    EXPECT_TRUE(Eventually([&] { return Contains(Sim("media status"), "xAby.mp3 state=paused"); }))
        << Sim("media status");
    EXPECT_TRUE(Contains(Sim("media log"), "Pause -> 0x0")) << Sim("media log");
    // Search (x 739, y 40) opens the keyboard; A (80, 315), B (480, 381) and OK (700, 447).
    Sim("touch tap 739 40");
    ASSERT_TRUE(LoggedAfter(mark, "[0x20001->0x1e0000]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (const char* key : {"80 315", "480 381", "700 447"})
        Sim(std::string("touch tap ") + key);
    EXPECT_TRUE(LoggedAfter(mark, "####SearchResultList: AB, cnt=2"));
    EXPECT_TRUE(LoggedAfter(mark, "[0x1e0000->0x20001]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // back, and the list's flip
    // Two result rows (y 80-240), the names without icons, and none in the third row's place.
    const std::vector<uint8_t> results = Screen("results.png");
    EXPECT_GT(Differing(first, results, 186, 80, 700, 240), 500);
    EXPECT_GT(Differing(first, results, 186, 240, 700, 320), 500) << "xAby.mp3 has left row 2";
    QuitShell();
}
