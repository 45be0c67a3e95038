// The players' wave devices over the clocked platform devices: buffers circulate between caller and
// driver, PreStop wakes a blocked caller, and a device short of a prepared buffer does not open.
#include "bluetooth/AudioTestSupport.h"
#include "bluetooth/CWaveIn.h"
#include "bluetooth/CWaveOut.h"
#include "bluetooth/PlayerFormat.h"

namespace {

using audio_test::AudioTest;
using velmora::Clock;
using velmora::test::Eventually;

const WAVEFORMATEX kSpeech = PlayerFormat(8000, 16, 1); // 320 bytes are 20 ms

class CWaveDeviceTest : public AudioTest {};

TEST_F(CWaveDeviceTest, AnOutputHandsOutItsBuffersThenWaitsForTheDriverToReturnOne) {
    CWaveOut out(1, 320, 4, 0x43415201);
    ASSERT_TRUE(out.Open(&kSpeech));
    WAVEHDR* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        WAVEHDR* h = out.GetBuffer(INFINITE);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(0x43415201u, h->dwUser);
        first = first ? first : h;
        ASSERT_TRUE(out.Write(h));
    }
    std::atomic<WAVEHDR*> fifth{nullptr};
    std::thread waiter([&] { fifth = out.GetBuffer(INFINITE); });
    Clock::Advance(20); // the first buffer has played
    ASSERT_TRUE(Eventually([&] { return fifth.load() != nullptr; }));
    waiter.join();
    EXPECT_EQ(first, fifth.load());
    EXPECT_TRUE(out.Close());
}

TEST_F(CWaveDeviceTest, PreStopWakesABlockedCallerAndLaterCompletionsStayWithTheDevice) {
    CWaveOut out(1, 320, 2, 0);
    ASSERT_TRUE(out.Open(&kSpeech));
    out.Write(out.GetBuffer(INFINITE));
    out.Write(out.GetBuffer(INFINITE));
    CWaveIn in(1, 320, 2);
    ASSERT_TRUE(in.Open(&kSpeech));
    std::atomic<int> woken{0};
    std::thread a([&] { woken += out.GetBuffer(INFINITE) == nullptr; });
    std::thread b([&] { woken += in.Wait(INFINITE) == nullptr; }); // nothing recorded yet
    EXPECT_TRUE(out.PreStop());
    EXPECT_TRUE(in.PreStop());
    ASSERT_TRUE(Eventually([&] { return woken == 2; }));
    a.join();
    b.join();
    Clock::Advance(100); // both buffers complete, and both recordings
    Clock::Advance(100);
    EXPECT_EQ(nullptr, out.GetBuffer(0));
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(in.Close());
}

TEST_F(CWaveDeviceTest, AnInputDeliversWhatTheDriverRecordedAndTakesTheBufferBack) {
    CWaveIn in(1, 320, 2);
    ASSERT_TRUE(in.Open(&kSpeech));
    Clock::Advance(20);
    WAVEHDR* h = in.Wait(INFINITE);
    ASSERT_NE(nullptr, h);
    ASSERT_EQ(320u, h->dwBytesRecorded);
    int16_t s[2];
    std::memcpy(s, h->lpData, 4);
    EXPECT_EQ(1, s[0]);
    EXPECT_EQ(2, s[1]);
    EXPECT_TRUE(in.AddBuffer(h));
    EXPECT_TRUE(in.Close());
}

TEST_F(CWaveDeviceTest, OpenFailsWhenADeviceOrABufferCannotBeHad) {
    velmora::WaveDevices::SetSetting(true, 2, "nonsense");
    CWaveOut missing(2, 320, 4, 0);
    EXPECT_FALSE(missing.Open(&kSpeech));
    EXPECT_TRUE(Logged("waveOutOpen() FAILED, 2\r\n"));
    velmora::WaveDevices::SetSetting(true, 2, "");
    // Empty buffers do not prepare: the device is not left open short of them.
    CWaveOut empty(1, 0, 4, 0);
    EXPECT_FALSE(empty.Open(&kSpeech));
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_TRUE(Logged("waveOutPrepareHeader() FAILED, b\r\n"));
    // Closed devices take no volume or rate.
    empty.SetVolume(0);
    EXPECT_TRUE(empty.SetPlaybackRate(1.05));
}

TEST(CWaveOutRate, IsSixteenSixteenWithTheFractionScaledBy65535) {
    const struct {
        double rate;
        DWORD value;
    } cases[] = {{1.0, 0x10000}, {1.006, 0x10189}, {0.9, 0xE665}, {1.1, 0x11999}, {2.5, 0x27FFF}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, CWaveOut::RateValue(c.rate)) << c.rate;
}

} // namespace
