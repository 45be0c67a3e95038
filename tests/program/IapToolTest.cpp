// velmora-iap as a process against a running simulator, by USB and by serial: authenticated (refused for
// what the coprocessor got wrong), the iPod in its extended mode, the root list, the eight menu rows and
// the track list of the default library in pages of at most 10, as the iPod's own record of the frames
// shows; then play, pause, fast-forward and next with their reports, the iPod's position notifications,
// texts, artwork and lyrics, and by USB the iPod's audio on wave output 0 (VELMORA_WAVE_OUT0=file): each
// new track's rate reopens it, and the pattern arrives in order after the first silence, with stretched
// frames while the iPod's clock runs slow. Pulled and started again, playing each time, the stack
// reconnects 20 times in a row; what the iPod starts itself (data sessions, VoiceOver changes, HID
// reports) is answered and reported, and a refused notification mask falls back to the one-byte request.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ToolProcessFixture.h"

namespace {

class IapTool : public ToolProcessFixture {
protected:
    void SetUp() override {
        ToolProcessFixture::SetUp();
        ASSERT_EQ(std::system((std::string(VELMORA_SIMD_PATH) + " --root " + m_root + " > " + m_dir +
                               "/simd.log 2>&1 & echo $! > " + m_dir + "/simd.pid")
                                  .c_str()),
                  0);
        // Up once it answers its control channel.
        for (int i = 0; i < 600 && Sim("ipod state") != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(Sim("ipod state"), 0) << Read(m_dir + "/simd.log");
    }
    void TearDown() override {
        if (m_tool)
            StopTool();
        Sim("quit");
        // It writes the root's registry as it ends: the root goes only after it.
        const pid_t simd = static_cast<pid_t>(std::atol(Read(m_dir + "/simd.pid").c_str()));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (simd > 0 && kill(simd, 0) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ToolProcessFixture::TearDown();
    }
    int Sim(const std::string& command) {
        const std::string line =
            std::string(VELMORA_SIM_TOOL) + " " + m_root + " " + command + " > " + m_dir + "/sim.out 2>&1";
        const int status = std::system(line.c_str());
        m_sim = Read(m_dir + "/sim.out");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const std::string& lines) { return RunTool(VELMORA_IAP_TOOL, lines, ""); }
    // With wave output 0 written to files under the root's Temp\Wave.
    int RunPlaying(const std::string& lines) {
        return RunTool(std::string("VELMORA_WAVE_OUT0=file ") + VELMORA_IAP_TOOL, lines, "");
    }

    // The tool with its input open, for lines given while the simulator is told things in between.
    void StartTool(const std::string& environment) {
        std::filesystem::remove(m_dir + "/out"); // an earlier run's lines must not count
        const std::string command =
            environment + " " + VELMORA_IAP_TOOL + " " + m_root + " > " + m_dir + "/out 2> " + m_dir + "/err";
        m_tool = popen(command.c_str(), "w");
        ASSERT_NE(m_tool, nullptr);
    }
    void Feed(const std::string& lines) {
        std::fputs(lines.c_str(), m_tool);
        std::fflush(m_tool);
    }
    // Until the tool has printed the line count times (a minute at most); the output read so far is in
    // m_out.
    bool WaitOut(const std::string& line, size_t count = 1) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            m_out = Read(m_dir + "/out");
            if (Count(m_out, line) >= count)
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Until the iPod's record of frames holds the text count times.
    bool WaitRecord(const std::string& text, size_t count = 1) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Sim("ipod records") == 0 && Count(m_sim, text) < count &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Count(m_sim, text) >= count;
    }
    // Ends its input; the tool's exit code.
    int StopTool() {
        const int status = pclose(std::exchange(m_tool, nullptr));
        m_out = Read(m_dir + "/out");
        m_err = Read(m_dir + "/err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    static std::string ConnectLine(const std::string& attachment) {
        return attachment == "usb" ? "Connect\n" : "Connect serial\n";
    }

    std::string m_sim;
    FILE* m_tool = nullptr;
};

TEST_F(IapTool, BrowsesTheDefaultLibraryInPagesOfTenByUsbAndBySerial) {
    std::string tracks;
    for (int i = 0; i < 27; ++i)
        tracks += "24 " + std::to_string(i) + " ";
    for (const std::string attachment : {"usb", "serial"}) {
        ASSERT_EQ(Sim("ipod plug " + attachment), 0) << m_sim;
        const std::string connect = attachment == "usb" ? "Connect\n" : "Connect serial\n";
        ASSERT_EQ(Run(connect + "Start\nStartIDPS\nwait 1 30000\nBrowserStart\nwait 20 10000\nBrowserGoRoot\n"
                                "wait 21\nBrowserGetRecords 0 2\nwait 25\nBrowserSelect 0\nwait 21 10000\n"
                                "BrowserGetRecords 0 8\nwait 25\nBrowserSelect 4\nwait 21 10000\n"
                                "BrowserGetRecords 0 27\nwait 25 30000\n"),
                  0)
            << attachment << "\n"
            << m_err << m_out;
        // The remote control says it is there as it is built.
        std::string expected =
            "registeriPodAck\r\niAP_lib version 1.10\n1 1\n20 1\n21 2\n22 0 0\n22 1 1\n25 0\n21 8\n";
        for (int row = 0; row < 8; ++row)
            expected += "23 " + std::to_string(row) + " " + std::to_string(row) + "\n";
        expected += "25 0\n21 27\n";
        ASSERT_EQ(m_out.substr(0, expected.size()), expected) << attachment;
        // The 27 track names in order, then the list's end.
        size_t at = expected.size();
        for (int i = 0; i < 27; ++i) {
            const std::string head = "24 " + std::to_string(i) + " ";
            ASSERT_EQ(m_out.compare(at, head.size(), head), 0) << attachment << " record " << i << "\n"
                                                               << m_out;
            at = m_out.find('\n', at) + 1;
        }
        EXPECT_EQ(m_out.substr(at), "25 0\n") << attachment;
        EXPECT_NE(m_out.find("24 0 Night Roads 1\n"), std::string::npos);

        ASSERT_EQ(Sim("ipod records"), 0);
        // The accessory asked for the tracks in three pages: 0-9, 10-19, 20-26.
        for (const char* page : {"0x04 0x001A #", "05 00 00 00 00 00 00 00 0A", "05 00 00 00 0A 00 00 00 0A",
                                 "05 00 00 00 14 00 00 00 07"})
            EXPECT_NE(m_sim.find(page), std::string::npos) << attachment << " " << page << "\n" << m_sim;
        ASSERT_EQ(Sim("ipod state"), 0);
        EXPECT_NE(m_sim.find("mode extended"), std::string::npos) << m_sim;
        ASSERT_EQ(Sim("ipod unplug"), 0);
    }
}

// The coprocessor's faults, set from outside before the tool starts: the iPod refuses the authentication
// and the stack reports it ("1 0"), by USB and by serial.
TEST_F(IapTool, ReportsTheIpodsRefusalOfWhatTheCoprocessorGotWrong) {
    struct Case {
        const char* fault;
        const char* verdict;
    };
    const Case cases[] = {
        {"foreign 1", "authentication refused: certificate not trusted"},
        {"never-ready 1", "authentication refused: empty signature"},
        {"other-bytes 1", "authentication refused: signature does not match the challenge"},
    };
    for (const std::string attachment : {"usb", "serial"}) {
        for (const auto& c : cases) {
            ASSERT_EQ(Sim(std::string("cpchip ") + c.fault), 0) << m_sim;
            ASSERT_EQ(Sim("ipod plug " + attachment), 0) << m_sim;
            EXPECT_EQ(Run(ConnectLine(attachment) + "Start\nStartIDPS\nwait 1 30000\n"), 0)
                << attachment << " " << c.fault << "\n"
                << m_err;
            EXPECT_NE(m_out.find("\n1 0\n"), std::string::npos) << attachment << " " << c.fault << "\n"
                                                                << m_out;
            EXPECT_EQ(m_out.find("\n1 1\n"), std::string::npos) << attachment << " " << c.fault;
            ASSERT_EQ(Sim("ipod state"), 0);
            EXPECT_NE(m_sim.find(c.verdict), std::string::npos) << attachment << " " << c.fault << "\n"
                                                                << m_sim;
            ASSERT_EQ(Sim("ipod unplug"), 0);
            ASSERT_EQ(Sim("cpchip clear"), 0);
        }
    }
}

// Where each of the lines comes after the one before it in text; npos when one is missing or out of order.
size_t InOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const auto& line : lines) {
        at = text.find(line, at);
        if (at == std::string::npos)
            return at;
        at += line.size();
    }
    return at;
}

TEST_F(IapTool, PlaysAndReportsByUsbAndBySerial) {
    for (const std::string attachment : {"serial", "usb"}) {
        const bool usb = attachment == "usb";
        // By USB the iPod's clock runs slow, so that the bridge's output runs ahead and it stretches what
        // it copies; the last wait, for a sub-code that never comes, lets the last track play long enough.
        ASSERT_EQ(Sim(usb ? "ipod clock 0.9" : "ipod clock 1"), 0) << m_sim;
        ASSERT_EQ(Sim("ipod plug " + attachment), 0) << m_sim;
        EXPECT_EQ(
            RunPlaying(ConnectLine(attachment) +
                       "Start\nStartIDPS\nwait 1 30000\nPlayerStart\nwait 12\nPlaySelection 0 1\n"
                       "GetPlayStatus\nwait 10\nwait 13\nRequestTitle 1\nwait 7\nRequestArtwork 1\nwait 6\n"
                       "RequestLyrics 4\nwait lyrics\nPause\nwait 3\nStartFastForward\nwait 3\n"
                       "EndFastForwardRewind\nNextTrack\nwait 9\nGetPlayStatus\nwait 10\n" +
                       (usb ? "wait 99 6000\n" : "")),
            usb ? 1 : 0)
            << attachment << "\n"
            << m_err << m_out;
        EXPECT_EQ(m_err.find("velmora-iap: no sub-code"),
                  usb ? m_err.rfind("velmora-iap: no sub-code 99") : std::string::npos)
            << attachment << "\n"
            << m_err;
        for (const char* line :
             {"1 1\n", "10 241\n", "7 夜の高速\n", "6 artwork 64x64 format 2 8192 bytes\n", "lyrics 608 "})
            EXPECT_NE(m_out.find(line), std::string::npos) << attachment << " " << line << "\n" << m_out;
        // The states the player assumes at once, in the order of the calls; the iPod's position
        // notifications (every second) while it plays.
        EXPECT_NE(InOrder(m_out, {"3 1\n", "3 2\n", "3 1\n3 3\n", "3 1\n", "9 2\n"}), std::string::npos)
            << attachment << "\n"
            << m_out;
        EXPECT_NE(m_out.find("13 1\n"), std::string::npos) << attachment << "\n" << m_out;
        // The iPod got the selection and the controls in order: the toggle (its version is below 1.19),
        // fast-forward, its end, next; the 4-byte notification mask once. (Its record goes on over
        // connections: this one's starts at its IDPS start.)
        ASSERT_EQ(Sim("ipod records"), 0);
        m_sim = m_sim.substr(m_sim.rfind("0x00 0x38 "));
        EXPECT_NE(InOrder(m_sim, {"0x04 0x0017", " 05 00 00 00 01\n", "0x04 0x0029", " 01\n", "0x04 0x0029",
                                  " 05\n", "0x04 0x0029", " 07\n", "0x04 0x0029", " 03\n"}),
                  std::string::npos)
            << attachment << "\n"
            << m_sim;
        EXPECT_EQ(Count(m_sim, "0x04 0x0026"), 1u) << m_sim;
        ASSERT_EQ(Sim("ipod state"), 0);
        EXPECT_NE(m_sim.find("notifications 0x17\n"), std::string::npos) << m_sim;
        ASSERT_EQ(Sim("ipod unplug"), 0);
    }
    // Opened at 44100 Hz, then at each track's rate.
    const std::string record = Read(m_root + "/Temp/Wave/out0.txt");
    EXPECT_EQ(record.find("open 44100 2 16"), 0u) << record;
    EXPECT_LT(record.find("open 48000 2 16"), record.find("open 32000 2 16")) << record;
    EXPECT_NE(record.find("open 32000 2 16"), std::string::npos) << record;

    const std::string pcm = Read(m_root + "/Temp/Wave/out0.pcm");
    std::vector<uint16_t> left;
    for (size_t i = 0; i + 4 <= pcm.size(); i += 4)
        left.push_back(
            static_cast<uint16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8));
    size_t at = 0;
    while (at < left.size() && left[at] == 0)
        ++at;
    EXPECT_GE(at, 10u * 2048);
    size_t pattern = 0, stretched = 0;
    for (size_t i = at + 1; i < left.size(); ++i) {
        if (left[i] == 0 || left[i - 1] == 0)
            continue; // silence between the track's bridge and the next
        pattern += left[i] == static_cast<uint16_t>(left[i - 1] == 65535 ? 1 : left[i - 1] + 1);
        stretched += left[i] == left[i - 1];
        ASSERT_TRUE(left[i] == left[i - 1] || left[i] == (left[i - 1] == 65535 ? 1 : left[i - 1] + 1) ||
                    left[i] < left[i - 1])
            << i;
    }
    EXPECT_GT(pattern, 2048u);
    EXPECT_GT(stretched, 0u);
}

