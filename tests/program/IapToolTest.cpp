// velmora-iap as a process against the simulator's iPod plugged in by USB: authentication, play and
// its reports, texts, artwork and lyrics, and the iPod's audio on wave output 0 (VELMORA_WAVE_OUT0=file):
// each new track's rate reopens it, and the pattern arrives in order after the first silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KernelSegment.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class IapTool : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-iap-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
        m_root = m_dir + "/root";
        fs::create_directories(m_root);
        Sim("");
        std::system(
            (std::string(VELMORA_SIMD_PATH) + " --root " + m_root + " > " + m_dir + "/simd 2>&1 &").c_str());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(m_root + "/.velmora/sim/ready") && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Sim("ipod plug usb"), 0);
    }
    void TearDown() override {
        Sim("quit");
        velmora::KernelSegment::RemoveNamespace(m_root);
        fs::remove_all(m_dir);
    }
    int Sim(const std::string& command) {
        if (command.empty())
            return 0;
        return std::system(
            (std::string(VELMORA_SIM_TOOL) + " " + m_root + " " + command + " > /dev/null").c_str());
    }
    int Run(const std::string& lines) {
        std::ofstream(m_dir + "/in") << lines;
        const std::string command = "VELMORA_WAVE_OUT0=file " + std::string(VELMORA_IAP_TOOL) + " " + m_root +
                                    " < " + m_dir + "/in > " + m_dir + "/out 2> " + m_dir + "/err";
        const int status = std::system(command.c_str());
        m_out = Read(m_dir + "/out");
        m_err = Read(m_dir + "/err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_dir, m_root, m_out, m_err;
};

TEST_F(IapTool, PlaysReportsAndCarriesTheIpodsAudioToWaveOutput0) {
    EXPECT_EQ(
        Run("Connect\nStart\nStartIDPS\nwait 1\nPlayerStart\nwait 12\nPlaySelection 0 1\nGetPlayStatus\n"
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
