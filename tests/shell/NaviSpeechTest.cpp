// The navigation speech volume in the wave driver "WAV1:": sent only when it changes, the driver
// opened once and kept, and the controller told before enabling and after disabling.
#include <memory>
#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "RecordingStreamDriver.h"
#include "shell/NaviSpeech.h"
#include "UIWindowThread.h"

namespace {

class NaviSpeech : public ShellTestRoot {
protected:
    // The driver is created here but not registered, so a test can run without it until it calls
    // Plug.
    void SetUp() override {
        ShellTestRoot::SetUp();
        m_wave = std::make_shared<RecordingStreamDriver>();
    }
    void TearDown() override {
        // Takes the name out of the device table, so that the next test starts without a driver.
        velmora::DeviceManager::Unregister(u"WAV1:");
        ShellTestRoot::TearDown();
    }
    // A failed ASSERT leaves Plug, not the test that called it; the test goes on but is marked
    // failed.
    void Plug() { ASSERT_TRUE(velmora::DeviceManager::Register(u"WAV1:", m_wave)); }

    std::shared_ptr<RecordingStreamDriver> m_wave;
};

// The five words expected in the driver's input: the volume is the fourth, and the fifth tells
// whether navigation speech is on.
std::vector<DWORD> VolumeMessage(DWORD volume, DWORD naviSpeech) {
    return {0, WAV_MSG_NAVI_SPEECH_VOLUME, 0, volume, naviSpeech};
}

} // namespace

TEST_F(NaviSpeech, FirstFullVolumeIsTheRememberedOneAndOpensNothing) {
    Plug();
    // Full volume equals the value remembered at the start, so nothing is sent and the answer is
    // 0. The test depends on that start value; the change to 0 is what first opens the driver.
    EXPECT_EQ(SetNativeNaviSpeechVolume(0xFFFFFFFF), 0);
    EXPECT_EQ(m_wave->Opens(), 0);
    EXPECT_EQ(SetNativeNaviSpeechVolume(0), 1);
    EXPECT_EQ(m_wave->Opens(), 1);
    EXPECT_EQ(m_wave->Access(), GENERIC_READ | GENERIC_WRITE);
    EXPECT_EQ(m_wave->Share(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    auto controls = m_wave->Controls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].code, 0x1D000Cu);
    EXPECT_EQ(RecordingStreamDriver::Words(controls[0]), VolumeMessage(0, 0));
    EXPECT_FALSE(controls[0].hasOutput);
    EXPECT_TRUE(Logged(">>>>SetNativeNaviSpeechVolume: 0x0, bRet 1.....\r\n")) << Log();
}

TEST_F(NaviSpeech, UnchangedVolumeIsNotSentAgainAndTheDriverStaysOpen) {
    Plug();
    SetNativeNaviSpeechVolume(0);
    EXPECT_EQ(SetNativeNaviSpeechVolume(0), 0);
    // Of the three calls so far, the first and this one change the volume: two messages through
    // one open.
    EXPECT_EQ(SetNativeNaviSpeechVolume(0xCCCCCCCC), 1);
    EXPECT_EQ(m_wave->Opens(), 1);
    ASSERT_EQ(m_wave->Controls().size(), 2u);
    EXPECT_EQ(RecordingStreamDriver::Words(m_wave->Controls()[1]), VolumeMessage(0xCCCCCCCC, 0));
    EXPECT_FALSE(IsNaviSpeechVolumeNonZero() == 0);
    SetNativeNaviSpeechVolume(0);
    EXPECT_EQ(IsNaviSpeechVolumeNonZero(), 0);
}

TEST_F(NaviSpeech, MissingDriverIsLoggedOnceAndNotRetried) {
    EXPECT_EQ(SetNativeNaviSpeechVolume(0), 0);
    EXPECT_TRUE(Logged("Fail to open wav driver\r\n")) << Log();
    EXPECT_TRUE(Logged(">>>>SetNativeNaviSpeechVolume: 0x0, bRet 0.....\r\n")) << Log();
    // The driver is registered after the failure, so the 0 below comes from the remembered failure
    // and not from a missing device. 0x1234 differs from the volume before, so it is not held back
    // as unchanged either.
    Plug();
    EXPECT_EQ(SetNativeNaviSpeechVolume(0x1234), 0);
    EXPECT_EQ(m_wave->Opens(), 0) << "the failed open is remembered";
    // The first and last places found are the same, so the line was logged once.
    EXPECT_EQ(Log().find("Fail to open wav driver"), Log().rfind("Fail to open wav driver"));
}

