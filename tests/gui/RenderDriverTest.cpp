// The render thread: when a frame is due, the limiter, suspend and resume, its end.
#include <gtest/gtest.h>

#include <future>

#include "gui/GuiTestSupport.h"

using guitest::TestDriver;
using guitest::TestWindow;
using velmora::Clock;

namespace {

class RenderThread : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Config().headless = true;
        // Time moves only when a test says so: no time-out wakes the thread behind its back.
        Clock::UseManual(1000);
        ASSERT_NE(window.Get(), nullptr);
        ASSERT_TRUE(driver.StartThread(window.Get()));
    }

    guitest::DebugLog log;
    TestWindow window;
    TestDriver driver;
};

} // namespace

TEST_F(RenderThread, RunsAtTheGivenPriorityAndStartsOnce) {
    EXPECT_EQ(CeGetThreadPriority(driver.RenderThread()), 250);
    EXPECT_FALSE(driver.StartThread(window.Get()));
}

TEST_F(RenderThread, ARequestInvalidatesTheWholeWindowWithoutErasing) {
    driver.RequestFrame();
    ASSERT_TRUE(driver.WaitForWakes(1));
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(window.Get(), &update, FALSE));
    EXPECT_EQ(update.right - update.left, 800);
    EXPECT_EQ(update.bottom - update.top, 480);
    // Painting without erasing: BeginPaint reports no background to erase.
    PAINTSTRUCT ps;
    BeginPaint(window.Get(), &ps);
    EXPECT_FALSE(ps.fErase);
    EndPaint(window.Get(), &ps);
}

