// The EasyConnected and Vantrell panels on their hidden windows: the client's notifications and
// requests as their tables say, the start arguments, and messages of any process but the client's
// changing nothing and reaching no driver.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/AppConfig.h"
#include "base/PhoneLinkMessages.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "projection/PanelEasyConnected.h"
#include "projection/PanelVantrell.h"
#include "shell/UIWindowThread.h"
#include "velmora/Clock.h"
#include "velmora/StreamDriver.h"

namespace {

// Made-up process ids; they need only differ, as the panels compare the sender of a message with
// the process they started.
constexpr DWORD kClient = 4242;
constexpr DWORD kStranger = 777;

// Replaces the start of a real program with a record and returns kClient as its process id.
// Messages count as the client's while sender holds the same id.
class TestEasyConnected : public CPanelEasyConnected {
public:
    std::vector<std::u16string> starts;
    DWORD sender = kClient;

protected:
    DWORD StartProgram(const WCHAR* pszArguments, BOOL bVisible) override {
        // The suffix makes a visible start differ from the expected text, so a client shown by
        // mistake fails the comparison.
        starts.push_back(std::u16string(pszArguments) + (bVisible ? u" (shown)" : u""));
        return kClient;
    }
    DWORD SenderProcess() const override { return sender; }
};

class PhoneLinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        config.GetData().idCurPanel = 0x10000;
        // The window thread's list keeps growing, so the fixture remembers how much of it was
        // already seen.
        received = ui.Settle().size();
    }
    std::vector<ReceivedMessage> NewMessages() {
        auto all = ui.Settle();
        // With 5 messages in the list and 3 seen before, the last 2 are returned and the mark
        // moves to 5.
        std::vector<ReceivedMessage> out(all.begin() + static_cast<long>(received), all.end());
        received = all.size();
        return out;
    }

    UIWindowThread ui;
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    size_t received = 0;
};

class EasyConnectedTest : public PhoneLinkFixture {
protected:
    void SetUp() override {
        PhoneLinkFixture::SetUp();
        // Whether the client was started is kept for the whole process, not per panel, so an
        // earlier test would otherwise show through.
        CPanelEasyConnected::ResetProcessState();
    }
    void Start(DWORD idLanguage) {
        // The language has to be in place before Initialize, which starts the client with it.
        config.GetData().idLanguage = idLanguage;
        ASSERT_TRUE(
            panel.Initialize(0x12ffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        ASSERT_NE(panel.NotifyWindow(), nullptr);
        // Moves the mark past the messages of the start itself, so tests see those of their own
        // steps.
        received = ui.Settle().size();
    }
    TestEasyConnected panel;
};

TEST_F(EasyConnectedTest, TheClientStartsHiddenWithTheLanguageOfTheUnit) {
    struct Case {
        DWORD language;
        const char16_t* argument;
    } cases[] = {{2, u"-lan 1028"}, {3, u"-lan 2052"},  {4, u"-lan 1042"}, {5, u"-lan 1033"},
                 {7, u"-lan 2070"}, {11, u"-lan 1049"}, {0, u"-lan 1033"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(CPanelEasyConnected::LanguageArgument(c.language)), c.argument)
            << c.language;
    Start(5);
    EXPECT_EQ(panel.starts, std::vector<std::u16string>{u"-lan 1033 -h"});
}

TEST_F(EasyConnectedTest, NotificationsFollowTheTableAndOnlyTheClientsCount) {
    Start(0);
    HWND hidden = panel.NotifyWindow();
    // Another process's notification: nothing at all.
    panel.sender = kStranger;
    // SendMessage returns after the panel has handled the notification, so the state can be
    // checked at once. Type 5 makes the panel interactive when it comes from the client, which is
    // why it is tried here.
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 5, 0);
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 4, 0);
    EXPECT_FALSE(panel.IsInteractive());
    EXPECT_TRUE(NewMessages().empty());

    panel.sender = kClient;
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 5, 0);
    EXPECT_TRUE(panel.IsInteractive());
    auto messages = NewMessages();
    ASSERT_EQ(messages.size(), 2u);
    // The widget's operation is sent, the source change posted: either may be handled first.
    if (messages[0].message != WM_MSG_OPERATE_WIDGET)
        std::swap(messages[0], messages[1]);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_MSG_OPERATE_WIDGET));
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_MSG_AVAILABLE_SOURCE_CHANGED));
    EXPECT_EQ(messages[1].wParam, 22u);

    // An unknown type changes nothing; the phone's arrival is announced with a block that is freed
    // after the send (the leak check sees one that is not).
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 7, 0);
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 1, 0);
    EXPECT_TRUE(NewMessages().empty());
    // While the client runs and its window is not shown the page is not ready, so the shell does not
    // draw fast frames for it for ever; once the client has gone it is.
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 3, 0);
    EXPECT_FALSE(panel.IsReady());
    // Type 4 reports the end of the client: the panel is no longer interactive, the started flag
    // is cleared and a page of class 1 is requested.
    SendMessage(hidden, CPanelEasyConnected::kNotifyMessage, 4, 0);
    EXPECT_FALSE(panel.IsInteractive());
    EXPECT_FALSE(CPanelEasyConnected::IsClientStarted());
    EXPECT_TRUE(panel.IsReady());
    messages = NewMessages();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0].page);
    EXPECT_EQ(messages[0].page->idClass, 1);
}

