// The CarPlay library stand-in's factory-menu answers from the root's files (as `velmora-sim ROOT
// carplay tester|testmode|session` writes them) and its iperf runs handing texts to the init record's
// callbacks.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "carplayapi.h"
#include "sim/carplay/CarplayTestSettings.h"
#include "sim/iperf/IperfEngine.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

using velmora::sim::carplay::CarplayTestSettings;

namespace {

class CarplayTestHooks : public ::testing::Test {
protected:
    // The private folder is made under the new root, and the tests write their settings there for
    // the library to read.
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-carplay-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        velmora::Config().root = m_root;
        m_folder = velmora::PrivateFolder::Ensure(m_root);
    }
    void TearDown() override {
        // Runs are stopped before the root is removed.
        velmora::sim::iperf::IperfEngine::Instance().StopAll();
        std::filesystem::remove_all(m_root);
    }
    std::string Session() {
        char text[260] = {};
        // A code other than 0 reads as "-", so a failed call cannot be mistaken for an address.
        // The text is copied into the returned string before the local array goes.
        return CarplayAPIGetSessionAddress(text, sizeof text) == 0 ? text : "-";
    }
    std::string Server() {
        char text[260] = {};
        return CarplayAPIGetServerAddress(text, sizeof text) == 0 ? text : "-";
    }

    std::string m_root, m_folder;
};

// Gathers what the iperf callbacks hand over. The static functions fit the init record's plain
// function pointers and get their object back from the context, so it must outlive the record's
// use of it.
struct Texts {
    std::mutex lock;
    std::condition_variable changed;
    std::u16string output, result;

    static void Output(void* context, const WCHAR* text) {
        static_cast<Texts*>(context)->Add(&Texts::output, text);
    }
    static void Result(void* context, const WCHAR* text) {
        static_cast<Texts*>(context)->Add(&Texts::result, text);
    }
    // The pointer to member picks which string grows. Pieces are appended under the lock, so
    // several callbacks build up one text.
    void Add(std::u16string Texts::*to, const WCHAR* text) {
        std::lock_guard<std::mutex> g(lock);
        this->*to += text;
        changed.notify_all();
    }
    bool WaitForResult() {
        std::unique_lock<std::mutex> g(lock);
        // Any first piece of the result ends the wait; a minute without one returns false.
        return changed.wait_for(g, std::chrono::seconds(60), [this] { return !result.empty(); });
    }
};

} // namespace

TEST_F(CarplayTestHooks, TesterAnswersWhatTheRootSays) {
    char report[2048];
    // With no tester file written yet, the call succeeds with a default report.
    EXPECT_EQ(CarplayAPIConnectTester(report, sizeof report), 0);
    EXPECT_STREQ(report, "tester: link ok");

    CarplayTestSettings::Tester lines;
    lines.report = "one\ntwo\nthree";
    ASSERT_TRUE(CarplayTestSettings::WriteTester(m_folder, lines));
    EXPECT_EQ(CarplayAPIConnectTester(report, sizeof report), 0);
    EXPECT_STREQ(report, "one\ntwo\nthree");

    // Cut to the caller's buffer with its NUL; nothing past it written.
    char small[8];
    std::memset(small, 'x', sizeof small);
    // Six bytes hold five characters and the NUL. The x put in beforehand at index 6 shows that
    // nothing was written beyond them.
    EXPECT_EQ(CarplayAPIConnectTester(small, 6), 0);
    EXPECT_STREQ(small, "one\nt");
    EXPECT_EQ(small[6], 'x');

    // A new Tester, so the report written before does not carry over; its error comes back as the
    // call's own result.
    CarplayTestSettings::Tester error;
    error.error = -5;
    ASSERT_TRUE(CarplayTestSettings::WriteTester(m_folder, error));
    EXPECT_EQ(CarplayAPIConnectTester(report, sizeof report), -5);
}

