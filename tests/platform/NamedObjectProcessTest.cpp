// Named objects seen from a second process (a forked child that does little and _exit()s).
#include <atomic>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "KernelSegment.h"
#include "KernelTestSupport.h"
#include "WaitEngine.h"
#include "windows.h"

using velmora::Clock;
using velmora::KernelSegment;
using velmora::WaitEngine;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;
using velmora::test::TempRoot;

namespace {

// A child that waits for the go byte, runs body and exits with its result.
class Child {
public:
    // The fork happens here, so the child has the parent's memory as it is now; what the parent
    // creates later it can reach only by name, after Go. Tests construct it before starting
    // threads of their own, because fork copies only the calling thread and a lock held by another
    // would stay locked in the child.
    template <typename Body> explicit Child(Body body) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // With its own copy of the write end closed, the child sees end of file once the
            // parent closes the other.
            close(fds[1]);
            char c;
            // End of file without a go byte gives 99, a code that no body here returns.
            int code = read(fds[0], &c, 1) == 1 ? body() : 99;
            // Skips destructors and exit handlers, so whatever the body left open or locked is
            // still so when the process ends.
            _exit(code);
        }
        close(fds[0]);
        go_ = fds[1];
    }
    // The pipe is closed before waiting: a child that never got its go byte then reads end of file
    // and exits, where the opposite order would hang.
    ~Child() {
        if (go_ >= 0)
            close(go_);
        if (pid_ > 0 && !reaped_)
            Wait();
    }
    void Go() { (void)!write(go_, "g", 1); }
    // Returns the exit code, or -1 if the child did not exit normally, for instance through a
    // signal. Marking it reaped keeps the destructor from waiting a second time.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool reaped_ = false;
};

} // namespace

TEST(NamedObjectProcess, EventWithDataFromAnotherProcessIsTakenOnce) {
    TempRoot root;
    Clock::UseManual(0);
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, u"EVT_REARVIEW_NOTIFY");
    ASSERT_TRUE(e);
    Child child([] {
        HANDLE h = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_REARVIEW_NOTIFY");
        if (!h)
            return 1;
        // The data goes in before the signal, so a woken waiter finds it there.
        SetEventData(h, 0x1234);
        SetEvent(h);
        return 0;
    });
    std::atomic<int> got{0}, timedOut{0};
    auto waiter = [&] {
        // Nobody sets the local event, so only index 1, the named one, can end the wait before its
        // timeout.
        HANDLE list[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), e}; // local and named together
        DWORD r = WaitForMultipleObjects(2, list, FALSE, 1000);
        (r == WAIT_OBJECT_0 + 1 ? got : timedOut)++;
        CloseHandle(list[0]);
    };
    std::thread a(waiter), b(waiter);
    // Both waiters are blocked before the child signals, so the single signal has to choose
    // between them.
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 2; }));
    child.Go();
    EXPECT_EQ(child.Wait(), 0);
    ASSERT_TRUE(Eventually([&] { return got.load() == 1; }));
    EXPECT_EQ(GetEventData(e), 0x1234u);
    // The clock has stood at 0 until now, so the other waiter's 1000 ms run out only through these
    // steps.
    ASSERT_TRUE(AdvanceUntil([&] { return timedOut.load() == 1; }, 200));
    a.join();
    b.join();
    EXPECT_EQ(got.load(), 1);
    // The waiter that was woken also reset the event, so nothing is left to take.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(NamedObjectProcess, ObjectsOfADeadProcessGoAwayWithTheirLastLiveHolder) {
    TempRoot root;
    Child child([] {
        // Opens and never closes: the process simply ends.
        return OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_LEAK") ? 0 : 1;
    });
    // Created after the fork, so the child holds no copy of the handle and must open the event by
    // name.
    HANDLE e = CreateEvent(nullptr, TRUE, TRUE, u"EVT_LEAK");
    child.Go();
    EXPECT_EQ(child.Wait(), 0);
    // This is the last handle of a living process; the one the child never closed must not keep
    // the name alive.
    CloseHandle(e);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_LEAK"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedObjectProcess, MutexOfADeadProcessIsAbandoned) {
    TempRoot root;
    HANDLE m = CreateMutex(nullptr, FALSE, u"MTX_CROSS");
    Child child([] {
        HANDLE h = CreateMutex(nullptr, FALSE, u"MTX_CROSS");
        return h && WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ? 0 : 1; // dies holding it
    });
    child.Go();
    EXPECT_EQ(child.Wait(), 0);
    // The owner is already gone and will never release, so the wait can end only by noticing that.
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

