// The A2DP player on the clocked wave output: pre-buffering, blocks in order with the reserve held
// back, the rate control, chunks of any size, and stops that return on a stalled or missing device.
#include "bluetooth/AudioPlayer.h"
#include "bluetooth/AudioTestSupport.h"
#include "sim/phone/PhoneAudioSource.h"

namespace {

using audio_test::AudioTest;
using audio_test::Samples;
using velmora::Clock;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;

constexpr int kBlock = 8192;

// The test pattern of 44.1 kHz stereo as a byte stream.
std::vector<BYTE> Pattern(size_t bytes) {
    std::vector<BYTE> out(bytes);
    uint64_t frame = 0;
    velmora::WavePattern::Fill(out.data(), bytes, 2, &frame);
    return out;
}

class AudioPlayerTest : public AudioTest {
protected:
    AudioPlayer player{3, 1};
    void WriteBlocks(int n) {
        std::vector<BYTE> block(kBlock, 0x11);
        for (int i = 0; i < n; ++i)
            player.write(block.data(), kBlock);
    }
};

TEST_F(AudioPlayerTest, PlaybackWaitsUntilSixteenBlocksAreQueued) {
    player.start();
    WriteBlocks(16); // the 16th block is still filling
    EXPECT_EQ(15, player.Queued());
    EXPECT_FALSE(Logged("fill silence"));
    WriteBlocks(1);
    ASSERT_TRUE(
        Eventually([&] { return Logged("@@<playbackproc>, type=3, fill silence, buff_size=8192, cnt=16"); }));
    ASSERT_TRUE(Returns([&] { player.stop(); }));
}

TEST_F(AudioPlayerTest, ThePatternLeavesTheDeviceInOrderWithSilenceOnlyWhereTheQueueRanDry) {
    player.start();
    // Chunks of every size, some longer than a block and the room left in the one being filled.
    const std::vector<BYTE> stream = Pattern(40 * kBlock + 100);
    const size_t sizes[] = {3, 1000, kBlock, 20000, 17, 4096, 9000, 2 * kBlock + 5};
    for (size_t at = 0, i = 0; at < stream.size(); ++i) {
        const size_t n = std::min(sizes[i % std::size(sizes)], stream.size() - at);
        player.write(stream.data() + at, static_cast<int>(n));
        at += n;
    }
    ASSERT_EQ(40, player.Queued());
    // 16 silent buffers prime the device, then 39 blocks play; the 40th is the reserve.
    const size_t want = (16 + 39 + 2) * kBlock;
    ASSERT_TRUE(AdvanceUntil([&] { return Speaker().size() >= want; }, 50));
    const std::vector<BYTE> played = Speaker();
    const std::vector<BYTE> zeros(kBlock * 16, 0);
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), played.begin()));
    EXPECT_TRUE(std::equal(stream.begin(), stream.begin() + 39 * kBlock, played.begin() + 16 * kBlock));
    EXPECT_TRUE(std::all_of(played.begin() + 55 * kBlock, played.end(), [](BYTE b) { return b == 0; }));
    EXPECT_GE(player.NoDataCount(), 2);
    EXPECT_EQ(1, player.Queued());
    ASSERT_TRUE(Returns([&] { player.stop(); }));
}

TEST_F(AudioPlayerTest, TheFirstAdjustmentSetsTheRateFromTheQueueError) {
    player.start();
    WriteBlocks(21); // 20 queued: e = 4, integral 4
    ASSERT_TRUE(AdvanceUntil([&] { return Record().find("rate ") != std::string::npos; }));
    // The line follows the rate's setting.
    EXPECT_TRUE(Eventually([&] { return Logged("@@revCnt=20, noDataCnt=0, rate=1.006000"); }));
    EXPECT_NE(std::string::npos, Record().find("rate 1.005997\n")); // 16.16 of 1.006
    ASSERT_TRUE(Returns([&] { player.stop(); }));

    const struct {
        int error, integral;
        double rate;
    } cases[] = {{4, 4, 1.006}, {0, 0, 1.0}, {-3, -10, 0.992}, {200, 0, 1.1}, {-50, -200, 0.9}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.rate, AudioPlayer::Rate(c.error, c.integral)) << c.error << " " << c.integral;
}

TEST_F(AudioPlayerTest, StopReturnsAtOnceOnAStalledDevice) {
    player.start();
    WriteBlocks(3);
    ASSERT_TRUE(Returns([&] { player.stop(); })); // while pre-buffering
    player.start();
    WriteBlocks(20);
    // Primed, the thread waits for a buffer the clock never returns.
    ASSERT_TRUE(Eventually([&] { return Logged("fill silence"); }));
    ASSERT_TRUE(Returns([&] { player.stop(); }));
    WriteBlocks(2); // stopped: ignored
    EXPECT_EQ(0, player.Queued());
}