TEST_F(EasyConnectedTest, RemovingTheDeviceWhileAnotherSourcePlaysKeepsThePage) {
    Start(0);
    config.GetData().idCurSRC = 0x30000;
    panel.OnDeviceRemovedReady(u"ECD1:");
    EXPECT_TRUE(NewMessages().empty());
    // Now the panel's own id is the current source, and the same removal leads to a page switch.
    config.GetData().idCurSRC = 0x12ffff;
    panel.OnDeviceRemovedReady(u"ECD1:");
    auto messages = NewMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].page->idClass, 1);
}

// The phone-link driver: records each control and fills the request's value.
class RecordingVtn : public velmora::StreamDriver {
public:
    std::vector<DWORD> controls;
    // A stream driver's Open returns 0 for failure, so any other value serves as the handle.
    DWORD Open(DWORD, DWORD) override { return 1; }
    BOOL Close(DWORD) override { return TRUE; }
    BOOL IoControl(DWORD, DWORD code, void*, DWORD, void* out, DWORD outSize, DWORD*) override {
        controls.push_back(code);
        // Adding 1 proves that a reply went through the driver: a request of 40 comes back as 41.
        // The size check keeps the write inside the caller's buffer.
        if (out && outSize == sizeof(VantrellRecord))
            static_cast<VantrellRecord*>(out)->value += 1;
        return TRUE;
    }
};

class TestVantrell : public CPanelVantrell {
public:
    DWORD sender = kClient;
    int starts = 0;

protected:
    DWORD StartClient() override {
        ++starts;
        return kClient;
    }
    DWORD SenderProcess() const override { return sender; }
    // The client window is created by the test, in the test's process, so its owner has to be
    // reported as the client.
    DWORD WindowProcess(HWND) const override { return kClient; }
};

