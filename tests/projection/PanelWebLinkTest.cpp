// The WebLink panel and its JSON channel over real message queues: the client's reports switch the
// page and the home widget, bad messages log their line and change nothing, and WindowControl waits for
// the client's window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "projection/IPCApp.h"
#include "projection/PanelWebLink.h"
#include "shell/UIWindowThread.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"

namespace {

// Plays the WebLink client against a panel and checks the three places where its reactions show:
// the debug log, the messages that reach the UI window thread, and the commands in the panel's
// outgoing queue. Send puts a client message and then a marker in one queue, and the marker's log
// line tells the test thread that the first message has been dealt with. The log is shared between
// threads and read under logLock. The cursors seen and received keep a check from matching
// something an earlier step caused.
class TestPanel : public CPanelWebLink {
public:
    CIPCApp app;
    int starts = 0;

protected:
    CIPCApp& Channel() override { return app; }
    // Launches no process: it reports success and counts the call, and starts is 1 once SetUp has
    // run.
    BOOL RunApp() override {
        ++starts;
        return TRUE;
    }
};

// The queues are named under the data root: a root of its own keeps tests that run side by side apart.
struct OwnRoot {
    OwnRoot() {
        char name[] = "/tmp/velmora-weblink-XXXXXX";
        path = mkdtemp(name) ? name : "/tmp";
        velmora::Config().root = path;
    }
    ~OwnRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

class PanelWebLinkTest : public ::testing::Test {
protected:
    // Declared before the other members, so Config().root is set before the panel and the queues
    // exist, and the directory is removed after the panel is destroyed.
    OwnRoot root;
    void SetUp() override {
        // Another panel is current at first: this one gets the id 0x160000 below, and a test that
        // needs it on screen sets idCurPanel to that.
        config.GetData().idCurPanel = 0x10000;
        // Installed before Initialize so its lines are kept too. The hook runs on the thread that
        // logs, hence the lock.
        hook = velmora::AddDebugHook([this](const std::string& s) {
            std::lock_guard<std::mutex> g(logLock);
            log += s;
        });
        ASSERT_TRUE(
            panel.Initialize(0x160000, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        // The last field gives the direction: FALSE opens a writing end, TRUE a reading end.
        // MSGQUEUE_ALLOW_BROKEN lets an end exist without its partner.
        MSGQUEUEOPTIONS write = {sizeof write, MSGQUEUE_ALLOW_BROKEN, 0, 0x4000, FALSE};
        toShell = CreateMsgQueue(u"WeblinkClientMsgQ", &write);
        MSGQUEUEOPTIONS read = {sizeof read, MSGQUEUE_ALLOW_BROKEN, 0, 0x4000, TRUE};
        fromShell = CreateMsgQueue(u"WeblinkAppMsgQ", &read);
        ASSERT_TRUE(toShell && fromShell);
        // Skips the messages that starting up caused, so the first NewMessages of a test returns
        // its own.
        received = ui.Settle().size();
    }
    void TearDown() override {
        CloseMsgQueue(toShell);
        CloseMsgQueue(fromShell);
        // The hook captures this; it has to go before log and logLock are destroyed.
        velmora::RemoveDebugHook(hook);
    }
    // Sends one client message and waits until the reader has handled it: a marker message follows.
    void Send(const std::string& bytes) {
        // The size is sent as given, with no terminator added: callers append '\0' when the
        // message should carry one.
        WriteMsgQueue(toShell, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0, 0);
        std::string marker = R"({"cmd":"Init","param":{"init":true}})";
        WriteMsgQueue(toShell, marker.data(), static_cast<DWORD>(marker.size() + 1), 0, 0);
        WaitForLog("init = true");
    }
    // Gives up after about 30 s (3000 waits of 10 ms). FAIL leaves just this function, so the
    // calling test goes on.
    void WaitForLog(const std::string& text) {
        for (int i = 0; i < 3000; ++i) {
            {
                // Held for the search alone; sleeping with it would stop the hook from adding the
                // awaited line.
                std::lock_guard<std::mutex> g(logLock);
                size_t at = log.find(text, seen);
                if (at != std::string::npos) {
                    // The next search starts behind this match; otherwise a second Send would be
                    // satisfied by the first one's marker line.
                    seen = at + text.size();
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "no " << text;
    }
    std::string LogSince(size_t from) {
        std::lock_guard<std::mutex> g(logLock);
        return log.substr(from);
    }
    size_t LogSize() {
        std::lock_guard<std::mutex> g(logLock);
        return log.size();
    }
    std::string ReadCommand() {
        char buffer[0x4000];
        DWORD read = 0, flags = 0;
        // The timeout is 0, so "(none)" means that nothing could be read at this moment; it does
        // not wait for a late command.
        if (!ReadMsgQueue(fromShell, buffer, sizeof buffer, &read, 0, &flags))
            return "(none)";
        return std::string(buffer, read);
    }
    std::vector<ReceivedMessage> NewMessages() {
        auto all = ui.Settle();
        // Settle returns the messages from the start on: with 3 handed out before and 5 now, the
        // last 2 are returned.
        std::vector<ReceivedMessage> out(all.begin() + static_cast<long>(received), all.end());
        received = all.size();
        return out;
    }

    UIWindowThread ui;
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    TestPanel panel;
    HANDLE toShell = nullptr;
    HANDLE fromShell = nullptr;
    std::mutex logLock;
    std::string log;
    size_t seen = 0;
    size_t received = 0;
    int hook = 0;
};

TEST_F(PanelWebLinkTest, BadMessagesLogTheirLineAndChangeNothing) {
    EXPECT_EQ(panel.starts, 1);
    struct Case {
        std::string message;
        std::string line;
    } cases[] = {
        {"{not json", "[CIPCApp] Unable to Parse pData!\n"},
        {R"({"param":{}})", "[CIPCApp] Unable to Parse cmd!\n"},
        {R"({"cmd":5,"param":{}})", "[CIPCApp] Unable to Parse cmd's type!\n"},
        {R"({"cmd":"Connect"})", "[CIPCApp] Unable to Parse param!\n"},
        {R"({"cmd":"Connect","param":"x"})", "[CIPCApp] Unable to Parse param's type!\n"},
        {R"({"cmd":"Connect","param":{"connect":1}})", "[CIPCApp] Unable to Parse connect's type!\n"},
        {R"({"cmd":"WindowStatus","param":{"show":"yes"}})", "[CIPCApp] Unable to Parse show's type!\n"},
    };
    for (const Case& c : cases) {
        size_t from = LogSize();
        Send(c.message + '\0');
        std::string since = LogSince(from);
        // Position 0 means the error line is the first thing logged after the send, ahead of the
        // marker's line.
        EXPECT_EQ(since.find(c.line), 0u) << c.message << ": " << since;
        EXPECT_EQ(since.find("MSG:[CPanelWebLink::OnConnect]"), std::string::npos);
    }
    // Nothing reached the UI window and no command went to the client.
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(ReadCommand(), "(none)");
}

TEST_F(PanelWebLinkTest, AFullSizeMessageWithoutItsNulIsParsedWithinItsLength) {
    std::string message(0x4000, ' ');
    // Ten characters are replaced by ten, so the length stays 0x4000, the queue's limit. The text
    // breaks off inside a string and spaces follow, so it cannot parse, and no NUL marks its end.
    message.replace(0, 10, "{\"cmd\":\"Co");
    size_t from = LogSize();
    Send(message);
    EXPECT_EQ(LogSince(from).find("[CIPCApp] Unable to Parse pData!\n"), 0u);
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(PanelWebLinkTest, ReportsSwitchThePageAndTheWidgetAndWindowControlWaitsForTheWindow) {
    Send(std::string(R"({"cmd":"Connect","param":{"connect":true}})") + '\0');
    auto messages = NewMessages();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0].page);
    // 22 is 0x16, the upper half of the panel's id 0x160000.
    EXPECT_EQ(messages[0].page->idClass, 22);

    // Entered and connected, but no WindowStatus yet: nothing is sent to the client.
    config.GetData().idCurPanel = 0x160000;
    panel.OnEnterPanel(0, 0, nullptr);
    NewMessages();
    EXPECT_FALSE(panel.IsWindowShown());
    EXPECT_EQ(ReadCommand(), "(none)");

    Send(std::string(R"({"cmd":"WindowStatus","param":{"show":true}})") + '\0');
    messages = NewMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_MSG_OPERATE_WIDGET));
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_MSG_AVAILABLE_SOURCE_CHANGED));
    EXPECT_EQ(messages[1].wParam, 17u);
    EXPECT_EQ(messages[1].lParam, 1);

    // The client's window goes when its USB device is removed, and the page with it.
    panel.OnDeviceRemovedReady(u"AAC1:");
    messages = NewMessages();
    // The page change comes last, behind two other messages; its class 1 is the upper half of
    // 0x10000.
    ASSERT_EQ(messages.size(), 3u);
    ASSERT_TRUE(messages[2].page);
    EXPECT_EQ(messages[2].page->idClass, 1);
    EXPECT_EQ(ReadCommand(), "(none)");
}

TEST_F(PanelWebLinkTest, TheHomeKeyGoesToTheClientAsJson) {
    panel.OnKey(102, 8);
    // The terminator is part of the command, so it is added as a char: a '\0' inside the literal
    // would end the conversion to std::string early.
    EXPECT_EQ(ReadCommand(), std::string(R"({"cmd":"ButtonKey","param":{"button":"home"}})") + '\0');
}

} // namespace
