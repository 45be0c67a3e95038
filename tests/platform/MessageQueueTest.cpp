/*
 * Checks the message queue that each thread of the window system owns: the order in which kinds of
 * messages come out, filters, quitting, timers, broadcasts and the limit on posts. Most tests post
 * to their own thread and take the messages back with PeekMessage or GetMessage, on a clock that
 * moves only when told to. What window procedures receive is read from the shared Log, which is
 * also how a test follows messages handled on another thread.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/WindowTestSupport.h"

using namespace wintest;

namespace {

class MessageQueue : public WindowTest {
protected:
    void SetUp() override {
        // Set before the base class starts up, so its setup already runs on the manual clock. Time
        // stands at 1000 until a test advances it.
        velmora::Clock::UseManual(1000);
        WindowTest::SetUp();
    }

    // Takes all that matches and returns the message numbers in order. A max and min of 0 mean no
    // range.
    std::vector<UINT> Drain(HWND filter = nullptr, UINT min = 0, UINT max = 0) {
        std::vector<UINT> got;
        MSG msg;
        // Removing a WM_PAINT does not end it: it comes back as long as the window has an invalid
        // area. Without the ValidateRect below this loop would not finish.
        while (PeekMessage(&msg, filter, min, max, PM_REMOVE)) {
            got.push_back(msg.message);
            if (msg.message == WM_PAINT)
                ValidateRect(msg.hwnd, nullptr);
        }
        return got;
    }
};

} // namespace

TEST_F(MessageQueue, PostedMessagesKeepOrderAndQuitComesAfterThem) {
    HWND hwnd = MakeWindow(0);
    for (UINT i = 0; i < 5; ++i)
        ASSERT_TRUE(PostMessage(hwnd, WM_USER + i, i, -static_cast<LPARAM>(i)));
    // Quit is a pending state, not a place in the queue, so the message posted after it still
    // comes out before WM_QUIT.
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessage(hwnd, WM_USER + 5, 5, -5));
    MSG msg;
    for (UINT i = 0; i < 6; ++i) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.hwnd, hwnd);
        EXPECT_EQ(msg.message, WM_USER + i);
        EXPECT_EQ(msg.wParam, i);
        EXPECT_EQ(msg.lParam, -static_cast<LPARAM>(i));
        EXPECT_EQ(msg.time, 1000u);
    }
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT is taken once";
}

TEST_F(MessageQueue, PostedWmQuitEndsTheLoopToo) {
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 9, 0);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(MessageQueue, OrderIsSentPostedQuitPaintTimer) {
    HWND hwnd = MakeWindow(WS_VISIBLE);
    // Clears away what showing the window caused, its first paint included, so that only the
    // messages set up below are counted.
    Drain();
    // The kinds are set up roughly in the reverse of the expected order, so plain first-in,
    // first-out delivery would fail.
    SetTimer(hwnd, 1, 10, nullptr);
    velmora::Clock::Advance(10);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostQuitMessage(0);
    PostMessage(hwnd, WM_USER, 0, 0);
    std::thread sender([&] { SendMessage(hwnd, WM_APP, 0, 0); });
    // SendMessage blocks the sender until this thread handles the message. Waiting until it is
    // pending makes sure the first peek finds it.
    ASSERT_TRUE(WaitUntilPendingSent(GetCurrentThreadId(), 1));
    Log::Get().Clear();
    MSG msg;
    std::vector<UINT> taken;
    // The peek runs the sent message's window procedure inside the call and then returns a posted
    // one, so WM_APP reaches the log but not this list. Taking WM_QUIT does not stop the paint and
    // timer behind it.
    for (int i = 0; i < 4 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        taken.push_back(msg.message);
        if (msg.message == WM_PAINT)
            ValidateRect(hwnd, nullptr);
    }
    sender.join();
    EXPECT_EQ(Log::Get().Messages(hwnd), std::vector<UINT>{WM_APP})
        << "the sent message is handled, not returned";
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueue, FiltersSelectWindowAndRange) {
    HWND a = MakeWindow(0);
    HWND b = MakeWindow(0);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    PostMessage(a, WM_APP, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued; the last case below has to find it again.
    EXPECT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    struct Case {
        HWND hwnd;
        UINT min, max;
        std::vector<UINT> want;
    } cases[] = {
        {reinterpret_cast<HWND>(-1), 0, 0, {WM_USER + 3}},
        {a, WM_APP, WM_APP, {WM_APP}},
        {nullptr, WM_USER, WM_USER + 2, {WM_USER + 1, WM_USER + 2}},
    };
    // The cases share one queue, so their order matters. An HWND of -1 picks only messages without
    // a window, and both ends of a range count. Together they take all four posts.
    for (auto& c : cases)
        EXPECT_EQ(Drain(c.hwnd, c.min, c.max), c.want);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(MessageQueue, QuitIsTakenWhateverTheFilter) {
    HWND a = MakeWindow(0);
    PostQuitMessage(1);
    MSG msg;
    // The quit matches neither the window nor the range, yet it has to end the wait.
    EXPECT_FALSE(GetMessage(&msg, a, WM_USER, WM_USER));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MessageQueue, ThreadMessagesNeedAThreadThatUsesTheWindowSystem) {
    std::atomic<DWORD> plain{0};
    std::promise<void> done;
    std::thread t([&] {
        plain = GetCurrentThreadId();
        done.get_future().wait();
    });
    // The thread is kept alive by the promise until the post has been tried, so the refusal is due
    // to its having no queue, not to its having ended.
    while (!plain)
        std::this_thread::yield();
    EXPECT_FALSE(PostThreadMessage(plain, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    done.set_value();
    t.join();

    UiThread ui;
    EXPECT_TRUE(PostThreadMessage(ui.ThreadId(), WM_QUIT, 4, 0));
    ui.Stop();
    EXPECT_EQ(ui.ExitCode(), 4);
}

TEST_F(MessageQueue, PostingWakesAGetMessageOnAnotherThread) {
    UiThread ui;
    for (UINT i = 0; i < 50; ++i)
        ASSERT_TRUE(PostMessage(ui.Hwnd(), WM_USER + i, i, 0));
    // Posts return at once, so the test waits for the last one to reach the window procedure. With
    // order kept, the other 49 are handled by then.
    ASSERT_TRUE(
        Log::Get().WaitFor([&](auto& calls) { return Log::CountIn(calls, ui.Hwnd(), WM_USER + 49) == 1; }));
    std::vector<UINT> got;
    for (auto& c : Log::Get().Calls())
        if (c.message >= WM_USER && c.message < WM_USER + 50) {
            got.push_back(c.message);
            EXPECT_EQ(c.thread, ui.ThreadId());
        }
    ASSERT_EQ(got.size(), 50u);
    for (UINT i = 0; i < 50; ++i)
        EXPECT_EQ(got[i], WM_USER + i);
}

TEST_F(MessageQueue, BroadcastReachesEveryTopLevelWindow) {
    HWND a = MakeWindow(0);
    HWND b = MakeWindow(0);
    HWND child = MakeWindow(WS_CHILD, a);
    UINT vantrell = RegisterWindowMessage(u"UWM_HAND_MAIN");
    EXPECT_TRUE(PostMessage(HWND_BROADCAST, vantrell, 1, 2));
    MSG msg;
    std::vector<HWND> got;
    while (PeekMessage(&msg, nullptr, vantrell, vantrell, PM_REMOVE))
        got.push_back(msg.hwnd);
    // The order among windows is not part of the check. Comparing whole lists still catches a
    // window reached twice, or the child being reached.
    std::sort(got.begin(), got.end());
    std::vector<HWND> want{a, b};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    (void)child;
}

TEST_F(MessageQueue, TimerProcIsCalledByDispatchOnlyForLiveTimers) {
    // Static because the callback is a plain function pointer and cannot capture locals.
    static int calls = 0;
    static UINT_PTR seenId = 0;
    struct P {
        static void CALLBACK Proc(HWND, UINT msg, UINT_PTR id, DWORD) {
            EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
            seenId = id;
            ++calls;
        }
    };
    // With no window the id passed in is ignored and a new one is returned, which KillTimer needs
    // later.
    UINT_PTR id = SetTimer(nullptr, 0, 50, P::Proc);
    ASSERT_NE(id, 0u);
    velmora::Clock::Advance(50);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, id);
    DispatchMessage(&msg);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenId, id);
    EXPECT_TRUE(KillTimer(nullptr, id));
    // The old MSG still carries the callback's address, so dispatch has to check that the timer
    // lives before calling it.
    DispatchMessage(&msg);
    EXPECT_EQ(calls, 1) << "a WM_TIMER whose timer is gone calls nothing";
}

TEST_F(MessageQueue, MessageTimeAndPosition) {
    HWND hwnd = MakeWindow(0, nullptr, {100, 50, 300, 250});
    velmora::Clock::Advance(234);
    PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN));
    EXPECT_EQ(msg.time, 1234u);
    EXPECT_EQ(GetMessageTime(), 1234);
    // The point comes from the posted lParam, moved to screen coordinates: 100 + 5 and 50 + 6. The
    // time is the 1000 at the start plus 234.
    EXPECT_EQ(msg.pt.x, 105);
    EXPECT_EQ(msg.pt.y, 56);
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(105, 56)));
}

TEST_F(MessageQueue, AFullQueueRefusesMorePosts) {
    HWND hwnd = MakeWindow(0);
    size_t posted = 0;
    // The bound of 20000 ends the loop even if no post is ever refused.
    while (posted < 20000 && PostMessage(hwnd, WM_USER, posted, 0))
        ++posted;
    EXPECT_EQ(posted, velmora::MessageQueue::MaxPosted);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // The oldest post comes out first, so the refused one pushed nothing out.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(PostMessage(hwnd, WM_USER, 0, 0)) << "room again once one is taken";
}
