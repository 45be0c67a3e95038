// The Android Auto panel over a recording stand-in of the library, on the manual clock: the head
// unit's description, the connection, focus, voice and key flows, and the pairing between the library
// and the Bluetooth controller.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "gui/TexManagerGL.h"
#include "projection/AndroidAutoVehicleId.h"
#include "projection/PanelAndroidAuto.h"
#include "shell/UIWindowThread.h"
#include "velmora/Clock.h"

namespace {

// Writes each call down as one line of text, the name and the arguments with blanks between, along
// with the calling thread. Calls come from several threads, so both lists are touched only under
// the lock and handed out as copies.
class RecordingLibrary : public CAndroidAutoAPI {
public:
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    // The thread of each call.
    std::vector<DWORD> Threads() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_threads;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.clear();
        m_threads.clear();
    }
    // The record is searched from its start at each notice, so a call made before the wait began
    // counts too. The limit is 30 seconds of real time, which the manual clock does not hold;
    // false means the call did not come.
    bool WaitFor(const std::string& call) {
        std::unique_lock<std::mutex> l(m_lock);
        return m_arrived.wait_for(l, std::chrono::seconds(30), [&] {
            for (const auto& c : m_calls)
                if (c == call)
                    return true;
            return false;
        });
    }

    // The fourth text, the vehicle identity, is noted only by its length, so the expected line
    // ends in 36 whatever the identity is.
    void setIdentityInfo(const char* a, const char* b, const char* c, const char* d) override {
        Add("setIdentityInfo", a, b, c, std::string(d).size());
    }
    void setHeadUnitInfo(const char* a, const char* b, const char* c, const char* d) override {
        Add("setHeadUnitInfo", a, b, c, d);
    }
    void setDriverPosition(int p) override { Add("setDriverPosition", p); }
    void setVideoParameters(int a, int b, int c, int d, int e, int f) override {
        Add("setVideoParameters", a, b, c, d, e, f);
    }
    void setGPSPort(int p) override { Add("setGPSPort", p); }
    void setAutoStart(int e) override { Add("setAutoStart", e); }
    void addKeycode(int c) override { Add("addKeycode", c); }
    void addAudioIDs(int t, int i) override { Add("addAudioIDs", t, i); }
    void setAudioSourceID(int i) override { Add("setAudioSourceID", i); }
    void setBluetoothAddress(const char* a) override { Add("setBluetoothAddress", a); }
    // The callback object is not kept: the tests call the panel's callbacks themselves, in the
    // library's place.
    int init(IAndroidAutoAPICallback*, const char* f) override {
        Add("init", f);
        return 0;
    }
    void onReadyForPairing(bool p) override { Add("onReadyForPairing", p); }
    void requestDelayedPairing() override { Add("requestDelayedPairing"); }
    void sendAuthData(const char* d) override { Add("sendAuthData", d); }
    void setMicGain(float g) override { Add("setMicGain", g); }
    void reportParkingBrakeData(bool p) override { Add("reportParkingBrakeData", p); }
    void reportNightModeData(bool n) override { Add("reportNightModeData", n); }
    void reportDrivingStatusData(int s) override { Add("reportDrivingStatusData", s); }
    void setAudioFocus(int s, bool u) override { Add("setAudioFocus", s, u); }
    void setVideoFocus(int f, bool u) override { Add("setVideoFocus", f, u); }
    void setNaviFocus(int t) override { Add("setNaviFocus", t); }
    void onKeyEvent(int c, bool d) override { Add("onKeyEvent", c, d); }
    void setVolume(int s, unsigned v) override { Add("setVolume", s, v); }

private:
    // Booleans come out as 1 and 0 and a gain of 6.0 as 6, the stream's default forms, which the
    // expected texts rely on. The line and its thread are added under one lock, so equal indexes
    // in the two lists belong together.
    template <typename... Args> void Add(const char* name, Args... args) {
        std::ostringstream line;
        line << name;
        ((line << " " << args), ...);
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(line.str());
        m_threads.push_back(GetCurrentThreadId());
        m_arrived.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<std::string> m_calls;
    std::vector<DWORD> m_threads;
};

class TestPanel : public CPanelAndroidAuto {
public:
    // Stays null until the panel asks for its library, which tells a refused start from an
    // accepted one.
    RecordingLibrary* library = nullptr;
    const WCHAR* module = u"AndroidAutoAPI.dll";

protected:
    CAndroidAutoAPI* CreateLibrary() override { return library = new RecordingLibrary; }
    const WCHAR* LibraryModuleName() const override { return module; }
    void Pause(DWORD) override {}
};

class PanelAndroidAutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Clock::UseManual(100000);
        config.GetData().idCurPanel = 0x10000;
        config.GetData().bAAPAutoLaunch = 0;
        // A stored identity: making one sleeps between its characters, which the manual clock holds.
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Ident\\"));
        key.SetString(u"VehicleID", u"0c99bd12-a9ef-63f9-6656-35c840192619");
        // Debug output can come from several threads, so the text is gathered under its own lock,
        // and Log returns a copy.
        hook = velmora::AddDebugHook([this](const std::string& s) {
            std::lock_guard<std::mutex> g(logLock);
            log += s;
        });
        // The GUI controller's part: the window's thread hands a pairing request to the panel.
        ui.OnMessage([this](UINT message, WPARAM, LPARAM) {
            if (message == WM_MSG_ANDROID_AUTO_PAIRING)
                panel.OnPairingRequestMsg();
        });
    }
    void TearDown() override {
        // Both handlers hold a pointer to this fixture, so they are taken off before its members
        // are destroyed. The clock goes back to real time because the whole process shares it.
        ui.OnMessage(nullptr);
        velmora::RemoveDebugHook(hook);
        velmora::Clock::UseReal();
    }
    void Start() {
        ASSERT_TRUE(
            panel.Initialize(0x17ffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        // The description of the head unit ends with init and may still be under way when
        // Initialize returns; only after this wait does Clear leave an empty record.
        ASSERT_TRUE(panel.library->WaitFor("init \\Windows"));
        panel.library->Clear();
    }
    void Connect() {
        panel.connectCallback(1);
        panel.library->Clear();
        ui.Settle();
        received = ui.Received().size();
    }
    // What reached the UI window since the last call, as (message wParam lParam) lines.
    std::vector<std::string> Messages() {
        auto all = ui.Settle();
        std::vector<std::string> out;
        for (size_t i = received; i < all.size(); ++i) {
            std::ostringstream line;
            // The message number is printed in hex and the rest in decimal: 8978 in an expected
            // text is 0x8978. A message that carries a page shows the page's class in place of
            // lParam.
            line << std::hex << all[i].message << " " << std::dec << all[i].wParam;
            if (all[i].page)
                line << " class " << all[i].page->idClass;
            else
                line << " " << all[i].lParam;
            out.push_back(line.str());
        }
        received = all.size();
        return out;
    }
    std::string Log() {
        std::lock_guard<std::mutex> g(logLock);
        return log;
    }

    // The window's thread is built before the panel and destroyed after it, and config comes
    // before the texture manager that takes its address.
    UIWindowThread ui;
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    TestPanel panel;
    size_t received = 0;
    std::mutex logLock;
    std::string log;
    int hook = 0;
};

TEST_F(PanelAndroidAutoTest, StartClientDescribesTheHeadUnitInOrderBeforeInit) {
    ASSERT_TRUE(
        panel.Initialize(0x17ffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(panel.library->WaitFor("init \\Windows"));
    std::vector<std::string> expected = {"setIdentityInfo Tolmach After Market 2018 36",
                                         "setHeadUnitInfo Tolmach Kite3 multi R58_V1.9.5.7",
                                         "setDriverPosition 0",
                                         "setVideoParameters 800 480 160 142 10743 2",
                                         "setGPSPort 6",
                                         "setAutoStart 0"};
    for (int code : {84, 126, 127, 87, 88, 5, 6, 65540})
        expected.push_back("addKeycode " + std::to_string(code));
    for (const char* ids : {"1 0", "2 0", "3 1", "4 1"})
        expected.push_back(std::string("addAudioIDs ") + ids);
    expected.push_back("setAudioSourceID 1");
    auto calls = panel.library->Calls();
    // The Bluetooth address lines are taken out before the comparison, wherever they stand, since
    // this test does not fix the address. The order of the other calls must match, with init last.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("setBluetoothAddress", 0) == 0; }),
                calls.end());
    expected.push_back("init \\Windows");
    EXPECT_EQ(calls, expected);
}

TEST_F(PanelAndroidAutoTest, AMissingVehicleIdentityIsMadeOnceWithoutZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Ident\\", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValue(key, u"VehicleID");
    RegCloseKey(key);
    // With the stored value gone, the first Get makes an identity of 36 characters, grouped
    // 8-4-4-4-12 by the dashes at 8, 13, 18 and 23; the second Get returns the same one instead of
    // making another.
    std::string id = CAndroidAutoVehicleId::Get();
    ASSERT_EQ(id.size(), 36u);
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(id[dash], '-') << id;
    EXPECT_EQ(id.find('Z'), std::string::npos);
    EXPECT_EQ(CAndroidAutoVehicleId::Get(), id);
}

TEST_F(PanelAndroidAutoTest, ANewerLibraryIsRefusedWithTheMismatchBanner) {
    // The module's name alone makes the start fail here, so it has to be set before Initialize.
    // The refusal comes before CreateLibrary, hence the null library.
    panel.module = u"AndroidAutoAPI-1.14.0.1.dll";
    EXPECT_FALSE(
        panel.Initialize(0x17ffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(panel.library, nullptr);
    EXPECT_NE(Log().find("##### Android Auto API Dll version isn't match!        #####\r\n"),
              std::string::npos);
}

TEST_F(PanelAndroidAutoTest, AConnectionReportsTheCarStateInOrderAndAnnouncesItself) {
    Start();
    // A change before the connection is only kept: the brake's state shows up once, in its place
    // among the calls made on connecting.
    panel.OnParkingBrakeChange(FALSE);
    panel.connectCallback(1);
    EXPECT_EQ(panel.library->Calls(),
              (std::vector<std::string>{"setMicGain 6", "setDriverPosition 0", "reportParkingBrakeData 0",
                                        "reportNightModeData 0", "reportDrivingStatusData 31"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"8933 21 1", "8978 1 65537"}));
}

TEST_F(PanelAndroidAutoTest, FocusRequestsGiveTheirRecordsAndAnUnknownOneChangesNothing) {
    Start();
    Connect();
    // 5 is no known request: nothing is answered or sent, and the request in force stays 4.
    panel.audioFocusRequestCallback(5);
    EXPECT_TRUE(panel.library->Calls().empty());
    EXPECT_EQ(panel.AudioRequest(), 4);
    EXPECT_TRUE(Messages().empty());

    panel.audioFocusRequestCallback(1);
    EXPECT_EQ(panel.library->Calls(), std::vector<std::string>{"setAudioFocus 1 0"});
    auto messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "8911 0 class 23");

    // A request 3 and, within its second, a request 4: both timers run, in that order.
    panel.library->Clear();
    panel.audioFocusRequestCallback(3);
    velmora::Clock::Advance(500);
    panel.audioFocusRequestCallback(4);
    EXPECT_EQ(panel.library->Calls(), (std::vector<std::string>{"setAudioFocus 7 0", "setAudioFocus 3 0"}));
    Messages();
    // This brings the clock to 1500 ms after request 3 and 1000 ms after request 4, past the end
    // of both timers.
    velmora::Clock::Advance(1000);
    // The enter timer found the request released and did nothing; the quit timer gave the source back:
    // the media class and the audio source of the source saved at request 1.
    auto back = ui.WaitForCount(received + 2);
    ASSERT_GE(back.size(), received + 2);
    EXPECT_EQ(back[received].message, static_cast<UINT>(WM_MSG_SWITCH_MEDIA_CLASS_SRC));
    EXPECT_EQ(back[received + 1].message, static_cast<UINT>(WM_MSG_SWITCH_AUDIO_SRC));
    EXPECT_EQ(panel.AudioRequest(), 4);
}

TEST_F(PanelAndroidAutoTest, ReverseGearAnswersOneVideoFocusRequestWithNative) {
    Start();
    Connect();
    panel.OnReverseModeChange(TRUE);
    // The reverse gear turns down one request only: the first gets 2, the second gets 1 although
    // the gear is still in.
    panel.videoFocusCallback(1, 0);
    panel.videoFocusCallback(1, 0);
    EXPECT_EQ(panel.library->Calls(), (std::vector<std::string>{"setVideoFocus 2 0", "setVideoFocus 1 0"}));
    EXPECT_EQ(panel.VideoFocus(), 1);
}

TEST_F(PanelAndroidAutoTest, KeysBecomeLibraryKeyEventsOnlyWhileConnected) {
    Start();
    // Before a connection the panel returns 0 for the key; once connected it returns 1 even where
    // it sends nothing, as for 119 with status 8.
    EXPECT_EQ(panel.OnKey(207, 2), 0);
    Connect();
    // Status 2 becomes a press (1) and status 1 a release (0). Status 8 on 625 and 626 gives a
    // press and a release at once, with the same key code for both.
    struct Case {
        int key, status;
        std::vector<std::string> calls;
    } cases[] = {
        {119, 2, {"onKeyEvent 127 1"}},
        {119, 1, {"onKeyEvent 127 0"}},
        {207, 2, {"onKeyEvent 126 1"}},
        {407, 1, {"onKeyEvent 87 0"}},
        {412, 2, {"onKeyEvent 88 1"}},
        {624, 1, {"onKeyEvent 5 0"}},
        {626, 8, {"onKeyEvent 65540 1", "onKeyEvent 65540 0"}},
        {625, 8, {"onKeyEvent 65540 1", "onKeyEvent 65540 0"}},
        {250, 1, {"onKeyEvent 84 0"}},
        {119, 8, {}},
    };
    for (const Case& c : cases) {
        panel.library->Clear();
        EXPECT_EQ(panel.OnKey(c.key, c.status), 1) << c.key;
        EXPECT_EQ(panel.library->Calls(), c.calls) << c.key << " " << c.status;
    }
    // The shell's own speech runs and the phone's voice is off: the voice key is taken, and nothing goes.
    panel.library->Clear();
    panel.OnSpeechStart();
    EXPECT_EQ(panel.OnKey(250, 2), 1);
    EXPECT_TRUE(panel.library->Calls().empty());
}

TEST_F(PanelAndroidAutoTest, ADisconnectionInVoiceModeEndsTheVoiceModeFirst) {
    Start();
    Connect();
    panel.audioPlaybackStartCallback(1);
    // Voice mode starts through a timer and not in the callback itself, so the clock has to move
    // before IsVoiceMode holds.
    velmora::Clock::Advance(150);
    ASSERT_TRUE(ui.WaitForCount(received + 2).size() >= received + 2);
    ASSERT_TRUE(panel.IsVoiceMode());
    Messages();
    panel.connectCallback(0);
    auto messages = Messages();
    std::vector<std::string> tail;
    // Other messages may come between, so only 8900 and 8978 are kept. Their order shows 8978 2,
    // the end of the voice mode, ahead of 8978 1, the end of the connection.
    for (const auto& m : messages)
        if (m.rfind("8900", 0) == 0 || m.rfind("8978", 0) == 0)
            tail.push_back(m);
    EXPECT_EQ(tail, (std::vector<std::string>{"8900 3221225472 0", "8978 2 0", "8978 1 0"}));
}

TEST_F(PanelAndroidAutoTest, PairingDuringACallWaitsForItsEndAndThePasskeyIsNeverLogged) {
    Start();
    Connect();
    panel.OnPhoneCallState(1, 0);
    panel.library->Clear();
    panel.onPairingRequest("00:11:22:33:44:55");
    // The request is handled on the window's thread, so the test waits for it before reading the
    // calls.
    ui.Settle();
    EXPECT_EQ(panel.library->Calls(), std::vector<std::string>{"requestDelayedPairing"});
    panel.library->Clear();
    panel.OnPhoneCallState(0, 0);
    // 4294967295 is 0xFFFFFFFF, which is -1 as an unsigned volume. The waiting request is answered
    // after it.
    EXPECT_EQ(panel.library->Calls(),
              (std::vector<std::string>{"setVolume 3 4294967295", "onReadyForPairing 0"}));

    panel.library->Clear();
    CPanelAndroidAuto::onBluetoothPairRequestCallback(u"00:11:22:33:44:55", u"482913", &panel);
    EXPECT_EQ(panel.library->Calls(), std::vector<std::string>{"sendAuthData 482913"});
    // Output still on its way to the hook would let the search for the passkey succeed too early.
    velmora::FlushDebugOutput(1000);
    EXPECT_EQ(Log().find("482913"), std::string::npos);
    // Without data and without a pending address nothing happens.
    panel.library->Clear();
    // The first call without data answers the address still pending and uses it up; the second
    // finds none and sends nothing.
    CPanelAndroidAuto::onBluetoothPairRequestCallback(nullptr, nullptr, &panel);
    CPanelAndroidAuto::onBluetoothPairRequestCallback(nullptr, nullptr, &panel);
    EXPECT_EQ(panel.library->Calls(), std::vector<std::string>{"onReadyForPairing 0"});
}

// The request comes on the library's thread; the Bluetooth controller is asked and the library answered
// on the GUI thread only, in the request's order, and the address goes whole to the later answers.
TEST_F(PanelAndroidAutoTest, PairingRequestsAreAnsweredOnTheGuiThreadInTheirOrder) {
    Start();
    Connect();
    panel.OnPhoneCallState(1, 0);
    panel.library->Clear();
    std::thread library([&] {
        panel.onPairingRequest("00:11:22:33:44:55");
        panel.onPairingRequest("66:77:88:99:AA:BB:CC:DD:EE");
    });
    // After join both requests have been made, and after Settle both have been handled, so the
    // record is complete.
    library.join();
    ui.Settle();
    EXPECT_EQ(panel.library->Calls(),
              (std::vector<std::string>{"requestDelayedPairing", "requestDelayedPairing"}));
    for (DWORD thread : panel.library->Threads())
        EXPECT_EQ(thread, ui.ThreadId());
    EXPECT_NE(Log().find(".......requestDelayedPairing...\r\n[CPanelAndroidAuto::onPairingRequest]---\r\n"),
              std::string::npos);
    // The later request's address, cut at 19 characters, is the one the call's end reports.
    panel.library->Clear();
    panel.OnPhoneCallState(0, 0);
    velmora::FlushDebugOutput(1000);
    EXPECT_NE(
        Log().find("[CPanelAndroidAuto::OnPhoneCallState]: IsDevicePaired: 66:77:88:99:AA:BB:C, 0...\r\n"),
        std::string::npos);
    // Two requests waited, but the end of the call answers once.
    EXPECT_EQ(panel.library->Calls(),
              (std::vector<std::string>{"setVolume 3 4294967295", "onReadyForPairing 0"}));
}

} // namespace