class VantrellTest : public PhoneLinkFixture {
protected:
    void SetUp() override {
        PhoneLinkFixture::SetUp();
        driver = std::make_shared<RecordingVtn>();
        // Registered before Initialize so that the panel finds the device by name; the table is
        // global, hence the Unregister in TearDown.
        velmora::DeviceManager::Register(u"VTN1:", driver);
        ASSERT_TRUE(
            panel.Initialize(0xbffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        panel.OnEnterPanel(0, 0, nullptr);
        velmora::Clock::UseManual(1000000);
    }
    void TearDown() override {
        velmora::Clock::UseReal();
        velmora::DeviceManager::Unregister(u"VTN1:");
    }
    void Launch() {
        // Launching is done by a frame once a delay after entry has passed, so the clock moves
        // first and Render follows.
        velmora::Clock::Advance(600);
        screen.BeginFrame();
        panel.Render();
        ASSERT_TRUE(panel.IsLaunched());
        // The client's window: a window of this test that records what the panel sends it.
        WNDCLASS wc = {};
        wc.lpfnWndProc = ClientProc;
        wc.lpszClassName = u"VANTRELL_TEST_CLIENT";
        RegisterClass(&wc);
        // The fixture does not destroy this window; a test that calls Launch does so at its end.
        client = CreateWindowEx(0, u"VANTRELL_TEST_CLIENT", u"client", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
        SendMessage(panel.NotifyWindow(), UWM_VANTRELL_HAND_CLIENT, reinterpret_cast<WPARAM>(client), 0);
        EXPECT_EQ(panel.ClientWindow(), client);
    }
    // Sends a record as the client would. The size is what the message claims, while the buffer is
    // a full record, so pass a smaller size and not a larger one to test the check. The local
    // record is enough because SendMessage waits for the receiver.
    void Request(uint32_t type, uint32_t value, DWORD size = sizeof(VantrellRecord)) {
        VantrellRecord request = {};
        request.type = type;
        request.value = value;
        // These marks are expected back in the reply, which shows that the fields beside value
        // survive the trip.
        request.values[0] = 11;
        request.bytes[0] = 7;
        COPYDATASTRUCT copy = {0, size, &request};
        SendMessage(panel.NotifyWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    }
    static LRESULT CALLBACK ClientProc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // The data of WM_COPYDATA is valid only while the message is handled, so the record is
        // copied out here.
        if (m == WM_COPYDATA)
            s_replies.push_back(*static_cast<VantrellRecord*>(reinterpret_cast<COPYDATASTRUCT*>(l)->lpData));
        return DefWindowProc(h, m, w, l);
    }

    // Static because a window procedure has no fixture to reach; it outlives a test, so the tests
    // that read it clear it first.
    static inline std::vector<VantrellRecord> s_replies;
    GlScreen screen{800, 480};
    std::shared_ptr<RecordingVtn> driver;
    TestVantrell panel;
    HWND client = nullptr;
};

TEST_F(VantrellTest, RequestsOfTheClientReachTheDriverAndComeBackAsReplies) {
    s_replies.clear();
    Launch();
    // A request is just stored; the transfer message that follows runs it and sends the reply.
    Request(0, 40);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    ASSERT_EQ(s_replies.size(), 1u);
    EXPECT_EQ(s_replies[0].type, 2u);
    EXPECT_EQ(s_replies[0].value, 41u);
    EXPECT_EQ(s_replies[0].values[0], 11u);
    EXPECT_EQ(s_replies[0].bytes[0], 7);
    // A record of another size is ignored: the next transfer runs the previous request again.
    Request(1, 90, 31);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    ASSERT_EQ(s_replies.size(), 2u);
    EXPECT_EQ(s_replies[1].type, 2u);
    // A type-1 request keeps the values of the previous reply; a type-2 request has no reply.
    Request(1, 5);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    ASSERT_EQ(s_replies.size(), 3u);
    EXPECT_EQ(s_replies[2].type, 3u);
    EXPECT_EQ(s_replies[2].values[0], 11u);
    Request(2, 5);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    EXPECT_EQ(s_replies.size(), 3u);
    // Four transfers lead to three controls: type 0, its repeat after the ignored record, and type
    // 1. The type-2 request does not reach the driver.
    EXPECT_EQ(driver->controls, (std::vector<DWORD>{0x220008, 0x220008, 0x220004}));
    DestroyWindow(client);
}

TEST_F(VantrellTest, AnotherProcessChangesNothingAndReachesNoDriver) {
    s_replies.clear();
    Launch();
    // Stored but not yet run, so the stranger's messages below have something they could wrongly
    // overwrite or trigger.
    Request(0, 40);
    panel.sender = kStranger;
    Request(1, 99);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CONNECTED, 0, 0);
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_EXIT, 0, 0);
    EXPECT_TRUE(driver->controls.empty());
    EXPECT_TRUE(s_replies.empty());
    EXPECT_FALSE(panel.IsConnected());
    for (const auto& m : NewMessages())
        EXPECT_FALSE(m.page) << "a page switch for another process";
    // The client's own message still counts, with its own request, not the stranger's.
    panel.sender = kClient;
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CLIENT_TRANS, 0, 0);
    ASSERT_EQ(s_replies.size(), 1u);
    // 40 + 1 from the client's request; the stranger's 99 would have given 100.
    EXPECT_EQ(s_replies[0].value, 41u);
    DestroyWindow(client);
}

TEST_F(VantrellTest, ReenteringDoesNotLaunchAgainAndStartsTheClientOnceConnected) {
    Launch();
    SendMessage(panel.NotifyWindow(), UWM_VANTRELL_CONNECTED, 0, 0);
    EXPECT_TRUE(panel.IsConnected());
    // Being connected does not start the panel at once; a frame after the delay does.
    velmora::Clock::Advance(600);
    panel.Render();
    EXPECT_TRUE(panel.IsStarted());
    panel.OnQuitPanel(0, 0, nullptr);
    EXPECT_FALSE(panel.IsStarted());
    panel.OnEnterPanel(0, 0, nullptr);
    velmora::Clock::Advance(600);
    panel.Render();
    // Leaving stopped the panel but not the client process, so entering again starts the panel
    // without a second launch.
    EXPECT_EQ(panel.starts, 1);
    EXPECT_TRUE(panel.IsStarted());
    DestroyWindow(client);
}

} // namespace