TEST(NamedObjectProcess, WaiterNoticesTheOwnerProcessDying) {
    TempRoot root;
    HANDLE m = CreateMutex(nullptr, FALSE, u"MTX_DYING");
    HANDLE held = CreateEvent(nullptr, FALSE, FALSE, u"EVT_HELD");
    HANDLE die = CreateEvent(nullptr, FALSE, FALSE, u"EVT_DIE");
    Child child([] {
        HANDLE h = CreateMutex(nullptr, FALSE, u"MTX_DYING");
        if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0)
            return 1;
        // Tells the parent that the mutex is taken. Without it the parent's waiter could get there
        // first.
        SetEvent(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_HELD"));
        WaitForSingleObject(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_DIE"), INFINITE);
        return 0; // ends still holding the mutex
    });
    child.Go();
    ASSERT_EQ(WaitForSingleObject(held, INFINITE), WAIT_OBJECT_0);
    // The marker is not a result the test expects from the wait, so finding it later shows that
    // the wait has not returned.
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForSingleObject(m, INFINITE); });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    EXPECT_EQ(result.load(), 0xDEADu);
    // The child exits without releasing, so the blocked waiter gets no wake-up from a ReleaseMutex
    // call.
    SetEvent(die);
    EXPECT_EQ(child.Wait(), 0);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_ABANDONED);
    CloseHandle(m);
    CloseHandle(held);
    CloseHandle(die);
}

TEST(NamedObjectProcess, SegmentStaysUsableWhenAProcessDiesHoldingItsLock) {
    TempRoot root;
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, u"EVT_ROBUST");
    Child child([] {
        // Never unlocked; the parent's SetEvent and OpenEvent afterwards have to get past the dead
        // holder.
        KernelSegment::Current()->Lock();
        return 0; // ends with the lock held
    });
    child.Go();
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_TRUE(SetEvent(e));
    HANDLE again = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_ROBUST");
    ASSERT_TRUE(again);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
    CloseHandle(again);
    CloseHandle(e);
}

TEST(NamedObjectProcess, NamedSemaphoreCountsAcrossProcesses) {
    TempRoot root;
    HANDLE s = CreateSemaphore(nullptr, 0, 2, u"SEM_CROSS");
    // The exit code names the step that failed: 1 the semaphore was not the parent's, 2 it could
    // not be raised to 2, 3 going past the maximum was not refused with the right error.
    Child child([] {
        HANDLE h = CreateSemaphore(nullptr, 0, 2, u"SEM_CROSS");
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return 1;
        if (!ReleaseSemaphore(h, 2, nullptr))
            return 2;
        return ReleaseSemaphore(h, 1, nullptr) || GetLastError() != ERROR_TOO_MANY_POSTS ? 3 : 0;
    });
    child.Go();
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    CloseHandle(s);
}

TEST(NamedObjectProcess, DifferentRootsDoNotShareNames) {
    std::string first, second;
    {
        TempRoot a;
        first = KernelSegment::NamespaceOf(a.Path());
        // Made while a still exists, so the two roots cannot have the same path.
        TempRoot b;
        second = KernelSegment::NamespaceOf(b.Path());
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(KernelSegment::NamespaceOf("/tmp/./"), KernelSegment::NamespaceOf("/tmp")) << "by real path";
}
