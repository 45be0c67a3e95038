// The debug output: hooks called outside any lock, and stderr written so that nobody waits for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "DebugWriter.h"
#include "KernelTestSupport.h"
#include "windebug.h"

using velmora::test::Eventually;

namespace {

// Runs body on a thread of its own; false when it has not ended within the guard (it is then left).
template <typename Body> bool EndsOnItsOwn(Body body) {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread runner([body, ended] {
        body();
        ended->set_value();
    });
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

// stderr on a one-page pipe that nobody reads until the test takes what has come.
class StalledStderr {
public:
    StalledStderr() {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            return;
        fcntl(fds_[1], F_SETPIPE_SZ, 4096);
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        saved_ = dup(STDERR_FILENO);
        dup2(fds_[1], STDERR_FILENO);
    }
    ~StalledStderr() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(fds_[0]);
        close(fds_[1]);
    }
    // Reads until text holds needle (a guard against a hang, not a timing check).
    bool ReadUntil(const std::string& needle) {
        return Eventually([&] {
            char chunk[65536];
            ssize_t n;
            while ((n = read(fds_[0], chunk, sizeof chunk)) > 0)
                text.append(chunk, static_cast<size_t>(n));
            return text.find(needle) != std::string::npos;
        });
    }

    std::string text;

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
};

std::string Line(int i) {
    char line[80];
    std::snprintf(line, sizeof line, "line %06d %051d\n", i, 0); // 64 bytes
    return line;
}

} // namespace

TEST(DebugOutput, AHookMayLogAndTheOthersGetItAfterThePieceUnderWay) {
    velmora::SetDebugToStderr(false);
    std::string heardByLogger, heardByOther;
    int logger = velmora::AddDebugHook([&](const std::string& s) {
        heardByLogger += s;
        if (s == "outer\n")
            OutputDebugStringA("from the hook\n");
    });
    int other = velmora::AddDebugHook([&](const std::string& s) { heardByOther += s; });
    ASSERT_TRUE(EndsOnItsOwn([] {
        OutputDebugStringA("outer\n");
        OutputDebugStringA("after\n");
    })) << "logging from a hook deadlocks";
    velmora::RemoveDebugHook(logger);
    velmora::RemoveDebugHook(other);
    velmora::SetDebugToStderr(true);
    EXPECT_EQ(heardByLogger, "outer\nafter\n");
    EXPECT_EQ(heardByOther, "outer\nfrom the hook\nafter\n");
}

TEST(DebugOutput, AHookMayRemoveItself) {
    velmora::SetDebugToStderr(false);
    int calls = 0;
    int self = 0;
    self = velmora::AddDebugHook([&](const std::string&) {
        ++calls;
        velmora::RemoveDebugHook(self);
    });
    ASSERT_TRUE(EndsOnItsOwn([] {
        OutputDebugStringA("one\n");
        OutputDebugStringA("two\n");
    }));
    velmora::SetDebugToStderr(true);
    EXPECT_EQ(calls, 1);
}

TEST(DebugOutput, AStalledStderrHoldsUpNoThreadThatLogsAndWhatItDropsIsCounted) {
    velmora::SetDebugToStderr(true);
    constexpr int kLines = 3 * velmora::DebugWriter::MaxQueuedBytes / 64;
    StalledStderr stderrPipe;
    std::atomic<bool> logged{false};
    std::thread logging([&] {
        for (int i = 0; i < kLines; ++i)
            OutputDebugStringA(Line(i).c_str());
        logged = true;
    });
    bool heldUp = !Eventually([&] { return logged.load(); });
    if (heldUp) // let it go on, so that the test can end
        Eventually([&] { return stderrPipe.ReadUntil("") && logged.load(); });
    logging.join();
    EXPECT_FALSE(heldUp);

    const std::string note = " pieces of debug output dropped: stderr took none\n";
    ASSERT_TRUE(stderrPipe.ReadUntil(note)) << stderrPipe.text.size();
    const std::string& text = stderrPipe.text;
    size_t noteAt = text.find(note);
    size_t noteStart = text.rfind('\n', noteAt) + 1;
    ASSERT_EQ(text.compare(noteStart, 9, "velmora: "), 0) << text.substr(noteStart, 80);
    long dropped = std::atol(text.c_str() + noteStart + 9);
    // What came before the note is the first lines, in order, and with the count adds up to all.
    int lines = 0;
    for (size_t at = 0; at < noteStart; at += 64, ++lines)
        ASSERT_EQ(text.compare(at, 64, Line(lines)), 0) << lines;
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(lines + dropped, kLines);
}
