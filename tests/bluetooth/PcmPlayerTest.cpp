// The hands-free player between the car's devices 1 and the stack's devices 3: the microphone reaches
// the phone, the phone's speech the speaker, mute sends zeros, and a stop never waits for audio.
#include "bluetooth/PcmPlayer.h"
#include "bluetooth/AudioTestSupport.h"

namespace {

using audio_test::AudioTest;
using audio_test::Samples;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;

constexpr size_t kBuffer = 320; // 20 ms of 8 kHz mono

class PcmPlayerTest : public AudioTest {
protected:
    PcmPlayer player{3, 3, 1, 1};
};

TEST_F(PcmPlayerTest, TheMicrophoneReachesThePhoneAndThePhonesSpeechTheSpeakerMuteSendsZeros) {
    player.start();
    ASSERT_TRUE(AdvanceUntil([&] { return toPhone.Bytes().size() >= 20 * kBuffer; }));
    ASSERT_TRUE(AdvanceUntil([&] { return Speaker().size() >= 20 * kBuffer; }));
    // Four silent buffers prime each output, then the relay: frame by frame, nothing lost or repeated.
    std::vector<int16_t> up = Samples(toPhone.Bytes());
    for (size_t i = 0; i < up.size(); ++i)
        ASSERT_EQ(i < 4 * 160 ? 0 : static_cast<int16_t>(1 + i - 4 * 160), up[i]) << i;
    std::vector<int16_t> down = Samples(Speaker());
    for (size_t i = 0; i < down.size(); ++i)
        ASSERT_EQ(i < 4 * 160 ? 0 : 0x1234, down[i]) << i;

    player.SetMicMute(TRUE);
    const size_t muted = toPhone.Bytes().size() + 8 * kBuffer; // buffers under way may still carry speech
    const size_t spoken = Speaker().size();
    ASSERT_TRUE(AdvanceUntil([&] { return toPhone.Bytes().size() >= muted + 8 * kBuffer; }));
    up = Samples(toPhone.Bytes());
    EXPECT_TRUE(std::all_of(up.begin() + muted / 2, up.end(), [](int16_t s) { return s == 0; }));
    down = Samples(Speaker());
    EXPECT_GT(down.size(), spoken / 2 + 8 * 160);
    EXPECT_TRUE(std::all_of(down.begin() + spoken / 2, down.end(), [](int16_t s) { return s == 0x1234; }));
    ASSERT_TRUE(Returns([&] { player.stop(); }));
    EXPECT_FALSE(player.IsMicMuted());
}

TEST_F(PcmPlayerTest, StopWakesTheRelayWaitingForTheMicrophone) {
    player.start();
    ASSERT_TRUE(Eventually([&] { return Logged("add try catch"); }));
    ASSERT_TRUE(Returns([&] { player.stop(); })); // the clock stands: no audio ever arrives
    player.stop();                                // twice is harmless
}

TEST_F(PcmPlayerTest, AMicrophoneThatDoesNotOpenIsNeverWaitedOn) {
    velmora::WaveDevices::SetSetting(false, 1, "nonsense");
    player.start();
    ASSERT_TRUE(Eventually([&] { return Logged("@@<playbackproc>, quit...."); }));
    EXPECT_TRUE(Logged("waveInOpen() FAILED, 2\r\n"));
    ASSERT_TRUE(Returns([&] { player.stop(); }));
}

} // namespace
