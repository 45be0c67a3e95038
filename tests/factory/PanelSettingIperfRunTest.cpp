// The iperf run pages on the manual clock: the TCP page's start, result and time-out, and the UDP
// ladder's rows, among them a result that comes after its step's time-out.
#include "factory/IperfConsoleText.h"
#include "factory/PanelSettingIperfTCPClient.h"
#include "factory/PanelSettingIperfUDPClient.h"
#include "NetworkTestPagesFixture.h"

namespace {

std::u16string Lines(int n) {
    std::u16string text;
    for (int i = 1; i <= n; ++i)
        text += u"line " + std::u16string(1, char16_t(u'a' + i % 26)) + u"\n";
    return text;
}

int LineFeeds(const std::u16string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

} // namespace

TEST(IperfConsoleText, KeepsTheFirstLines) {
    struct Case {
        std::u16string output;
        int lines;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"", 20, u""},
        {u"a\nb\nc", 20, u"a\nb\nc"},
        {u"a\nb\nc\n", 2, u"a\nb"},
        {u"\na\nb\n", 2, u"\na\nb"}, // a line feed at index 0 is not counted
        {u"\n\n\n", 1, u"\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIperfConsoleText::FirstLines(c.output, c.lines), c.shown);
    EXPECT_EQ(LineFeeds(CIperfConsoleText::FirstLines(Lines(25), 20)), 19);
    EXPECT_EQ(CIperfConsoleText::FirstLines(Lines(25), 91), Lines(25));
}

TEST_F(NetworkTestPagesTest, TcpRunStartsAfterHalfASecondAndTakesItsResult) {
    CPanelSettingIperfTCPClient page;
    Make(page, 21);
    adapter.address = u"127.0.0.2";
    adapter.output = u"old";
    Enter(page);
    EXPECT_EQ(page.GetResult(), u"Testing..");
    EXPECT_TRUE(adapter.output.empty());
    EXPECT_EQ(Text(page.GetCommand()), u"iperf -p 5001 -l 128k -w 128k -i 1.0 -c\n127.0.0.2 -t 10.0");
    Output(page, u"early\n"); // not capturing yet
    EXPECT_TRUE(page.GetConsole().empty());
    AdvanceTo(499);
    EXPECT_TRUE(adapter.starts.empty());
    AdvanceTo(500);
    ASSERT_EQ(adapter.starts.size(), 1u);
    adapter.output.clear();
    Output(page, Lines(25));
    EXPECT_EQ(LineFeeds(page.GetConsole()), 19); // its first 20 lines
    AdvanceTo(12500);
    Result(page, u"941 Mbits/sec");
    EXPECT_EQ(page.GetResult(), u"941 Mbits/sec");
    EXPECT_TRUE(page.GetResultField(0).IsEnabled());
    EXPECT_FALSE(page.IsTimerRunning());
    AdvanceTo(30000);
    EXPECT_EQ(page.GetResult(), u"941 Mbits/sec");
    EXPECT_EQ(adapter.starts.size(), 1u);
}

TEST_F(NetworkTestPagesTest, TcpRunTimesOutAndALaterResultIsIgnored) {
    CPanelSettingIperfTCPClient page;
    Make(page, 21);
    adapter.address = u"::1";
    Enter(page);
    EXPECT_EQ(Text(page.GetCommand()), u"iperf -p 5001 -l 128k -w 128k -i 1.0 -V -c\n::1 -t 10.0");
    AdvanceTo(13499);
    EXPECT_EQ(page.GetResult(), u"Testing..");
    AdvanceTo(13500);
    EXPECT_EQ(page.GetResult(), u"Timed Out");
    EXPECT_FALSE(page.GetResultField(0).IsEnabled());
    EXPECT_FALSE(page.IsCapturing());
    Result(page, u"late");
    EXPECT_EQ(page.GetResult(), u"Timed Out");
}

// Back to the chooser and Run Tests again: the running test's timer goes, the new run starts 500 ms
// after the new entry, one timer at a time.
TEST_F(NetworkTestPagesTest, TcpRunEnteredAgainRestartsWithOneTimer) {
    CPanelSettingIperfTCPClient page;
    Make(page, 21);
    adapter.address = u"127.0.0.2";
    Enter(page);
    AdvanceTo(5000);
    ASSERT_EQ(adapter.starts.size(), 1u);
    const uint64_t entered = Now();
    Enter(page);
    AdvanceTo(entered + 500);
    EXPECT_EQ(adapter.starts.size(), 2u);
    AdvanceTo(entered + 13499);
    EXPECT_EQ(page.GetResult(), u"Testing..");
    AdvanceTo(entered + 13500);
    EXPECT_EQ(page.GetResult(), u"Timed Out");
    EXPECT_EQ(adapter.starts.size(), 2u);
}

TEST_F(NetworkTestPagesTest, UdpLadderFillsEachRowInItsSlot) {
    CPanelSettingIperfUDPClient page;
    Make(page, 22);
    adapter.address = u"127.0.0.2";
    Enter(page);
    const std::u16string command = Text(page.GetCommand());
    EXPECT_EQ(command, u"iperf -p 5001 -l 1448 -w 128k -i 1.0 -u -c\n127.0.0.2 -t 10.0 -b 50m");
    const char16_t* results[3] = {u"49.9 Mbits/sec", u"99.8 Mbits/sec", u"147 Mbits/sec"};
    for (int step = 0; step < 3; ++step) {
        AdvanceTo(500 + 13000 * step);
        ASSERT_EQ(adapter.starts.size(), size_t(step + 1));
        EXPECT_EQ(page.GetResult(step), u"Testing..");
        AdvanceTo(500 + 13000 * step + 10020);
        Result(page, results[step]);
        EXPECT_EQ(page.GetResult(step), results[step]);
        EXPECT_TRUE(page.GetResultField(step).IsEnabled());
    }
    EXPECT_EQ(adapter.starts, (std::vector<std::u16string>{u"50m", u"100m", u"150m"}));
    EXPECT_EQ(Text(page.GetCommand()), command); // the first rate all along
    AdvanceTo(39500);
    EXPECT_FALSE(page.IsTimerRunning());
    EXPECT_FALSE(page.IsCapturing());
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(page.GetResult(step), results[step]);
    AdvanceTo(60000);
    EXPECT_EQ(adapter.starts.size(), 3u);
}

// The 50 Mbit/s run answers only after its time-out, half a second into the 100 step: that is not
// the 100 row's result. The later steps still fill their own rows.
TEST_F(NetworkTestPagesTest, UdpResultAfterItsTimeOutFillsNoOtherRow) {
    CPanelSettingIperfUDPClient page;
    Make(page, 22);
    adapter.address = u"127.0.0.2";
    Enter(page);
    AdvanceTo(13500);
    EXPECT_EQ(page.GetResult(0), u"Timed Out");
    EXPECT_EQ(page.GetResult(1), u"Testing..");
    AdvanceTo(14000);
    Result(page, u"48 Mbits/sec");
    EXPECT_EQ(page.GetResult(0), u"Timed Out");
    EXPECT_EQ(page.GetResult(1), u"Testing..");
    AdvanceTo(23600);
    Result(page, u"97 Mbits/sec");
    EXPECT_EQ(page.GetResult(1), u"97 Mbits/sec");
    AdvanceTo(36600);
    Result(page, u"140 Mbits/sec");
    Result(page, u"141 Mbits/sec"); // a second result of one run changes nothing
    EXPECT_EQ(page.GetResult(2), u"140 Mbits/sec");
    AdvanceTo(39500);
    EXPECT_EQ(page.GetResult(0), u"Timed Out");
}

TEST_F(NetworkTestPagesTest, UdpPageEnteredAgainStartsClean) {
    CPanelSettingIperfUDPClient page;
    Make(page, 22);
    adapter.address = u"127.0.0.2";
    Enter(page);
    AdvanceTo(500);
    Output(page, Lines(100));
    EXPECT_EQ(LineFeeds(page.GetConsole()), 90); // its first 91 lines
    AdvanceTo(10600);
    Result(page, u"49 Mbits/sec");
    AdvanceTo(20000);
    page.OnQuitPanel(0, 0, nullptr); // the container left: the run goes on without capturing
    EXPECT_FALSE(page.IsCapturing());
    const uint64_t entered = Now();
    Enter(page);
    EXPECT_TRUE(page.GetConsole().empty());
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(page.GetResult(step).empty());
    EXPECT_EQ(adapter.starts.size(), 2u);
    AdvanceTo(entered + 500);
    EXPECT_EQ(adapter.starts.size(), 3u);
    EXPECT_EQ(adapter.starts.back(), u"50m");
}

// An address that does not parse leaves the command as it was; no result comes, so the run times out.
TEST_F(NetworkTestPagesTest, RunPageWithoutAValidAddressTimesOut) {
    CPanelSettingIperfTCPClient page;
    Make(page, 21);
    adapter.address = u"12";
    Enter(page);
    EXPECT_EQ(Text(page.GetCommand()), u"");
    AdvanceTo(13500);
    EXPECT_EQ(page.GetResult(), u"Timed Out");
}
