// The USB audio bridge over the platform's clocked wave devices on the manual clock: the settings and
// their defaults, the output rate, prefill and silence first, frames in order with stretched ones when
// the output runs ahead, Start twice, a failed Start closing what it opened, and SetSampleRate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "base/RegistryKey.h"
#include "platform/KernelTestSupport.h"
#include "projection/iap/CiPodAudioBridge.h"
#include "velmora/WaveDevices.h"

namespace {

using velmora::Clock;
using velmora::WaveDevices;
using velmora::test::Eventually;

constexpr UINT kInput = 7;

struct Played {
    std::mutex mutex;
    std::vector<BYTE> bytes;
    std::vector<DWORD> rates;
    std::atomic<int> liveInputs{0};
    std::atomic<uint64_t> recorded{0};        // frames the input recorded so far
    std::atomic<uint64_t> recordedAtFirst{0}; // ... when the output first played
};

class Sink : public velmora::WaveSink {
public:
    explicit Sink(Played* p) : m_played(p) {}
    void Play(const BYTE* data, size_t size) override {
        std::lock_guard<std::mutex> lock(m_played->mutex);
        if (m_played->bytes.empty())
            m_played->recordedAtFirst = m_played->recorded.load();
        m_played->bytes.insert(m_played->bytes.end(), data, data + size);
    }

private:
    Played* m_played;
};

// The numbered pattern, continuing across buffers.
class Source : public velmora::WaveSource {
public:
    explicit Source(Played* p) : m_played(p) { ++m_played->liveInputs; }
    ~Source() override { --m_played->liveInputs; }
    void Record(BYTE* data, size_t size) override {
        velmora::WavePattern::Fill(data, size, 2, &m_frame);
        m_played->recorded = m_frame;
    }

private:
    Played* m_played;
    uint64_t m_frame = 0;
};

// The next frame of the pattern is the same one (stretched) or the one after it.
bool InOrder(uint16_t before, uint16_t now) {
    return now == before || now == (before == 65535 ? 1 : before + 1);
}

class IapAudioBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000);
        WaveDevices::RegisterOutput(0, [this](const WAVEFORMATEX& f) {
            std::lock_guard<std::mutex> lock(m_played.mutex);
            m_played.rates.push_back(f.nSamplesPerSec);
            return std::make_unique<Sink>(&m_played);
        });
        WaveDevices::RegisterInput(
            kInput, [this](const WAVEFORMATEX&) { return std::make_unique<Source>(&m_played); });
    }
    void TearDown() override {
        m_bridge.reset();
        WaveDevices::Unregister(true, 0);
        WaveDevices::Unregister(false, kInput);
        Clock::UseReal();
    }
    void Make(DWORD rateReference = 48000) {
        m_bridge =
            std::make_unique<CiPodAudioBridge>(CiPodAudioBridge::Settings{kInput, 0, rateReference, 100});
    }
    // Moves the clock on in small steps until done() holds, each step once the outputs have returned
    // what was due and the pump has seen every completion so far.
    bool RunUntil(const std::function<bool()>& done) {
        for (int step = 0; step < 4000; ++step) {
            if (!Eventually([&] { return WaveDevices::Settled() && m_bridge->Quiet(); }))
                return false;
            if (done())
                return true;
            Clock::Advance(5);
        }
        return false;
    }
    size_t PlayedFrames() {
        std::lock_guard<std::mutex> lock(m_played.mutex);
        return m_played.bytes.size() / 4;
    }
    std::vector<uint16_t> Left() {
        std::lock_guard<std::mutex> lock(m_played.mutex);
        std::vector<uint16_t> left;
        for (size_t i = 0; i + 4 <= m_played.bytes.size(); i += 4) {
            uint16_t s;
            std::memcpy(&s, &m_played.bytes[i], 2);
            left.push_back(s);
        }
        return left;
    }
    std::vector<DWORD> Rates() {
        std::lock_guard<std::mutex> lock(m_played.mutex);
        return m_played.rates;
    }

    velmora::test::TempRoot m_root;
    Played m_played;
    std::unique_ptr<CiPodAudioBridge> m_bridge;
};

TEST_F(IapAudioBridgeTest, SettingsComeFromTheRegistryOrTheirDefaults) {
    const auto d = CiPodAudioBridge::ReadSettings();
    EXPECT_EQ(d.inputDevice, 1u);
    EXPECT_EQ(d.outputDevice, 0u);
    EXPECT_EQ(d.rateReference, 48000u);
    EXPECT_EQ(d.adjustment, 100u);
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Drivers\\USB\\ClientDrivers\\Audio_Class"));
    key.SetDWORD(u"WaveInDevID", 4);
    key.SetDWORD(u"SampleRate", 44100);
    const auto s = CiPodAudioBridge::ReadSettings();
    EXPECT_EQ(s.inputDevice, 4u);
    EXPECT_EQ(s.outputDevice, 0u);
    EXPECT_EQ(s.rateReference, 44100u);
}

TEST_F(IapAudioBridgeTest, OutputBuffersGrowByTheAdjustmentAndNeverShrinkBelowTheCapture) {
    const std::pair<DWORD, DWORD> cases[] = {
        {100, 8276},
        {0, 8192},
        {50, 8232},
        {10000, 16384},
        // Smaller than the captured bytes, or past twice them: the default.
        {0xFFFFFF9C, 8276},
        {0xFFFFD8F0, 8276},
        {10001, 8276},
        {0x7FFFFFFF, 8276},
    };
    for (const auto& [adjustment, bytes] : cases)
        EXPECT_EQ(CiPodAudioBridge::OutputBytes(adjustment), bytes) << adjustment;
}