// Pulled while it plays and started again: each time authenticated anew, playing and reporting.
TEST_F(IapTool, ReconnectsTwentyTimesInARowWithThePlayObjectsInUse) {
    for (const std::string attachment : {"usb", "serial"}) {
        ASSERT_EQ(Sim("ipod plug " + attachment), 0) << m_sim;
        StartTool("VELMORA_WAVE_OUT0=file");
        Feed(ConnectLine(attachment));
        for (size_t i = 1; i <= 20; ++i) {
            Feed("Start\nStartIDPS\nwait 1 30000\nPlayerStart\nwait 12\nPlaySelection 0 1\nGetPlayStatus\n"
                 "wait 10\nRequestTitle 1\nwait 7\n");
            ASSERT_TRUE(WaitOut("7 夜の高速\n", i)) << attachment << " connection " << i << "\n"
                                                    << m_out << Read(m_dir + "/err");
            ASSERT_EQ(Sim("ipod unplug"), 0);
            ASSERT_EQ(Sim("ipod plug " + attachment), 0) << m_sim;
        }
        EXPECT_EQ(StopTool(), 0) << attachment << "\n" << m_err;
        EXPECT_EQ(Count(m_out, "\n1 1\n"), 20u) << attachment;
        EXPECT_EQ(Count(m_out, "\n1 0\n"), 0u) << attachment;
        EXPECT_EQ(Count(m_out, "\n10 241\n"), 20u) << attachment;
        ASSERT_EQ(Sim("ipod unplug"), 0);
    }
}

