// The sound player on the program-clocked null output: a WAV plays for its length and is recorded,
// a file it cannot play is refused, and a new sound or a stop ends the one playing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "KernelTestSupport.h"
#include "ToneSynth.h"
#include "velmora/WaveDevices.h"
#include "WavFile.h"
#include "windows.h"

using velmora::Clock;
using velmora::WaveDevices;
using velmora::test::Eventually;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Time stands still unless a test advances the clock, so lengths can be checked to the
// millisecond. What the player did is read from its log under the temporary root.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000);
        // The clocked output whether or not this machine has a sound card.
        WaveDevices::SetSetting(true, WaveDevices::kSoundPlayerDevice, "null");
        std::filesystem::create_directories(root.Path() + "/ResidentFlash/Media");
    }
    void TearDown() override {
        // The sound is stopped first, while the clock is still manual and the output setting still
        // holds, so none plays on into the next test. The root, a member of the fixture, outlives
        // this function, so the log can still be written.
        sndPlaySound(nullptr, 0);
        WaveDevices::SetSetting(true, WaveDevices::kSoundPlayerDevice, "");
        Clock::UseReal();
    }
    // A 16 kHz mono tone of ms under \ResidentFlash\Media\NAME.
    std::vector<int16_t> WriteTone(const std::string& name, int ms) {
        auto samples = ToneSynth::Tone(16000, 440, ms, 0.5);
        WriteBytes(name, WavFile::Bytes(samples, 16000));
        return samples;
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(root.Path() + "/ResidentFlash/Media/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Record() { return ReadFile(root.Path() + "/.velmora/sounds.log"); }
    // Polls, since a line may appear a little after the clock has moved. The newline in the search
    // keeps a longer line from matching.
    bool Recorded(const std::string& line) {
        return Eventually([&] { return Record().find(line + "\n") != std::string::npos; });
    }

    velmora::test::TempRoot root;
};

} // namespace

TEST_F(SoundPlayerTest, APromptPlaysForItsLengthOnTheClockAndIsRecorded) {
    WriteTone("a.wav", 500);
    ASSERT_TRUE(sndPlaySound(u"\\ResidentFlash\\Media\\a.wav", SND_ASYNC));
    // The numbers are sample rate, channels, bits per sample and length in ms. The log is read
    // without waiting, so the line must be there once sndPlaySound returns.
    EXPECT_EQ(Record(), "play \\ResidentFlash\\Media\\a.wav 16000 1 16 500\n");
    Clock::Advance(499);
    // Checking that something is absent means little while the output may still be working on the
    // 499 ms, so the test waits for it to settle first. The last millisecond then completes the
    // 500.
    ASSERT_TRUE(Eventually([] { return WaveDevices::Settled(); }));
    EXPECT_EQ(Record().find("end"), std::string::npos) << "ended before its length";
    Clock::Advance(1);
    EXPECT_TRUE(Recorded("end \\ResidentFlash\\Media\\a.wav"));
}

