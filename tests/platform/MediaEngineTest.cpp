// The media engine on GStreamer: players open a unit path, play it to its end on the null or WAV-file
// sink, report their state and end to a window, and apply the volume to what they render.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "AudioSinkChoice.h"
#include "csrmedia.h"
#include "fixtures/PumpUntil.h"
#include "GstWriter.h"
#include "KernelTestSupport.h"
#include "MediaEngine.h"
#include "MediaEventWindow.h"
#include "MediaPlayer.h"
#include "MediaVideoOutput.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "ShellSocketCommands.h"
#include "ToneSynth.h"
#include "WavFile.h"
#include "WavSamples.h"
#include "windows.h"

namespace {

// Rate of the tones the tests write. The file sink runs at 48000, so one sample here becomes three
// there.
constexpr int kRate = 16000;

// Widened to int before abs, since 32768, the size of the lowest sample, does not fit in 16 bits.
// Gives 0 for no samples.
int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Holds one player and the window its events go to. TearDown releases m_player, so a test that
// releases it earlier must set it to null. The sink is "null" unless a test changes the variable
// before it creates its player.
class MediaEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_AUDIO_SINK", "null", 1);
        m_hWnd = OpenMediaEvents(u"MEDIA_ENGINE_TEST", WS_POPUP, RECT{0, 0, 1, 1});
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override {
        // The player goes first, while the window it reports to still exists.
        if (m_player)
            m_player->Release();
        CloseMediaEvents(m_hWnd, u"MEDIA_ENGINE_TEST");
        unsetenv("VELMORA_AUDIO_SINK");
    }

    // A player told to report to the test's window, with the file open (at that volume, when given:
    // what is decoded before it is set sounds at the volume before).
    void OpenPlayer(const std::vector<int16_t>& samples, DWORD volume = 0) {
        // The volume and the event window are both set before Open, so the file is decoded at the
        // wanted level and events from opening would be seen. A volume of 0 means it is not set at
        // all, so silence cannot be asked for here. The notify interface can be released at once;
        // the player keeps reporting.
        ASSERT_TRUE(WavFile::Write(m_root.Path() + "/tone.wav", samples, kRate));
        ASSERT_EQ(g_engine->CreatePlayer(&m_player), S_OK);
        if (volume)
            SetVolume(volume);
        IMediaEventNotify* notify = nullptr;
        ASSERT_EQ(m_player->QueryInterface(IID_IMediaEventNotify, reinterpret_cast<void**>(&notify)), S_OK);
        notify->SetNotifyWindow(m_hWnd, kMediaEventMessage, 0);
        notify->Release();
        ASSERT_EQ(m_player->Open(u"\\TONE.WAV"), S_OK) << "unit paths match case-insensitively";
    }
    void SetVolume(DWORD volume) {
        IMediaAudio* audio = nullptr;
        ASSERT_EQ(m_player->QueryInterface(IID_IMediaAudio, reinterpret_cast<void**>(&audio)), S_OK);
        EXPECT_EQ(audio->SetAudioSetting(1), S_OK);
        EXPECT_EQ(audio->SetVolume(volume), S_OK);
        audio->Release();
    }
    int Count(DWORD id, DWORD value = ~0u) const { return CountMediaEvents(id, value); }

    velmora::test::TempRoot m_root;
    HWND m_hWnd = nullptr;
    IMediaPlayer* m_player = nullptr;
};

} // namespace