// What the iPod starts itself, told by `velmora-sim ROOT ipod ...`: the stack acknowledges it to the iPod
// and reports it to its listeners.
TEST_F(IapTool, AnswersAndReportsWhatTheIpodStarts) {
    struct Case {
        const char* command;
        const char* reported; // what the tool prints of the listener's report; null for nothing
        const char* ack;      // the acknowledgement the iPod received
    };
    const Case cases[] = {
        {"session open 5 1", "session open 5 1\n", "0x00 0x41 #"},
        {"session data 5 01 02 0A", "session data 5 01 02 0A\n", " 00 43\n"},
        {"session close 5", "session close 5\n", " 00 40\n"},
        {"voiceover 0 7", "voiceover 7 0\n", nullptr},
        {"voiceover 1 3", "voiceover 7 3\n", nullptr},
        {"voiceover 2 1", "voiceover status 1\n", nullptr},
        {"voiceover 2 0", "voiceover status 0\n", nullptr},
        // A type the stack does not know reports the stored values unchanged.
        {"voiceover 9 9", "voiceover 7 3\n", nullptr},
        {"hid 01 02 03", nullptr, "0x02 0x81 #"},
    };
    ASSERT_EQ(Sim("ipod plug usb"), 0) << m_sim;
    StartTool("");
    Feed("Connect\nStart\nStartIDPS\nwait 1 30000\n");
    ASSERT_TRUE(WaitOut("\n1 1\n")) << m_out;
    for (const auto& c : cases) {
        const size_t before = c.reported ? Count(Read(m_dir + "/out"), c.reported) : 0;
        ASSERT_EQ(Sim(std::string("ipod ") + c.command), 0) << c.command << ": " << m_sim;
        if (c.reported) {
            EXPECT_TRUE(WaitOut(c.reported, before + 1)) << c.command << "\n" << m_out;
        }
        if (c.ack) {
            EXPECT_TRUE(WaitRecord(c.ack)) << c.command << "\n" << m_sim;
        }
    }
    // Each session message acknowledged once, in order, and the HID report with 0x81.
    ASSERT_EQ(Sim("ipod records"), 0);
    EXPECT_NE(InOrder(m_sim, {"0x00 0x41 #", " 00 3F\n", "0x00 0x41 #", " 00 43\n", "0x00 0x41 #", " 00 40\n",
                              "0x02 0x81 #", " 00 11\n"}),
              std::string::npos)
        << m_sim;
    EXPECT_EQ(Count(m_sim, "0x00 0x41 #"), 3u) << m_sim;
    EXPECT_EQ(StopTool(), 0) << m_err;
    // Nothing the iPod can start without a plugged iPod.
    ASSERT_EQ(Sim("ipod unplug"), 0);
    EXPECT_NE(Sim("ipod voiceover 0 1"), 0);
    EXPECT_NE(m_sim.find("no iPod is plugged in"), std::string::npos) << m_sim;
}

