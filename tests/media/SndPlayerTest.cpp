// The sound player on the real media engine (null sink): a tone played once stops at its end, a looping
// one starts again without a pause until stopped, and a player without an engine stays silent. Each
// player goes while it may still be sounding, as at teardown.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "media/SndPlayer.h"
#include "ToneSynth.h"
#include "WavFile.h"

namespace {

constexpr int kRate = 16000;
constexpr const WCHAR* kTonePath = u"\\ResidentFlash\\Tone.wav";

size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class SndPlayerTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        setenv("VELMORA_AUDIO_SINK", "null", 1);
        std::filesystem::create_directories(m_root / "ResidentFlash");
        ASSERT_TRUE(WavFile::Write((m_root / "ResidentFlash" / "Tone.wav").string(),
                                   ToneSynth::Tone(kRate, 660, 200, 0.5), kRate));
        ASSERT_EQ(CSRCreateMedia(&m_engine), S_OK);
    }
    void TearDown() override {
        m_player.reset();
        m_engine->Release();
        unsetenv("VELMORA_AUDIO_SINK");
        ShellTestRoot::TearDown();
    }
    size_t Completions() {
        return Occurrences(Log(), "MSG:[CSndPlayer::OnPlayerMsg]: ----CM_EVENT_COMPLETE----");
    }

    IMediaEngine* m_engine = nullptr;
    std::unique_ptr<CSndPlayer> m_player;
};

} // namespace

TEST_F(SndPlayerTest, PlaysOnceToTheEndThenStops) {
    m_player = std::make_unique<CSndPlayer>(nullptr, m_engine, kTonePath, FALSE, 1, 0xFFFFFFFF);
    ASSERT_NE(m_player->GetWindow(), nullptr);
    m_player->Play();
    EXPECT_TRUE(m_player->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; })) << Log();
    EXPECT_FALSE(m_player->IsPlaying()) << "the end of a tone played once stops it";
    EXPECT_TRUE(Logged("MSG:[CSndPlayer::playThreadPro]: ++\r\n"));
    EXPECT_TRUE(Logged("MSG:[CSndPlayer::playThreadPro]: --\r\n"));
    EXPECT_TRUE(Logged("MSG:[CSndPlayer::OnPlayerMsg]: ----CM_EVENT_STATE_CHANGED:4----\r\n"));
    // Played again, the same player starts from the start. The null sink decodes faster than any device,
    // so the rewind after the first end may reach the end once more before its pause lands: at least
    // one more end, not exactly one.
    m_player->Play();
    ASSERT_TRUE(PumpUntil([&] { return Completions() >= 2; })) << Log();
    EXPECT_EQ(Occurrences(Log(), "playThreadPro]: ++"), 2u);
}

TEST_F(SndPlayerTest, LoopsUntilStoppedAndGoesWhileSounding) {
    m_player = std::make_unique<CSndPlayer>(nullptr, m_engine, kTonePath, TRUE, 1, 0xFFFFFFFF);
    m_player->Play();
    m_player->Play(); // ignored while playing
    ASSERT_TRUE(PumpUntil([&] { return Completions() >= 3; })) << Log();
    EXPECT_TRUE(m_player->IsPlaying()) << "each end rewinds, playback goes on";
    EXPECT_EQ(Occurrences(Log(), "playThreadPro]: ++"), 1u);
    EXPECT_FALSE(Logged("STATE_CHANGED:3")) << "no pause between the rounds";
    m_player->Stop();
    EXPECT_FALSE(m_player->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return Logged("----CM_EVENT_STATE_CHANGED:3----"); })) << Log();
    // Ringing again, then torn down mid-tone.
    m_player->Play();
    ASSERT_TRUE(PumpUntil([&] { return Occurrences(Log(), "STATE_CHANGED:4") >= 2; })) << Log();
    m_player.reset();
}

TEST_F(SndPlayerTest, TheBuiltRingTonePlaysToItsEnd) {
    std::filesystem::create_directories(m_root / "ResidentFlash" / "VelmoraUI" / "Ring");
    std::filesystem::copy_file(VELMORA_RING_TONE,
                               m_root / "ResidentFlash" / "VelmoraUI" / "Ring" / "Ring.wav");
    m_player = std::make_unique<CSndPlayer>(nullptr, m_engine, u"\\ResidentFlash\\VelmoraUI\\Ring\\Ring.wav",
                                            FALSE, 1, 0xFFFFFFFF);
    m_player->Play();
    ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; })) << Log();
    EXPECT_FALSE(Logged("media engine:")) << "no decoding or output error";
}

TEST_F(SndPlayerTest, WithoutAnEngineNothingSounds) {
    m_player = std::make_unique<CSndPlayer>(nullptr, nullptr, kTonePath, TRUE, 1, 0xFFFFFFFF);
    m_player->Play();
    ASSERT_TRUE(PumpUntil([&] { return Logged("playThreadPro]: ++"); }));
    EXPECT_TRUE(m_player->IsPlaying());
    m_player->Stop();
    EXPECT_FALSE(m_player->IsPlaying());
    m_player.reset();
    EXPECT_FALSE(Logged("playThreadPro]: --")) << "the thread ended at its first step";
}

TEST_F(SndPlayerTest, AMissingFileEndsThePlayThread) {
    m_player =
        std::make_unique<CSndPlayer>(nullptr, m_engine, u"\\ResidentFlash\\None.wav", TRUE, 1, 0xFFFFFFFF);
    m_player->Play();
    m_player.reset(); // waits for the play thread
    EXPECT_TRUE(Logged("playThreadPro]: ++"));
    EXPECT_FALSE(Logged("playThreadPro]: --"));
    EXPECT_FALSE(Logged("CM_EVENT_COMPLETE"));
}