TEST(AudioSinkChoiceTest, ReadsTheEnvironmentsWords) {
    using Kind = velmora::AudioSinkChoice::Kind;
    struct Case {
        const char* text;
        Kind kind;
        bool known;
    } cases[] = {
        {nullptr, Kind::Auto, true}, {"", Kind::Auto, true},       {"auto", Kind::Auto, true},
        {"alsa", Kind::Alsa, true},  {"null", Kind::Null, true},   {"/tmp/o.wav", Kind::WavFile, true},
        {".wav", Kind::Auto, false}, {"pulse", Kind::Auto, false}, {"NULL", Kind::Auto, false}};
    // Unset and empty both mean automatic and count as known. An unknown word also falls back to
    // automatic but with known false: matching is case-sensitive, so "NULL" is unknown, and ".wav"
    // without a name before it is not a file.
    for (const Case& c : cases) {
        velmora::AudioSinkChoice choice = velmora::AudioSinkChoice::Parse(c.text);
        EXPECT_EQ(choice.kind, c.kind) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(choice.known, c.known) << (c.text ? c.text : "(unset)");
    }
    EXPECT_EQ(velmora::AudioSinkChoice::Parse("/tmp/o.wav").wavPath, "/tmp/o.wav");
}

TEST(MediaPlayerVolumeTest, TheLouderChannelSetsTheLevel) {
    EXPECT_DOUBLE_EQ(velmora::MediaPlayer::PlaybinVolume(0), 0.0);
    EXPECT_DOUBLE_EQ(velmora::MediaPlayer::PlaybinVolume(0xFFFFFFFF), 1.0);
    EXPECT_DOUBLE_EQ(velmora::MediaPlayer::PlaybinVolume(0xFFFF), 1.0);
    EXPECT_DOUBLE_EQ(velmora::MediaPlayer::PlaybinVolume(0xFFFF0000), 1.0);
    // The two halves of the value are the two channels: 0x4000 and 0x8000 here. The larger over
    // full scale is 32768 / 65535, about 0.5.
    EXPECT_NEAR(velmora::MediaPlayer::PlaybinVolume(0x40008000), 0.5, 0.001);
}

TEST_F(MediaEngineTest, PlaysAFileToItsEndAndReportsEachStep) {
    OpenPlayer(ToneSynth::Tone(kRate, 440, 300, 0.5));
    LONG duration = 0, position = 0;
    EXPECT_EQ(m_player->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration, 300, 5);
    EXPECT_EQ(m_player->GetPosition(&position), S_OK);
    // An opened file waits at its start; it does not begin to play by itself.
    EXPECT_EQ(position, 0);
    ASSERT_EQ(m_player->Play(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Count(CM_EVENT_COMPLETE) == 1; }));
    ASSERT_GE(g_events.size(), 2u);
    // The window was registered before Open, so a report of the paused state would stand first in
    // the list.
    EXPECT_EQ(g_events.front().id, static_cast<DWORD>(CM_EVENT_STATE_CHANGED));
    EXPECT_EQ(g_events.front().value, static_cast<DWORD>(CM_STATE_PLAYING)) << "a paused file is no news";
    EXPECT_EQ(Count(CM_EVENT_ERROR), 0);
    // Back to the start while playing: it plays to its end once more, as a looping tone does.
    ASSERT_EQ(m_player->SetPosition(0), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Count(CM_EVENT_COMPLETE) == 2; }));
    ASSERT_EQ(m_player->Pause(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Count(CM_EVENT_STATE_CHANGED, CM_STATE_NOT_PLAYING) == 1; }));
    // Each event hands the window a record that has to go back through ReleaseEvent; a count above
    // 0 would mean one was kept.
    EXPECT_EQ(static_cast<velmora::MediaEngine*>(g_engine)->EventsOut(), 0u) << "every record came back";
}