TEST_F(RenderThread, LimiterDropsASecondRequestTenMillisecondsAfterTheFrame) {
    // A finger goes down: the first request brings a frame.
    driver.OnTouchDown({10, 10});
    ASSERT_TRUE(driver.WaitForWakes(1));
    EXPECT_TRUE(window.TakeInvalidation());

    Clock::Advance(10);
    driver.RequestFrameLimited();
    ASSERT_TRUE(driver.WaitForWakes(2));
    EXPECT_FALSE(window.TakeInvalidation());

    // 16 ms after the frame is still too soon; 17 ms is not.
    Clock::Advance(6);
    driver.RequestFrameLimited();
    ASSERT_TRUE(driver.WaitForWakes(3));
    EXPECT_FALSE(window.TakeInvalidation());
    Clock::Advance(1);
    driver.RequestFrameLimited();
    ASSERT_TRUE(driver.WaitForWakes(4));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, LiftingTheFingerTurnsTheLimiterOff) {
    driver.OnTouchDown({10, 10});
    ASSERT_TRUE(driver.WaitForWakes(1));
    window.TakeInvalidation();
    Clock::Advance(5);
    driver.OnTouchUp({10, 10});
    ASSERT_TRUE(driver.WaitForWakes(2));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, ADroppedRequestsFrameComesWithTheNextTimeOut) {
    driver.RequestFrameLimited();
    ASSERT_TRUE(driver.WaitForWakes(1));
    window.TakeInvalidation();
    Clock::Advance(10);
    driver.RequestFrameLimited();
    ASSERT_TRUE(driver.WaitForWakes(2));
    ASSERT_FALSE(window.TakeInvalidation());
    // No further request: the frame time-out (1000 ms) brings it.
    for (int step = 0; step < 300 && driver.Wakes() == 2; ++step) {
        Clock::Advance(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(driver.WaitForWakes(3));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, ANewFrameTimeoutWakesTheThreadOnce) {
    driver.SetFrameTimeout(500);
    ASSERT_TRUE(driver.WaitForWakes(1));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, OnlyAChangedFrameTimeoutSignalsTheFrameEvent) {
    // Suspended, the thread leaves the event as it is for the test to look at.
    driver.SuspendUI();
    driver.SetFrameTimeout(1000);
    EXPECT_EQ(WaitForSingleObject(driver.FrameEvent(), 0), WAIT_TIMEOUT);
    driver.SetFrameTimeout(20);
    EXPECT_EQ(WaitForSingleObject(driver.FrameEvent(), 0), WAIT_OBJECT_0);
    driver.SetFrameTimeout(20);
    EXPECT_EQ(WaitForSingleObject(driver.FrameEvent(), 0), WAIT_TIMEOUT);
}

TEST_F(RenderThread, DisablingSwapTwiceLogsTwiceAndSuspendsOnce) {
    driver.EnableSwap(FALSE);
    driver.EnableSwap(FALSE);
    EXPECT_EQ(log.Count("EnableSwap.0\n"), 2);
    EXPECT_EQ(log.Count("UI Suspended.\n"), 1);
    EXPECT_FALSE(driver.GetRunFlag());
    EXPECT_FALSE(driver.SwapEnabled());

    // One resume is enough: the thread was suspended once, and resuming asks for a frame.
    driver.EnableSwap(TRUE);
    EXPECT_EQ(log.Count("EnableSwap.1\n"), 1);
    EXPECT_EQ(log.Count("UI Resumed.\n"), 1);
    EXPECT_TRUE(driver.GetRunFlag());
    EXPECT_TRUE(driver.SwapEnabled());
    ASSERT_TRUE(driver.WaitForWakes(1));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, ResumeRequestsAFrameAndOnlyWhenSuspended) {
    driver.ResumeUI();
    EXPECT_EQ(log.Count("UI Resumed.\n"), 0);
    driver.SuspendUI();
    driver.ResumeUI();
    EXPECT_EQ(log.Count("UI Resumed.\n"), 1);
    ASSERT_TRUE(driver.WaitForWakes(1));
    EXPECT_TRUE(window.TakeInvalidation());
}

TEST_F(RenderThread, ADestroyedWindowEndsTheThreadAtItsNextWakeUp) {
    window.Destroy();
    EXPECT_EQ(WaitForSingleObject(driver.RenderThread(), 0), WAIT_TIMEOUT);
    driver.RequestFrame();
    ASSERT_TRUE(guitest::WaitForThreadEnd(driver.RenderThread()));
    DWORD dwCode = STILL_ACTIVE;
    ASSERT_TRUE(GetExitCodeThread(driver.RenderThread(), &dwCode));
    EXPECT_EQ(dwCode, 0u);
    EXPECT_EQ(log.Count("---QUIT GUIRenderThreadProc!\r\n"), 1);
}

namespace {

// Destroys the driver on another thread and tells whether that finished (in generous real time).
bool DestroysPromptly(TestDriver* pDriver) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached, so that a destructor that hangs fails the test instead of blocking it.
    std::thread([pDriver, done] {
        delete pDriver;
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

} // namespace

TEST(RenderThreadStop, TheDestructorStopsAndJoinsTheThread) {
    velmora::Config().headless = true;
    // The manual clock never moves here, so a sleep in the destructor would never end.
    Clock::UseManual(1000);
    TestWindow window;
    auto* pDriver = new TestDriver;
    ASSERT_TRUE(pDriver->StartThread(window.Get()));
    ASSERT_TRUE(DestroysPromptly(pDriver));
}

TEST(RenderThreadStop, TheDestructorStopsASuspendedThread) {
    velmora::Config().headless = true;
    Clock::UseManual(1000);
    TestWindow window;
    auto* pDriver = new TestDriver;
    ASSERT_TRUE(pDriver->StartThread(window.Get()));
    pDriver->EnableSwap(FALSE);
    ASSERT_TRUE(DestroysPromptly(pDriver));
}

TEST(RenderThreadStop, ADriverThatNeverStartedDestroysCleanly) {
    auto* pDriver = new TestDriver;
    pDriver->RequestFrame();
    pDriver->SetFrameTimeout(20);
    ASSERT_TRUE(DestroysPromptly(pDriver));
}
