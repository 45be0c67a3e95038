// velmora-iap as a process against a running simulator, by USB and by serial: authenticated, the iPod
// in its extended mode, the root list, the eight menu rows and the track list of the default library in
// pages of at most 10, as the iPod's own record of the frames shows; then play and its reports, texts,
// artwork and lyrics, and the iPod's audio on wave output 0 (VELMORA_WAVE_OUT0=file): each new track's
// rate reopens it, and the pattern arrives in order after the first silence.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ToolProcessFixture.h"

namespace {

class IapTool : public ToolProcessFixture {
protected:
    void SetUp() override {
        ToolProcessFixture::SetUp();
        ASSERT_EQ(std::system((std::string(VELMORA_SIMD_PATH) + " --root " + m_root + " > " + m_dir +
                               "/simd.log 2>&1 &")
                                  .c_str()),
                  0);
        // Up once it answers its control channel.
        for (int i = 0; i < 600 && Sim("ipod state") != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(Sim("ipod state"), 0) << Read(m_dir + "/simd.log");
    }
    void TearDown() override {
        Sim("quit");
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

    std::string m_sim;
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

TEST_F(IapTool, PlaysReportsAndCarriesTheIpodsAudioToWaveOutput0) {
    ASSERT_EQ(Sim("ipod plug usb"), 0) << m_sim;
    EXPECT_EQ(
        RunPlaying(
            "Connect\nStart\nStartIDPS\nwait 1\nPlayerStart\nwait 12\nPlaySelection 0 1\nGetPlayStatus\n"
            "wait 10\nRequestTitle 1\nwait 7\nRequestArtwork 1\nwait 6\nRequestLyrics 4\nwait lyrics\n"
            "NextTrack\nwait 9\nGetPlayStatus\nwait 10\nwait 99 2500\n"),
        1)
        << m_err;
    // The last wait, for a sub-code that never comes, lets the track's audio play for a while.
    EXPECT_EQ(m_err.find("velmora-iap: no sub-code"), m_err.rfind("velmora-iap: no sub-code 99")) << m_err;
    for (const char* line :
         {"1 1\n", "3 1\n", "10 241\n", "7 夜の高速\n", "6 artwork 64x64 format 2 8192 bytes\n", "9 2\n"})
        EXPECT_NE(m_out.find(line), std::string::npos) << line << "\n" << m_out;
    EXPECT_NE(m_out.find("lyrics 608 "), std::string::npos) << m_out;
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
    size_t pattern = 0;
    for (size_t i = at + 1; i < left.size(); ++i) {
        if (left[i] == 0 || left[i - 1] == 0)
            continue; // silence between the track's bridge and the next
        pattern += left[i] == static_cast<uint16_t>(left[i - 1] == 65535 ? 1 : left[i - 1] + 1);
        ASSERT_TRUE(left[i] == left[i - 1] || left[i] == (left[i - 1] == 65535 ? 1 : left[i - 1] + 1) ||
                    left[i] < left[i - 1])
            << i;
    }
    EXPECT_GT(pattern, 2048u);
}

} // namespace