TEST_F(MediaEngineTest, RefusesWhatItCannotPlay) {
    ASSERT_EQ(g_engine->CreatePlayer(&m_player), S_OK);
    LONG ms = 0;
    EXPECT_EQ(m_player->GetDuration(&ms), S_OK);
    // Asking for the duration with nothing open is no error: the call succeeds and gives
    // CM_NO_TIME.
    EXPECT_EQ(ms, CM_NO_TIME);
    // Failure codes are negative HRESULTs, so these checks accept whichever failure is returned.
    EXPECT_LT(m_player->Play(), 0) << "nothing open";
    EXPECT_LT(m_player->SetPosition(0), 0);
    EXPECT_LT(m_player->Open(u"\\ResidentFlash\\missing.wav"), 0);
    EXPECT_LT(m_player->Open(u"\\..\\..\\etc\\passwd"), 0) << "no path climbs out of the root";
    std::ofstream(m_root.Path() + "/noise.wav") << "not a wave file at all";
    EXPECT_LT(m_player->Open(u"\\noise.wav"), 0);
    // A failed Open must not leave something behind that Play could start.
    EXPECT_LT(m_player->Play(), 0);
    // Neither waits for a writer or lists a folder: refused at once.
    ASSERT_EQ(mkfifo((m_root.Path() + "/pipe.mp3").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until someone opens it for writing, so an engine
    // that just tried would hang here.
    EXPECT_LT(m_player->Open(u"\\pipe.mp3"), 0);
    ASSERT_EQ(mkdir((m_root.Path() + "/folder.mp3").c_str(), 0700), 0);
    EXPECT_LT(m_player->Open(u"\\folder.mp3"), 0);
    // This record lives on the test's stack and was not handed out by the engine, which has to
    // notice that instead of freeing it.
    MediaEventRecord stranger = {1, 0};
    EXPECT_EQ(g_engine->ReleaseEvent(&stranger), E_INVALIDARG) << "only its own records are freed";
}

// Sign changes of the left channel of 48 kHz stereo samples in [from, to) seconds.
int Crossings(const std::vector<int16_t>& stereo, double from, double to) {
    int n = 0;
    size_t first = static_cast<size_t>(from * 48000), last = static_cast<size_t>(to * 48000);
    // i counts stereo frames, so 2 * i is a left sample and 2 * i - 2 the left one before it. A
    // recording that ends before the range does just stops the count early.
    for (size_t i = first + 1; i < last && 2 * i < stereo.size(); ++i)
        n += (stereo[2 * i - 2] < 0) != (stereo[2 * i] < 0);
    return n;
}

TEST_F(MediaEngineTest, TheFileSinkHoldsWhatWasPlayedAtTheVolumeSet) {
    std::string out = m_root.Path() + "/out.wav";
    // Replaces the "null" of SetUp before OpenPlayer creates the player; TearDown unsets it again.
    setenv("VELMORA_AUDIO_SINK", out.c_str(), 1);
    std::vector<int16_t> tone = ToneSynth::Tone(kRate, 440, 250, 0.8);
    // One channel at 0x8000 and the other at 0x4000: the louder one, half of full scale, sets the
    // level for both.
    OpenPlayer(tone, 0x8000 | 0x4000u << 16);
    ASSERT_EQ(m_player->Play(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Count(CM_EVENT_COMPLETE) == 1; }));
    // Released before the file is read, and set to null so that TearDown does not release it
    // again.
    m_player->Release();
    m_player = nullptr;
    std::vector<int16_t> written = ReadWavSamples(out);
    // 250 ms at 16000 are 4000 samples; three times the rate and two channels make 24000.
    EXPECT_NEAR(static_cast<double>(written.size()), tone.size() * 3.0 * 2, 200) << "48 kHz stereo";
    EXPECT_NEAR(Peak(written), Peak(tone) / 2, Peak(tone) / 50) << "the louder channel at half";
}

TEST_F(MediaEngineTest, TheFileSinkKeepsEveryPlayerOfTheRunInOrder) {
    std::string out = m_root.Path() + "/run.wav";
    setenv("VELMORA_AUDIO_SINK", out.c_str(), 1);
    for (int hz : {500, 2000}) {
        // The events of the first player would otherwise satisfy the wait for the second one's
        // end.
        g_events.clear();
        OpenPlayer(ToneSynth::Tone(kRate, hz, 200, 0.5));
        ASSERT_EQ(m_player->Play(), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return Count(CM_EVENT_COMPLETE) == 1; }));
        m_player->Release();
        m_player = nullptr;
    }
    std::vector<int16_t> written = ReadWavSamples(out);
    // Two tones of 200 ms in one file make 0.4 s, 38400 samples. Had the second player started the
    // file anew, there would be half as many.
    EXPECT_NEAR(static_cast<double>(written.size()), 0.4 * 48000 * 2, 400)
        << "the second did not start it anew";
    // 2 sign changes a period: 100 ms of 500 Hz, then of 2000 Hz.
    EXPECT_NEAR(Crossings(written, 0.05, 0.15), 100, 4);
    // The second tone starts at 0.2 s. The measured stretch begins 50 ms into it, away from the
    // join, and 2000 Hz gives 2 * 2000 * 0.1 = 400 sign changes.
    EXPECT_NEAR(Crossings(written, 0.25, 0.35), 400, 4);
}

