/*
 * Checks how SendMessage and its relatives behave within one thread and between threads. Most
 * tests put a hook in Log that answers Ask or AskBack, send to a window and compare the returned
 * value; Log also records the calls, which shows where a message ran or that it never did. A
 * UiThread answers for its own window, while a window made by the test thread gets messages from
 * other threads when that thread waits in a send or peeks. Tests that need a blocked sender call
 * WaitUntilPendingSent before they end, destroy or advance anything.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/WindowTestSupport.h"

using namespace wintest;

namespace {

class SendMessageTest : public WindowTest {
protected:
};

constexpr UINT Ask = WM_APP + 1;
constexpr UINT AskBack = WM_APP + 2;

} // namespace

TEST_F(SendMessageTest, SameThreadCallsTheProcedureDirectly) {
    HWND hwnd = MakeWindow(0);
    Log::Get().SetHook([](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (msg == Ask) {
            // A send within one thread is a plain call, so no sender is waiting, and 40 + 2 = 42
            // comes straight back.
            EXPECT_FALSE(InSendMessage());
            return static_cast<LRESULT>(w) + l;
        }
        return std::nullopt;
    });
    EXPECT_EQ(SendMessage(hwnd, Ask, 40, 2), 42);
    // No sent message is being handled here, so there is nobody to release.
    EXPECT_FALSE(ReplyMessage(1));
}

TEST_F(SendMessageTest, CrossThreadIsAnsweredOnTheOwnerThread) {
    UiThread ui;
    Log::Get().SetHook([&](HWND, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (msg == Ask) {
            EXPECT_TRUE(InSendMessage());
            return static_cast<LRESULT>(w * 2);
        }
        return std::nullopt;
    });
    EXPECT_EQ(SendMessage(ui.Hwnd(), Ask, 21, 0), 42);
    // The answer 21 * 2 = 42 does not tell where the handler ran; the thread id in the log does.
    auto calls = Log::Get().Calls();
    auto it = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.message == Ask; });
    ASSERT_NE(it, calls.end());
    EXPECT_EQ(it->thread, ui.ThreadId());
}

// A sends to B; B's handler sends back to A; A serves that while it waits, so nobody deadlocks.
TEST_F(SendMessageTest, NestedSendBackIsServedWhileTheSenderWaits) {
    HWND mine = MakeWindow(0);
    UiThread ui;
    DWORD self = GetCurrentThreadId();
    Log::Get().SetHook([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Runs on the ui thread while the test thread is blocked in its send. The inner send gives
        // 41 and the 1 added here makes 42, so the outer result proves both hops.
        if (msg == Ask && hwnd == ui.Hwnd())
            return SendMessage(mine, AskBack, 0, 0) + 1;
        if (msg == AskBack && hwnd == mine) {
            EXPECT_EQ(GetCurrentThreadId(), self);
            EXPECT_TRUE(InSendMessage());
            return 41;
        }
        return std::nullopt;
    });
    EXPECT_EQ(SendMessage(ui.Hwnd(), Ask, 0, 0), 42);
}

TEST_F(SendMessageTest, TwoThreadsSendingToEachOtherAtOnce) {
    UiThread a;
    UiThread b;
    std::atomic<int> answered{0};
    Log::Get().SetHook([&](HWND hwnd, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (msg == Ask) {
            // Both handlers may be here at once, each blocked on the other's window. AskBack sends
            // nothing further, which ends the chain, and w passes through both hops, so each
            // sender must get its own number back.
            HWND other = hwnd == a.Hwnd() ? b.Hwnd() : a.Hwnd();
            return SendMessage(other, AskBack, w, 0);
        }
        if (msg == AskBack)
            return static_cast<LRESULT>(w);
        return std::nullopt;
    });
    std::thread t1([&] { answered += SendMessage(a.Hwnd(), Ask, 1, 0) == 1; });
    std::thread t2([&] { answered += SendMessage(b.Hwnd(), Ask, 2, 0) == 2; });
    t1.join();
    t2.join();
    EXPECT_EQ(answered, 2);
}

TEST_F(SendMessageTest, ReceiverThreadEndingReleasesTheSender) {
    std::promise<HWND> made;
    std::promise<void> end;
    DWORD receiver = 0;
    std::thread owner([&] {
        receiver = GetCurrentThreadId();
        // The window belongs to this thread because it is created here. receiver is written before
        // the promise is set, so the test thread can read it once it has the handle.
        made.set_value(MakeWindow(0));
        end.get_future().wait(); // never looks at its queue
    });
    HWND hwnd = made.get_future().get();
    LRESULT result = -1;
    std::thread sender([&] { result = SendMessage(hwnd, Ask, 0, 0); });
    // Ending the owner any earlier could test a send to a dead window instead of the release of a
    // waiting sender.
    ASSERT_TRUE(WaitUntilPendingSent(receiver, 1));
    end.set_value();
    owner.join();
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SendMessageTest, WindowDestroyedWhileTheSenderWaits) {
    HWND hwnd = MakeWindow(0);
    LRESULT result = -1;
    BOOL timeoutResult = TRUE;
    std::thread sender([&] { result = SendMessage(hwnd, Ask, 0, 0); });
    std::thread timed([&] {
        DWORD_PTR r = 5;
        // INFINITE leaves the destruction as the only way out. This form can report failure as
        // FALSE, where plain SendMessage has only its result of 0.
        timeoutResult = static_cast<BOOL>(SendMessageTimeout(hwnd, Ask, 0, 0, SMTO_NORMAL, INFINITE, &r));
    });
    ASSERT_TRUE(WaitUntilPendingSent(GetCurrentThreadId(), 2));
    DestroyWindow(hwnd);
    sender.join();
    timed.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(timeoutResult);
    EXPECT_EQ(Log::Get().Count(hwnd, Ask), 0);
}

TEST_F(SendMessageTest, TimeoutComesFromTheClock) {
    velmora::Clock::UseManual(0);
    HWND hwnd = MakeWindow(0); // this thread never pumps during the wait
    std::atomic<bool> back{false};
    LRESULT ok = TRUE;
    DWORD sendError = 0;
    std::thread sender([&] {
        DWORD_PTR r = 0;
        ok = SendMessageTimeout(hwnd, Ask, 0, 0, SMTO_NORMAL, 500, &r);
        // The last error is kept per thread, so it must be read here in the sender.
        sendError = GetLastError();
        back = true;
    });
    ASSERT_TRUE(WaitUntilPendingSent(GetCurrentThreadId(), 1));
    // At 499 of 500 ms the sender still has to wait; one more millisecond on the manual clock
    // releases it.
    velmora::Clock::Advance(499);
    EXPECT_FALSE(back);
    velmora::Clock::Advance(1);
    sender.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(sendError, static_cast<DWORD>(ERROR_TIMEOUT));
    MSG msg;
    // Peeking serves pending sent messages, so a message still queued would be counted below.
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(Log::Get().Count(hwnd, Ask), 0) << "a message given up is not handled later";
}

TEST_F(SendMessageTest, ReplyMessageReleasesTheSenderEarly) {
    std::promise<void> senderBack;
    auto back = senderBack.get_future();
    UiThread ui; // joined before the promise goes
    Log::Get().SetHook([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == Ask) {
            EXPECT_TRUE(ReplyMessage(7));
            EXPECT_FALSE(ReplyMessage(8)) << "only one reply";
            back.wait(); // the sender goes on while this handler still runs
            // The sender already has its 7, so this 9 goes nowhere.
            return 9;
        }
        return std::nullopt;
    });
    EXPECT_EQ(SendMessage(ui.Hwnd(), Ask, 0, 0), 7);
    senderBack.set_value();
}

TEST_F(SendMessageTest, NotifyDoesNotWait) {
    HWND hwnd = MakeWindow(0);
    BOOL posted = FALSE;
    std::thread([&] { posted = SendNotifyMessage(hwnd, Ask, 3, 0); }).join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(Log::Get().Count(hwnd, Ask), 0);
    MSG msg;
    // The peek runs the sent message inside the call, yet returns FALSE because only posted
    // messages are handed out through msg.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Log::Get().Count(hwnd, Ask), 1);
}

TEST_F(SendMessageTest, SendToNoWindowAnswersZero) {
    EXPECT_EQ(SendMessage(nullptr, Ask, 0, 0), 0);
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x1234), Ask, 0, 0), 0);
    // 0 is also a valid answer from a handler, so the error code is what tells a bad handle.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}