TEST_F(AudioPlayerTest, ADeviceThatDoesNotOpenTakesNoDataAndStopsAtOnce) {
    velmora::WaveDevices::SetSetting(true, 1, "nonsense");
    player.start();
    EXPECT_FALSE(player.IsInitialised());
    WriteBlocks(20);
    EXPECT_EQ(0, player.Queued());
    ASSERT_TRUE(Returns([&] { player.stop(); }));
}

TEST_F(AudioPlayerTest, AStopWhileTheStackWritesFreesNothingTheWriteStillFills) {
    std::atomic<bool> writing{true};
    std::thread stack([&] {
        std::vector<BYTE> chunk(12000, 0x22);
        for (unsigned i = 0; writing; ++i)
            player.write(chunk.data(), static_cast<int>(1 + (i * 997u) % 12000));
    });
    for (int i = 0; i < 30; ++i) {
        player.start();
        player.stop();
    }
    writing = false;
    stack.join();
}

// A device that tells the test each change it is asked for, on the asking thread.
class WatchedSink : public velmora::WaveSink {
public:
    explicit WatchedSink(std::function<void(const std::string&)> onChange)
        : m_onChange(std::move(onChange)) {}
    void Play(const BYTE*, size_t) override {}
    void Note(const std::string& change) override { m_onChange(change); }

private:
    std::function<void(const std::string&)> m_onChange;
};

// The GUI thread switches the output while the stack's thread closes the device: the switch does not
// reach the device that is going (here it would wait for the device the close holds), and the next
// device opens with the switch's volume.
TEST_F(AudioPlayerTest, AnOutputSwitchDuringAStopLeavesTheClosingDeviceAlone) {
    AudioPlayer own{3, 2};
    std::mutex mutex;
    std::vector<std::string> changes;
    bool switched = false;
    velmora::WaveDevices::RegisterOutput(2, [&](const WAVEFORMATEX&) {
        return std::make_unique<WatchedSink>([&](const std::string& change) {
            if (change == "pause") // under the device's lock, in the close
                switched = Returns([&] { own.enableOutput(FALSE); });
            std::lock_guard<std::mutex> lock(mutex);
            changes.push_back(change);
        });
    });
    own.start();
    ASSERT_TRUE(own.IsInitialised());
    ASSERT_TRUE(Returns([&] { own.stop(); }));
    EXPECT_TRUE(switched);
    {
        std::lock_guard<std::mutex> lock(mutex);
        changes.clear();
    }
    own.start();
    own.enableOutput(TRUE);
    own.stop();
    velmora::WaveDevices::Unregister(true, 2);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], "volume 0x00000000");
    EXPECT_EQ(changes[1], "volume 0xFFFFFFFF");
}

} // namespace

namespace {

// The last rate the control set, from its debug line.
double LastRate(const std::string& lines) {
    const size_t at = lines.rfind("rate=");
    return at == std::string::npos ? 0 : std::stod(lines.substr(at + 5));
}

TEST_F(AudioPlayerTest, APhoneWhoseClockRunsFastRaisesTheRateAndASlowOneLowersIt) {
    for (double speed : {1.01, 0.99}) {
        velmora::sim::PhoneAudioSource phone({}, 44100 * 4, 2, speed,
                                             velmora::sim::PhoneAudioSource::MusicChunks(), Clock::NowMs());
        ClearLines();
        player.start();
        // Half a minute on the phone's clock against the device's. Each step waits for the player's thread
        // to hand the device every buffer it returned, as a thread that is never starved would.
        for (int step = 0; step < 3000; ++step) {
            for (const auto& chunk : phone.Due(Clock::NowMs()))
                player.write(chunk.data(), static_cast<int>(chunk.size()));
            Clock::Advance(10);
            ASSERT_TRUE(Eventually([&] {
                return Logged("fill silence")
                           ? velmora::WaveDevices::Settled() && player.DeviceBuffersFree() == 0
                           : player.Queued() < 16;
            }));
        }
        ASSERT_TRUE(Eventually([&] { return Lines().find("@@revCnt=") != std::string::npos; }));
        const double rate = LastRate(Lines());
        if (speed > 1)
            EXPECT_GT(rate, 1.0) << Lines().substr(Lines().rfind("@@revCnt="));
        else
            EXPECT_LT(rate, 1.0) << Lines().substr(Lines().rfind("@@revCnt="));
        ASSERT_TRUE(Returns([&] { player.stop(); }));
    }
}

} // namespace