namespace {

// The overlay picture that lies at r, or null.
const velmora::OverlayCompositor::Picture*
PictureAt(const std::vector<velmora::OverlayCompositor::Picture>& all, const RECT& r,
          size_t* index = nullptr) {
    // The index tells the stacking order, lower pictures first. The result points into the vector
    // passed in: with a temporary snapshot it may be tested for null but not kept.
    for (size_t i = 0; i < all.size(); ++i) {
        const RECT& d = all[i].dst;
        if (d.left == r.left && d.top == r.top && d.right == r.right && d.bottom == r.bottom) {
            if (index)
                *index = i;
            return &all[i];
        }
    }
    return nullptr;
}

// Red is in bits 16 to 23, green in 8 to 15, blue in the low byte. The margins allow for JPEG and
// colour conversion, which do not keep pure red exact.
bool Reddish(uint32_t bgra) {
    return (bgra >> 16 & 0xFF) > 200 && (bgra >> 8 & 0xFF) < 60 && (bgra & 0xFF) < 60;
}

} // namespace

TEST_F(MediaEngineTest, VideoFillsItsWindowFittedBelowTheBarsAndTheRestIsTheColourKey) {
    ASSERT_TRUE(mediacorpus::GstWriter::Run("videotestsrc pattern=red num-buffers=20 ! "
                                            "video/x-raw,width=320,height=240,framerate=10/1 ! jpegenc ! "
                                            "avimux ! filesink location=" +
                                            m_root.Path() + "/red.avi"));
    // A bar shown before the video still lies above it.
    velmora::OffscreenSurface* bar = velmora::OffscreenSurface::Create(10, 10, true);
    auto& compositor = velmora::OverlayCompositor::Instance();
    compositor.Show(bar, RECT{0, 0, 10, 10}, RECT{0, 470, 10, 480});
    // 550 x 330 at (125, 10), the same place as the rectangle the picture is looked up by below.
    HWND video = CreateWindowEx(0, u"MEDIA_ENGINE_TEST", u"", WS_POPUP | WS_VISIBLE, 125, 10, 550, 330,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(g_engine->CreatePlayer(&m_player), S_OK);
    IMediaVideo* out = nullptr;
    ASSERT_EQ(m_player->QueryInterface(IID_IMediaVideo, reinterpret_cast<void**>(&out)), S_OK);
    EXPECT_EQ(out->SetVideoWindow(video), S_OK);
    EXPECT_EQ(out->Show(1), S_OK);
    ASSERT_EQ(m_player->Open(u"\\red.avi"), S_OK);
    const RECT window{125, 10, 675, 340};
    std::vector<velmora::OverlayCompositor::Picture> shown;
    // Play is not called in this test: the picture has to come from opening the file. Snapshots
    // are taken until the middle pixel is red, and the last one is kept in shown for the checks
    // that follow.
    ASSERT_TRUE(PumpUntil([&] {
        shown = compositor.Snapshot();
        const auto* p = PictureAt(shown, window);
        return p && Reddish(p->pixels[165 * 550 + 275]);
    })) << "the first frame shows once the file is open";
    size_t videoAt = 0, barAt = 0;
    const auto* picture = PictureAt(shown, window, &videoAt);
    ASSERT_TRUE(PictureAt(shown, RECT{0, 470, 10, 480}, &barAt));
    EXPECT_LT(videoAt, barAt) << "below the bars";
    // 4:3 in 550 x 330: 440 wide from x 55; the sides are the default key.
    EXPECT_EQ(picture->pixels[165 * 550 + 10], 0xFF080808u);
    // Columns 55 to 494 hold the picture, so 60 is just inside it, while 10 and 540 lie in the
    // bars at the sides.
    EXPECT_TRUE(Reddish(picture->pixels[165 * 550 + 60]));
    EXPECT_EQ(picture->pixels[165 * 550 + 540], 0xFF080808u);
    // 1920 x 1080 scaled to 800 wide is 450 high; the 30 rows left over are split into 15 above
    // and 15 below.
    EXPECT_EQ(velmora::MediaVideoOutput::Fit(1920, 1080, 800, 480).top, 15);
    // Moved and resized: the picture follows at the next repaint; hidden, it goes.
    MoveWindow(video, 0, 0, 800, 480, FALSE);
    // The move alone is not what the test relies on: Repaint makes the output take up the window's
    // new rectangle, and the picture at the old place must be gone.
    out->Repaint();
    EXPECT_TRUE(PictureAt(compositor.Snapshot(), RECT{0, 0, 800, 480}));
    EXPECT_FALSE(PictureAt(compositor.Snapshot(), window));
    out->Show(0);
    EXPECT_FALSE(PictureAt(compositor.Snapshot(), RECT{0, 0, 800, 480}));
    out->Release();
    // The compositor is shared by the whole process, so the bar must be hidden or it would show up
    // in later tests' snapshots.
    compositor.Hide(bar);
    bar->Release();
    // Released here and not in TearDown, so that the player is gone before its video window is
    // destroyed.
    m_player->Release();
    m_player = nullptr;
    DestroyWindow(video);
}

TEST_F(MediaEngineTest, SelectsAnAudioTrackOfTwo) {
    std::string path = m_root.Path() + "/two.mkv";
    // Two Vorbis tracks in one Matroska file, the second at 880 Hz, written by a GStreamer
    // pipeline.
    ASSERT_TRUE(mediacorpus::GstWriter::Run(
        "matroskamux name=m ! filesink location=" + path +
        " audiotestsrc num-buffers=10 ! audioconvert ! vorbisenc ! m. audiotestsrc num-buffers=10 freq=880 ! "
        "audioconvert ! vorbisenc ! m."));
    ASSERT_EQ(g_engine->CreatePlayer(&m_player), S_OK);
    IMediaStreamSelect* select = nullptr;
    ASSERT_EQ(m_player->QueryInterface(IID_IMediaStreamSelect, reinterpret_cast<void**>(&select)), S_OK);
    ASSERT_EQ(m_player->Open(u"\\two.mkv"), S_OK);
    // 9 is no valid track here, so GetSelected has to write its answer for the check to pass.
    DWORD count = 0, current = 9;
    EXPECT_EQ(select->GetStreamCount(MEDIA_SELECT_AUDIO, &count), S_OK);
    EXPECT_EQ(count, 2u);
    // A kind with no streams is a valid question with the answer 0. A kind that does not exist, as
    // 2 below, is an error.
    EXPECT_EQ(select->GetStreamCount(MEDIA_SELECT_SUBTITLE, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(select->SelectStream(MEDIA_SELECT_AUDIO, 1), S_OK);
    EXPECT_EQ(select->GetSelected(MEDIA_SELECT_AUDIO, &current), S_OK);
    EXPECT_EQ(current, 1u);
    // With two tracks the valid indexes are 0 and 1.
    EXPECT_LT(select->SelectStream(MEDIA_SELECT_AUDIO, 2), 0);
    EXPECT_LT(select->SelectStream(MEDIA_SELECT_SUBTITLE, 0), 0);
    EXPECT_LT(select->GetStreamCount(2, &count), 0);
    select->Release();
}

namespace {

// Runs a command line directly, without a socket. The output lines are returned; the refusal text,
// empty when the command was taken, goes to refusal if the caller wants it.
std::vector<std::string> Socket(const std::string& line, std::string* refusal = nullptr) {
    std::vector<std::string> lines;
    std::string why = velmora::ShellSocketCommands::Run(line, &lines);
    if (refusal)
        *refusal = why;
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines) {
        if (l.find(part) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST_F(MediaEngineTest, TheSimulatorSeesThePlayersAndTheirCallsAndPutsInFaults) {
    OpenPlayer(ToneSynth::Tone(kRate, 440, 300, 0.5), 0x8000);
    std::vector<std::string> status = Socket("media status");
    // The file appears as the caller spelled it, not as it is named on disk. The volume was set
    // before Open, so both calls are in the log.
    EXPECT_TRUE(
        Has(status, "file=\\TONE.WAV state=paused position=0 duration=300 volume=0x8000 window=0x0 shown=0"))
        << (status.empty() ? "" : status[0]);
    std::vector<std::string> log = Socket("media log");
    EXPECT_TRUE(Has(log, " SetVolume 0x8000 -> 0x0"));
    EXPECT_TRUE(Has(log, " Open \\TONE.WAV -> 0x0"));

    // The same file that opened before now fails, and opens again once the fault is cleared, so
    // the failure comes from the fault alone.
    ASSERT_TRUE(Socket("media fail open").empty());
    EXPECT_LT(m_player->Open(u"\\tone.wav"), 0);
    ASSERT_TRUE(Socket("media clear").empty());
    EXPECT_EQ(m_player->Open(u"\\tone.wav"), S_OK);

    // A stalled read of the media info holds its wait past the limit, as a hung decoder would, until the
    // fault is cleared; then the read goes on. The info still goes at once.
    Socket("media stall info");
    IMediaInfo* info = nullptr;
    ASSERT_EQ(g_engine->CreateMediaInfo(&info), S_OK);
    ASSERT_EQ(info->Open(u"\\tone.wav", 1), S_OK);
    // Atomic because the waiting thread sets it while this one reads it.
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        EXPECT_EQ(info->WaitReady(50, 0), S_OK);
        waited = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // six times the wait's limit
    EXPECT_FALSE(waited) << "a stalled read's wait ended at its limit";
    // The fault must be cleared before join, as the waiting thread does not return while the read
    // is stalled.
    Socket("media clear");
    waiter.join();
    info->Release();
    log = Socket("media log");
    EXPECT_TRUE(Has(log, "info WaitReady 50 \\tone.wav -> ready")) << log.back();
    // A second stalled read, this time released without waiting for it: Release must return while
    // the fault is still set, as it is cleared only afterwards.
    Socket("media stall info");
    ASSERT_EQ(g_engine->CreateMediaInfo(&info), S_OK);
    ASSERT_EQ(info->Open(u"\\tone.wav", 1), S_OK);
    info->Release();
    Socket("media clear");

    Socket("media fail create");
    // The fault hits the creation of an engine; the one in g_engine already exists and is not
    // touched by this call.
    IMediaEngine* none = nullptr;
    EXPECT_LT(CSRCreateMedia(&none), 0);
    Socket("media clear");

    std::string why;
    Socket("media stall nothing", &why);
    // An unknown fault name is refused with the usage text rather than ignored.
    EXPECT_NE(why.find("usage: media"), std::string::npos);
    EXPECT_TRUE(velmora::ShellSocketCommands::Takes("media status"));
}
