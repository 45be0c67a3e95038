// A simulated program's window and watch: what it publishes of its window and its own lines, what it
// logs as changed, and how it closes its window and ends once it is over.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fixtures/PumpUntil.h"
#include "sim/frame/WindowProgram.h"
#include "SimTestRoot.h"
#include "velmora/SharedPublication.h"

using velmora::SharedPublication;
using velmora::sim::WindowProgram;

namespace {

class ProbeProgram : public WindowProgram {
public:
    ProbeProgram() : WindowProgram("Probe") {}
    ~ProbeProgram() override { Finish(); }

    int Run() {
        m_hwnd = MakeWindow(u"VelmoraProbeProgram", WS_EX_TOPMOST);
        if (!m_hwnd)
            return 1;
        ShowWindow(m_hwnd, SW_SHOW);
        StartWatch();
        Pump();
        Finish();
        return 0;
    }

    std::atomic<bool> over{false};
    std::atomic<int> painted{0};

private:
    void Await(DWORD) override { Sleep(5); }
    bool Over() const override { return over; }
    std::string More(std::vector<std::string>* changes) override {
        if (++m_looks <= 2)
            changes->push_back("probe look " + std::to_string(m_looks));
        return "probe line\n";
    }
    int m_looks = 0;
    void Paint(HDC, int width, int height) override { painted = width * height; }
};

class WindowProgramTest : public SimTestRoot {};

TEST_F(WindowProgramTest, PublishesItsWindowAndLinesAndEndsWhenOver) {
    ProbeProgram program;
    std::atomic<int> code{-1};
    std::thread run([&] { code = program.Run(); });
    const int width = velmora::Config().screenWidth, height = velmora::Config().screenHeight;
    const std::string window = "window visible yes, at 0,0 size " + std::to_string(width) + "x" +
                               std::to_string(height) + ", topmost yes, foreground ";
    SharedPublication::Contents seen;
    const bool looked = PumpUntil([&] {
        std::string error;
        return SharedPublication::Read(WindowProgram::PublicationName("Probe"), "probe", &seen, &error) &&
               seen.log.size() >= 3 && program.painted == width * height;
    });
    program.over = true;
    run.join();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(looked) << seen.state;

    const std::string head = "program Probe pid " + std::to_string(getpid()) + "\n" + window;
    EXPECT_EQ(seen.state.compare(0, head.size(), head), 0) << seen.state;
    EXPECT_NE(seen.state.find("\nprobe line\nrunning\n"), std::string::npos) << seen.state;
    // The window's line is logged when it changes, not at every look; the program's own lines follow.
    ASSERT_EQ(seen.log.size(), 3u);
    EXPECT_EQ(seen.log[0].compare(0, window.size(), window), 0) << seen.log[0];
    EXPECT_EQ(seen.log[1], "probe look 1");
    EXPECT_EQ(seen.log[2], "probe look 2");
}

} // namespace
