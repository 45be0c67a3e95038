// The simulator's faults in the media engine's steps: a stalled step holds its caller until the fault
// is cleared, its abort flag is set or the program closes, so that a close is never held up by it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MediaFaults.h"
#include "windows.h"

namespace {

using velmora::MediaFaults;

class MediaFaultsTest : public ::testing::Test {
protected:
    void TearDown() override { MediaFaults::Instance().Clear(); }

    // Runs the step on a thread of its own; done and passed tell how it ended.
    std::thread Stalled(MediaFaults::Step step, const std::atomic<bool>* abort = nullptr) {
        MediaFaults::Instance().Set(step, MediaFaults::Fault::Stall);
        return std::thread([this, step, abort] {
            passed = MediaFaults::Instance().Pass(step, abort);
            done = true;
        });
    }

    std::atomic<bool> done{false}, passed{false};
};

TEST_F(MediaFaultsTest, AStallEndsWhenClearedAndTheStepGoesOn) {
    std::thread step = Stalled(MediaFaults::Step::Open);
    EXPECT_TRUE(MediaFaults::Instance().Stalled(MediaFaults::Step::Open));
    EXPECT_FALSE(MediaFaults::Instance().Stalled(MediaFaults::Step::Play));
    MediaFaults::Instance().Clear();
    step.join();
    EXPECT_TRUE(passed);
}

TEST_F(MediaFaultsTest, AStallEndsAsAFailureWhenItsCallerAborts) {
    std::atomic<bool> abort{false};
    std::thread step = Stalled(MediaFaults::Step::Info, &abort);
    abort = true;
    MediaFaults::Instance().Wake();
    step.join();
    EXPECT_FALSE(passed);
}

// The shell's close: its GUI thread takes WM_QUIT, then joins the threads of its player.
TEST_F(MediaFaultsTest, AStallEndsAsAFailureOnceAThreadTakesItsQuit) {
    std::thread step = Stalled(MediaFaults::Step::Open);
    std::thread gui([] {
        PostQuitMessage(0);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
    });
    gui.join();
    step.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(passed);
}

// A step the player reaches only after the GUI thread took its quit must not hold the close.
TEST_F(MediaFaultsTest, AStallReachedAfterTheQuitFailsAtOnce) {
    MediaFaults::Instance().Set(MediaFaults::Step::Play, MediaFaults::Fault::Stall);
    std::thread([] {
        PostQuitMessage(0);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
    }).join();
    EXPECT_FALSE(MediaFaults::Instance().Pass(MediaFaults::Step::Play));
}

} // namespace