TEST_F(SoundPlayerTest, TheSamplesReachTheOutput) {
    WaveDevices::SetSetting(true, WaveDevices::kSoundPlayerDevice, "file");
    const auto samples = WriteTone("a.wav", 300);
    // The spelling differs from the file's in case: the lookup must ignore that, while the log
    // keeps the path as it was given.
    ASSERT_TRUE(sndPlaySound(u"\\residentflash\\media\\A.WAV", SND_ASYNC));
    Clock::Advance(300);
    ASSERT_TRUE(Recorded("end \\residentflash\\media\\A.WAV"));
    const std::string played = ReadFile(root.Path() + "/Temp/Wave/out0.pcm");
    // The output must hold the bare samples, two bytes each, with no WAV header and no padding.
    EXPECT_EQ(played, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

TEST_F(SoundPlayerTest, AFileItCannotPlayIsRefusedAndRecorded) {
    auto wav = WavFile::Bytes(ToneSynth::Tone(16000, 440, 100, 0.5), 16000);
    auto notPcm = wav;
    // Byte 20 follows the 12-byte RIFF header and the 8-byte header of the format chunk.
    notPcm[20] = 3; // the format tag: float
    auto cut = wav;
    // The sizes in the header were written before the cut, so the file declares more than it
    // holds: 100 ms of two-byte samples at 16000 a second is 3200 bytes.
    cut.resize(100);
    WriteBytes("text.wav", {'h', 'e', 'l', 'l', 'o'});
    WriteBytes("float.wav", notPcm);
    WriteBytes("cut.wav", cut);
    const struct {
        const char16_t* path;
        const char* line;
    } cases[] = {
        {u"\\ResidentFlash\\Media\\none.wav", "refused \\ResidentFlash\\Media\\none.wav: no such file"},
        {u"\\ResidentFlash\\Media\\text.wav",
         "refused \\ResidentFlash\\Media\\text.wav: not a RIFF WAVE file"},
        {u"\\ResidentFlash\\Media\\float.wav", "refused \\ResidentFlash\\Media\\float.wav: not PCM"},
        {u"\\ResidentFlash\\Media\\cut.wav", "refused \\ResidentFlash\\Media\\cut.wav: cut short"},
        {u"\\ResidentFlash\\Media", "refused \\ResidentFlash\\Media: not a file"},
        {u"\\..\\..\\etc\\passwd", "refused \\..\\..\\etc\\passwd: no such file"},
    };
    // The reason is part of each line, so a refusal for another cause fails too. The path with
    // dots must not lead out of the root, even where the host has such a file.
    for (const auto& c : cases) {
        EXPECT_FALSE(sndPlaySound(c.path, SND_ASYNC)) << c.line;
        EXPECT_TRUE(Recorded(c.line));
    }
    EXPECT_EQ(Record().find("play"), std::string::npos);
}

TEST_F(SoundPlayerTest, ANewSoundOrAStopEndsTheOnePlaying) {
    WriteTone("a.wav", 1000);
    WriteTone("b.wav", 1000);
    ASSERT_TRUE(sndPlaySound(u"\\ResidentFlash\\Media\\a.wav", SND_ASYNC));
    // SND_NOSTOP refuses the new sound and leaves the first one playing, so the next call still
    // has something to stop.
    EXPECT_FALSE(sndPlaySound(u"\\ResidentFlash\\Media\\b.wav", SND_ASYNC | SND_NOSTOP));
    ASSERT_TRUE(sndPlaySound(u"\\ResidentFlash\\Media\\b.wav", SND_ASYNC));
    ASSERT_TRUE(sndPlaySound(nullptr, 0));
    // The exact text fixes the order: the old sound's stop comes before the new one's play. The
    // clock does not move here, so no end line can appear.
    EXPECT_EQ(Record(), "play \\ResidentFlash\\Media\\a.wav 16000 1 16 1000\n"
                        "refused \\ResidentFlash\\Media\\b.wav: another sound is playing\n"
                        "stop \\ResidentFlash\\Media\\a.wav\n"
                        "play \\ResidentFlash\\Media\\b.wav 16000 1 16 1000\n"
                        "stop \\ResidentFlash\\Media\\b.wav\n");
}

TEST_F(SoundPlayerTest, WithoutAsyncItReturnsOnceTheSoundHasEnded) {
    WriteTone("a.wav", 200);
    // Without SND_ASYNC the call blocks until the sound ends, and the sound ends only as the clock
    // advances. On this thread it would wait for good, so it runs on another while the test moves
    // the clock.
    auto played =
        std::async(std::launch::async, [] { return sndPlaySound(u"\\ResidentFlash\\Media\\a.wav", 0); });
    ASSERT_TRUE(velmora::test::AdvanceUntil(
        [&] { return played.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(played.get());
    EXPECT_NE(Record().find("end \\ResidentFlash\\Media\\a.wav\n"), std::string::npos);
}
