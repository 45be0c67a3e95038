// The play side end to end through the client, against the simulated iPod plugged in by USB: play,
// pause, next and fast-forward with their reports, texts, artwork and lyrics, a new track's rate
// reopening wave output 0, and the iPod's numbered pattern reaching the output in order, silence first,
// with stretched frames while the iPod's clock runs slow.
#include "IapIpodFixture.h"

#include <cstring>
#include <mutex>
#include <string>

#include "projection/iap/CIapClient.h"
#include "projection/iap/CiPodAudioBridge.h"
#include "sim/ipod/IpodUsbPeer.h"
#include "velmora/WaveDevices.h"

namespace {

// Listens to both the connection and the player and writes each report down as a line. The lock is
// needed because reports may come from other threads while the test is searching.
struct Events : IIapConnectionListener, IIapPlayerListener {
    std::mutex lock;
    std::vector<std::string> seen;
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        seen.push_back(e);
    }
    // Searches everything seen since the start, so it shows that a report came but not when or in
    // what order.
    bool Has(const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        return std::find(seen.begin(), seen.end(), e) != seen.end();
    }
    void onNotifyConnectionState(int s) override { Add("auth " + std::to_string(s)); }
    void onNotifyPlayStatus(uint32_t v) override { Add("status " + std::to_string(v)); }
    void onNotifyTrackIndex(uint32_t v) override { Add("index " + std::to_string(v)); }
    void onNotifyTrackLength(uint32_t v) override { Add("length " + std::to_string(v)); }
    void onNotifyTrackTitle(const char* t) override { Add(std::string("title ") + t); }
    void onNotifyTrackArtist(const char* t) override { Add(std::string("artist ") + t); }
    void onNotifyArtwork(const void* r) override {
        const auto* b = static_cast<const BYTE*>(r);
        // Width and height follow the format byte, least significant byte first: 0x40, 0x00 is 64.
        Add("artwork " + std::to_string(b[1] | b[2] << 8) + "x" + std::to_string(b[3] | b[4] << 8));
    }
    void onNotifyTrackLyric(const void* r) override {
        const auto* b = static_cast<const BYTE*>(r);
        // The record opens with the length in two bytes, low byte first: 0x60, 0x02 is 608.
        Add("lyrics " + std::to_string(b[0] | b[1] << 8));
    }
    void onNotifyShuffle(uint32_t v) override { Add("shuffle " + std::to_string(v)); }
};

// Outlives the single sinks, so rates and samples run on across a reopening: one rate for each
// opening, and the left samples of all of them in one row.
struct Output {
    std::mutex lock;
    std::vector<DWORD> rates;
    std::vector<uint16_t> left;
};

class OutputSink : public velmora::WaveSink {
public:
    explicit OutputSink(Output* o) : m_out(o) {}
    void Play(const BYTE* data, size_t size) override {
        std::lock_guard<std::mutex> g(m_out->lock);
        // Steps by one stereo frame of two 16-bit samples and keeps the left one. A tail of less
        // than four bytes is left out. Copying with memcpy asks for no alignment of the data.
        for (size_t i = 0; i + 4 <= size; i += 4) {
            uint16_t s;
            std::memcpy(&s, data + i, 2);
            m_out->left.push_back(s);
        }
    }

private:
    Output* m_out;
};

class IapPlayEndToEndTest : public IapIpodFixture {
protected:
    void SetUp() override {
        IapIpodFixture::SetUp();
        // The process's bridge may still run for an iPod of an earlier test.
        CiPodAudioBridge::Get()->Stop();
        // Runs at each opening of output 0, so the list of rates is also the count of openings.
        velmora::WaveDevices::RegisterOutput(0, [this](const WAVEFORMATEX& f) {
            std::lock_guard<std::mutex> g(m_output.lock);
            m_output.rates.push_back(f.nSamplesPerSec);
            return std::make_unique<OutputSink>(&m_output);
        });
        m_client.Connect(false, &m_events, nullptr, &m_events);
    }
    // Stops from the source to the sink: client, iPod, receive thread, bridge, and the devices
    // last. The sinks write into m_output, so nothing may still be playing when the fixture goes.
    void TearDown() override {
        m_client.Close();
        m_peer.Pull();
        ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
        CiPodAudioBridge::Get()->Stop();
        velmora::WaveDevices::Unregister(false, m_input);
        velmora::WaveDevices::Unregister(true, 0);
        IapIpodFixture::TearDown();
    }
    bool Until(const std::function<bool()>& done) { return PumpUntil(done); }
    // Returns a copy made under the lock, so that the test can walk through it while the output
    // goes on playing; the same holds for Left().
    std::vector<DWORD> Rates() {
        std::lock_guard<std::mutex> g(m_output.lock);
        return m_output.rates;
    }
    std::vector<uint16_t> Left() {
        std::lock_guard<std::mutex> g(m_output.lock);
        return m_output.left;
    }