TEST_F(IapAudioBridgeTest, StretchRepeatsFramesEvenlyInPlace) {
    std::vector<BYTE> data(40, 0);
    for (BYTE f = 0; f < 8; ++f)
        for (int b = 0; b < 4; ++b)
            data[f * 4 + b] = static_cast<BYTE>(f + 1);
    CiPodAudioBridge::Stretch(data.data(), 32, 40);
    std::vector<BYTE> frames;
    for (size_t i = 0; i < 40; i += 4)
        frames.push_back(data[i]);
    EXPECT_EQ(frames, (std::vector<BYTE>{1, 1, 2, 3, 4, 5, 5, 6, 7, 8}));
}

TEST_F(IapAudioBridgeTest, OutputOpensAtTheRateScaledBySampleRateAndAStartTwiceKeepsThePump) {
    Make(44100);
    ASSERT_TRUE(m_bridge->Start(44100));
    ASSERT_TRUE(m_bridge->Start(48000));
    EXPECT_EQ(m_bridge->Rate(), 44100u);
    EXPECT_EQ(Rates(), (std::vector<DWORD>{40516}));
    EXPECT_EQ(m_played.liveInputs, 1);
    m_bridge->Stop();
    EXPECT_EQ(m_played.liveInputs, 0);
}

TEST_F(IapAudioBridgeTest, PrefillsEightBuffersThenPlaysSilenceFirstAndThePatternInOrder) {
    Make();
    ASSERT_TRUE(m_bridge->Start(44100));
    ASSERT_TRUE(RunUntil([&] { return PlayedFrames() > 12 * 2048; }));
    // Output starts once eight buffers are captured.
    EXPECT_GE(m_played.recordedAtFirst, 8u * 2048);
    const auto left = Left();
    ASSERT_GT(left.size(), 12u * 2048);
    size_t silent = 0;
    while (silent < left.size() && left[silent] == 0)
        ++silent;
    // Each of the ten buffers' first capture is silence; the pattern goes on from the eleventh.
    EXPECT_GE(silent, 10u * 2048);
    EXPECT_LE(silent, 10u * 2069);
    EXPECT_EQ(left[silent], 1 + 10 * 2048);
    for (size_t i = silent + 1; i < left.size(); ++i)
        ASSERT_TRUE(InOrder(left[i - 1], left[i])) << i;
}

TEST_F(IapAudioBridgeTest, StretchesWhileTheOutputRunsAhead) {
    Make(57600); // the output takes a fifth more than the input gives
    ASSERT_TRUE(m_bridge->Start(44100));
    ASSERT_TRUE(RunUntil([&] {
        const auto left = Left();
        for (size_t i = 10 * 2048 + 1; i < left.size(); ++i)
            if (left[i] != 0 && left[i] == left[i - 1])
                return true;
        return false;
    }));
    const auto left = Left();
    size_t silent = 0, repeated = 0;
    while (silent < left.size() && left[silent] == 0)
        ++silent;
    ASSERT_LT(silent, left.size());
    for (size_t i = silent + 1; i < left.size(); ++i) {
        ASSERT_TRUE(InOrder(left[i - 1], left[i])) << i;
        repeated += left[i] == left[i - 1];
    }
    EXPECT_GT(repeated, 0u);
}

TEST_F(IapAudioBridgeTest, AFailedStartClosesWhatItOpenedSoALaterStartWorks) {
    Make();
    WaveDevices::Unregister(true, 0);
    WaveDevices::SetSetting(true, 0, "nonsense");
    EXPECT_FALSE(m_bridge->Start(44100));
    EXPECT_FALSE(m_bridge->Started());
    EXPECT_EQ(m_played.liveInputs, 0);
    WaveDevices::SetSetting(true, 0, "");
    WaveDevices::RegisterOutput(0, [this](const WAVEFORMATEX&) { return std::make_unique<Sink>(&m_played); });
    EXPECT_TRUE(m_bridge->Start(44100));
    EXPECT_EQ(m_played.liveInputs, 1);
}

TEST_F(IapAudioBridgeTest, SetSampleRateReopensAtANewRateAndAtTheSameRatePausesAndResumes) {
    Make();
    // Stopped, at its current rate: nothing runs, so nothing is waited for.
    m_bridge->SetSampleRate(48000);
    EXPECT_FALSE(m_bridge->Started());
    ASSERT_TRUE(m_bridge->Start(44100));
    ASSERT_TRUE(RunUntil([&] { return m_bridge->State() == CiPodAudioBridge::kRunning; }));
    m_bridge->SetSampleRate(44100);
    EXPECT_NE(m_bridge->State(), CiPodAudioBridge::kRunning);
    ASSERT_TRUE(Eventually([&] { return m_bridge->State() == CiPodAudioBridge::kPrefilling; }));
    m_bridge->SetSampleRate(32000);
    EXPECT_EQ(Rates(), (std::vector<DWORD>{44100, 32000}));
    EXPECT_EQ(m_played.liveInputs, 1);
}

} // namespace
