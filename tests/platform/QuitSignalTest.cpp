/*
 * Raises real signals in the test process and checks that QuitSignal hands them to its callback,
 * gives the earlier handlers back when it is destroyed, and lets a second signal kill the process.
 * The callback may run after raise has returned, so its effect is polled with Eventually. The
 * deadly case runs in a forked child, and the parent judges it by its wait status.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "KernelTestSupport.h"
#include "QuitSignal.h"

using velmora::QuitSignal;
using velmora::test::Eventually;

namespace {

std::atomic<int> g_hostCalls{0};

void HostHandler(int) {
    ++g_hostCalls;
}

} // namespace

TEST(QuitSignal, TermAndIntAskForAnOrderlyClose) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::atomic<int> seen{0};
        QuitSignal watch([&](int s) { seen = s; });
        ASSERT_TRUE(watch.Watching());
        ASSERT_EQ(raise(sig), 0);
        EXPECT_TRUE(Eventually([&] { return seen.load() == sig; }));
    }
}

TEST(QuitSignal, TheHandlersFromBeforeComeBack) {
    struct sigaction host {};
    host.sa_handler = HostHandler;
    sigemptyset(&host.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &host, nullptr), 0);
    {
        std::atomic<int> seen{0};
        QuitSignal watch([&](int) { ++seen; });
        QuitSignal second([](int) {});
        EXPECT_FALSE(second.Watching()) << "one watcher per process";
        raise(SIGTERM);
        EXPECT_TRUE(Eventually([&] { return seen.load() == 1; }));
        EXPECT_EQ(g_hostCalls.load(), 0);
    }
    // The watcher's scope has ended, so this reaches HostHandler, which runs before raise returns;
    // no polling is needed.
    raise(SIGTERM);
    EXPECT_EQ(g_hostCalls.load(), 1);
    signal(SIGTERM, SIG_DFL);
}

// A close that hangs must not leave the program deaf to signals: a second one ends it.
TEST(QuitSignal, ASecondSignalEndsTheProgramAtOnce) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QuitSignal watch([](int) {}); // a close that never comes
        raise(SIGTERM);
        raise(SIGTERM);
        for (int i = 0; i < 600; ++i) // a minute at most, only against a hang
            usleep(100000);
        // Reached only if the second signal did not kill the child. _exit keeps the child from
        // running on into the remaining tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