    velmora::sim::IpodUsbPeer m_peer{VELMORA_IAP_CREDENTIALS};
    Events m_events;
    Output m_output;
    // Declared after the listeners it is given, and therefore destroyed before them.
    CIapClient m_client;
    UINT m_input = CiPodAudioBridge::Get()->GetSettings().inputDevice;
};

TEST_F(IapPlayEndToEndTest, PlaysReportsAndCarriesTheIpodsAudio) {
    // At 0.9 of its speed the iPod delivers less than the output uses up, which forces the
    // repeated frames looked for below.
    m_peer.Ipod().SetClock(0.9);
    ASSERT_TRUE(m_peer.Plug(*m_lng));
    // The bridge of this process reads its input once; the iPod's audio goes there.
    velmora::sim::IpodUsbAudio::Register([this] { return m_peer.Audio(); }, m_input);
    ASSERT_TRUE(m_client.Start());
    m_client.StartIDPS();
    // The player is used only after the connection has reported state 1.
    ASSERT_TRUE(Until([&] { return m_events.Has("auth 1"); })) << m_peer.Ipod().State();
    m_client.PlayerStart();
    m_client.PlaySelection(0, 1);
    // The first opening is at 44100, and the selected track then reopens the output at 48000.
    ASSERT_TRUE(Until([&] { return Rates().size() >= 2; }));
    EXPECT_EQ(Rates(), (std::vector<DWORD>{44100, 48000}));
    m_client.RequestTitle(1);
    m_client.RequestArtist(1);
    m_client.RequestArtwork(1);
    m_client.RequestLyrics(4);
    m_client.GetPlayStatus();
    for (const char* e :
         {"status 1", "title 夜の高速", "artist 星野", "artwork 64x64", "lyrics 608", "length 241"})
        EXPECT_TRUE(Until([&] { return m_events.Has(e); })) << e;

    // Silence first, then the pattern in order, with repeated frames as the output drains.
    ASSERT_TRUE(Until([&] {
        // Looks for two equal samples in a row that aren't silence. The pattern itself never
        // repeats a value, so such a pair is a stretched frame.
        const auto l = Left();
        for (size_t i = 1; i < l.size(); ++i)
            if (l[i] != 0 && l[i] == l[i - 1])
                return true;
        return false;
    }));
    const auto left = Left();
    size_t silent = 0;
    while (silent < left.size() && left[silent] == 0)
        ++silent;
    // At least 20480 frames of silence come before the first sample of the pattern.
    EXPECT_GE(silent, 10u * 2048);
    // Each sample equals the one before it or is one higher. After 65535 the pattern goes on with
    // 1, which leaves 0 to silence alone; a lost or swapped block would break the chain.
    for (size_t i = silent + 1; i < left.size(); ++i)
        ASSERT_TRUE(left[i] == left[i - 1] || left[i] == (left[i - 1] == 65535 ? 1 : left[i - 1] + 1)) << i;

    m_client.Pause();
    m_client.StartFastForward();
    m_client.EndFastForwardRewind();
    m_client.NextTrack();
    m_client.SetShuffle(1);
    for (const char* e : {"status 2", "status 3", "index 2", "shuffle 1"})
        EXPECT_TRUE(Until([&] { return m_events.Has(e); })) << e;
    // The next track brings the third opening, at 32000, and the iPod's own state has to name the
    // same rate.
    ASSERT_TRUE(Until([&] { return Rates().size() >= 3; }));
    EXPECT_EQ(Rates().back(), 32000u);
    EXPECT_NE(m_peer.Ipod().State().find("rate 32000"), std::string::npos) << m_peer.Ipod().State();
}

} // namespace