TEST_F(CarplayTestHooks, TestModeIsTakenUnlessRefused) {
    EXPECT_EQ(CarplayAPITestMode(1), 0);
    // The flag written means refuse, not switch on: true gives -1, and false lets the mode be
    // taken again.
    ASSERT_TRUE(CarplayTestSettings::WriteTestMode(m_folder, true));
    EXPECT_EQ(CarplayAPITestMode(1), -1);
    ASSERT_TRUE(CarplayTestSettings::WriteTestMode(m_folder, false));
    EXPECT_EQ(CarplayAPITestMode(0), 0);
}

// The session file wins over the simulated phone (unplugged here: no session of its own).
TEST_F(CarplayTestHooks, SessionFileGivesThePeerAndTheUnitsAddress) {
    EXPECT_EQ(Session(), "-");
    EXPECT_EQ(Server(), "-");
    ASSERT_TRUE(CarplayTestSettings::WriteSession(m_folder, "127.0.0.2"));
    EXPECT_EQ(Session(), "127.0.0.2");
    EXPECT_EQ(Server(), "127.0.0.1");
    ASSERT_TRUE(CarplayTestSettings::WriteSession(m_folder, "::1"));
    EXPECT_EQ(Session(), "::1");
    EXPECT_EQ(Server(), "::1");
    // An empty address ends the session, and both calls fail as they did before any file.
    ASSERT_TRUE(CarplayTestSettings::WriteSession(m_folder, ""));
    EXPECT_EQ(Session(), "-");
    EXPECT_EQ(Server(), "-");
}

// A server and a client of the library's own on a port of their own, each run under a handle of its
// own, the client's lines and summary through the init record's callbacks; words that are no run
// start nothing.
TEST_F(CarplayTestHooks, IperfRunsReportThroughTheInitRecord) {
    Texts texts;
    CarPlayInitRecord record = {};
    record.pfnIperfOutput = Texts::Output;
    record.pIperfOutputContext = &texts;
    record.pfnIperfResult = Texts::Result;
    record.pIperfResultContext = &texts;
    CarplayAPIInit(&record);
    // As in a main function's arguments, the program's name comes first and is counted, so the
    // counts passed below are 6 and 9.
    const WCHAR* server[] = {u"velmoraui", u"-s", u"-p", u"5123", u"-i", u"1"};
    const WCHAR* client[] = {u"velmoraui", u"-c", u"127.0.0.1", u"-p", u"5123", u"-t", u"0.5", u"-i", u"0.2"};
    HANDLE hServer = nullptr, hClient = nullptr;
    // The server is started first, so the client has something to connect to.
    ASSERT_EQ(CarplayAPIIperfStart(6, server, &hServer), 0);
    ASSERT_EQ(CarplayAPIIperfStart(9, client, &hClient), 0);
    EXPECT_NE(hServer, nullptr);
    EXPECT_NE(hClient, hServer);
    ASSERT_TRUE(texts.WaitForResult());
    {
        std::lock_guard<std::mutex> g(texts.lock);
        EXPECT_NE(texts.result.find(u"bits/sec"), std::u16string::npos);
        // The client runs half a second and reports each 0.2 seconds, so its first line covers
        // 0.00 to 0.20.
        EXPECT_NE(texts.output.find(u"[  1] 0.00-0.20 sec"), std::u16string::npos);
        EXPECT_EQ(texts.output.back(), u'\n');
    }
    const WCHAR* refused[] = {u"velmoraui", u"-x"};
    // Starts as something other than null, to show that a refused start clears the caller's
    // handle.
    HANDLE hRefused = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(CarplayAPIIperfStart(2, refused, &hRefused), -1);
    EXPECT_EQ(hRefused, nullptr);
    // The callbacks point at texts, which is gone when this body ends, while the fixture stops the
    // runs only afterwards. An empty record is therefore handed over first.
    record = {};
    CarplayAPIInit(&record);
}