// An iPod that refuses the 4-byte notification mask gets the one-byte request; the player then asks for
// the play status after a selection, and the iPod's notifications (the position in milliseconds) follow.
TEST_F(IapTool, FallsBackToTheOneByteRequestWhenTheIpodRefusesTheMask) {
    ASSERT_EQ(Sim("ipod mask refuse"), 0) << m_sim;
    ASSERT_EQ(Sim("ipod plug usb"), 0) << m_sim;
    EXPECT_EQ(
        Run("Connect\nStart\nStartIDPS\nwait 1 30000\nPlayerStart\nwait 12\nPlaySelection 0 1\nwait 10\n"
            "wait 13\nwait 13\n"),
        0)
        << m_err << m_out;
    EXPECT_NE(InOrder(m_out, {"3 1\n", "10 241\n", "13 1\n", "13 2\n"}), std::string::npos) << m_out;
    ASSERT_EQ(Sim("ipod records"), 0);
    EXPECT_NE(InOrder(m_sim, {"0x04 0x0026", " 00 00 00 17\n", "0x04 0x0026", " 01\n", "0x04 0x0017",
                              " 05 00 00 00 01\n"}),
              std::string::npos)
        << m_sim;
    // The status asked for right after the selection, before the pause of the tool's closing.
    const size_t selected = m_sim.find("0x04 0x0017");
    EXPECT_LT(m_sim.find("0x04 0x001C", selected), m_sim.find("0x04 0x0029", selected)) << m_sim;
    ASSERT_EQ(Sim("ipod state"), 0);
    EXPECT_NE(m_sim.find("notifications 0x0F, 4-byte mask refused\n"), std::string::npos) << m_sim;
}

} // namespace