TEST_F(NaviSpeech, RefusedMessageIsLoggedAndAnswersZero) {
    Plug();
    m_wave->Answer(FALSE);
    EXPECT_EQ(SetNativeNaviSpeechVolume(0), 0);
    EXPECT_TRUE(Logged(" fail IOCTL_WAV_MESSAGE\r\n")) << Log();
}

TEST_F(NaviSpeech, LevelsNeedNavigationSpeechOn) {
    Plug();
    SetNativeNaviSpeechVolume(0x5555); // a known start, so every level below is a change
    // The one message counted below is the 0x5555 above; the level itself sends nothing.
    EXPECT_EQ(SetNaviSpeechVolumeLevel(0), 0);
    EXPECT_EQ(m_wave->Controls().size(), 1u) << "navigation speech is off";
    // The second argument of 0 turns speech on without touching the volume.
    EnableNaviSpeech(1, 0);
    const struct {
        int level;
        DWORD volume;
    } cases[] = {{0, 0}, {1, 0xCCCCCCCC}, {2, 0xFFFFFFFF}, {0, 0}, {-1, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetNaviSpeechVolumeLevel(c.level), 1) << "level " << c.level;
        EXPECT_EQ(RecordingStreamDriver::Words(m_wave->Controls().back()), VolumeMessage(c.volume, 1));
    }
}

TEST_F(NaviSpeech, EnablingTellsTheControllerFirstAndDisablingLast) {
    Plug();
    UIWindowThread window;
    std::mutex lock;
    std::vector<std::string> order;
    // This handler and the driver's below append to the same vector and may run on different
    // threads, so both take the lock.
    window.OnMessage([&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_MSG_SPEECH_ENABLE) {
            std::lock_guard<std::mutex> g(lock);
            order.push_back("enable " + std::to_string(wParam));
        }
    });
    m_wave->OnControl([&] {
        std::lock_guard<std::mutex> g(lock);
        order.push_back("volume");
    });
    SetNativeNaviSpeechVolume(0); // so that enabling changes the volume
    // Drops the "volume" entry that the preparing call has just made.
    order.clear();

    EXPECT_EQ(EnableNaviSpeech(1, 1), 1);
    EXPECT_EQ(IsNaviSpeechEnabled(), 1);
    EXPECT_EQ(RecordingStreamDriver::Words(m_wave->Controls().back()), VolumeMessage(0xFFFFFFFF, 1));
    EXPECT_EQ(EnableNaviSpeech(0, 1), 1);
    EXPECT_EQ(IsNaviSpeechEnabled(), 0);
    EXPECT_EQ(RecordingStreamDriver::Words(m_wave->Controls().back()), VolumeMessage(0, 0));
    // Enabling announces itself before the volume rises to full; disabling brings the volume to 0
    // before it is announced.
    EXPECT_EQ(order, (std::vector<std::string>{"enable 1", "volume", "volume", "enable 0"}));
    EXPECT_TRUE(Logged(">>>>bEnable= 0x1, EnableNaviSpeech=1\r\n")) << Log();
}

TEST_F(NaviSpeech, EnableWithoutVolumeLeavesTheDriverAlone) {
    Plug();
    UIWindowThread window;
    // The answer is 0 because no volume was sent, yet the controller still gets both messages, as
    // checked below.
    EXPECT_EQ(EnableNaviSpeech(1, 0), 0);
    EXPECT_EQ(EnableNaviSpeech(0, 0), 0);
    EXPECT_EQ(m_wave->Opens(), 0);
    auto received = window.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].wParam, 1u);
    EXPECT_EQ(received[1].wParam, 0u);
}
