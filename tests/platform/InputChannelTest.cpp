/*
 * Drives an InputChannel from outside, as a client would: each test starts the channel on a fresh
 * root, connects to the Unix socket below it, writes text lines and compares the replies. The
 * fixture's handler runs behind the channel and notes each command it is given, so a test can
 * check both the reply and what was delivered. What the handler returns decides the answer: an
 * empty string gives "ok", other text comes back after "error ". Start must succeed before
 * Connect, since the socket file does not exist until then.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "fixtures/SavedConfig.h"
#include "InputChannel.h"
#include "velmora/PlatformConfig.h"

using velmora::InputChannel;
using velmora::PointerAction;
using velmora::PointerCommand;

namespace {

class InputSocket : public ::testing::Test {
protected:
    velmora::test::SavedConfig savedConfig;
    void SetUp() override {
        char name[] = "/tmp/velmora-in-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override {
        // fd stays -1 in tests that never connect, so there is nothing to close for them.
        if (fd >= 0)
            close(fd);
        channel.Stop();
        std::filesystem::remove_all(root);
    }

    // The handler writes seen while the test's thread may be reading it, so both sides take lock.
    // It captures this, which is why TearDown stops the channel while the fixture's members still
    // exist.
    InputChannel::Handler Recorder() {
        return [this](const PointerCommand& c) {
            std::lock_guard<std::mutex> g(lock);
            seen.push_back(c);
            return refuse;
        };
    }

    // Overwrites fd without closing the old one: a test that wants two clients must keep the first
    // descriptor itself. The path is 22 + 20 = 42 characters, well inside sun_path.
    void Connect() {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        std::string path = root + "/.velmora/shell.sock";
        std::strcpy(addr.sun_path, path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    }

    void Send(const std::string& text) {
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    }

    // The next reply line; "" when the server closed the connection (or after a long silence).
    std::string ReadLine() {
        // One read may bring several replies or a part of one. What follows the first newline
        // stays in received for the next call.
        while (received.find('\n') == std::string::npos) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) // a bound only against a hang
                return "";
            char buf[256];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return "";
            received.append(buf, static_cast<size_t>(n));
        }
        std::string line = received.substr(0, received.find('\n'));
        received.erase(0, line.size() + 1);
        return line;
    }

    std::string root;
    InputChannel channel{Recorder()};
    std::mutex lock;
    std::vector<PointerCommand> seen;
    std::string refuse;
    int fd = -1;
    std::string received;
};

} // namespace

TEST_F(InputSocket, AnswersEachLineInOrderHoweverItArrives) {
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;
    Connect();
    // Two lines in one write, then one line split over three writes.
    Send("pointer down 1 2\npointer move 3 4\n");
    // The line is complete only with the third write, and its "\r" must not end up in the last
    // number.
    Send("pointer u");
    Send("p 5 ");
    Send("6\r\n");
    EXPECT_EQ(ReadLine(), "ok");
    EXPECT_EQ(ReadLine(), "ok");
    EXPECT_EQ(ReadLine(), "ok");
    std::lock_guard<std::mutex> g(lock);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].action, PointerAction::Down);
    EXPECT_EQ(seen[1].action, PointerAction::Move);
    EXPECT_EQ(seen[2].action, PointerAction::Up);
    EXPECT_EQ(seen[2].x, 5);
    EXPECT_EQ(seen[2].y, 6);
}

TEST_F(InputSocket, BadLinesAndRefusalsGetErrorsAndTheConnectionStays) {
    velmora::Config().screenWidth = 100;
    velmora::Config().screenHeight = 50;
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;
    Connect();
    // Valid points run from 0 to 99 and 0 to 49, so x = 100 is just outside. refuse is still empty
    // here, so both errors come from the channel and not from the handler.
    Send("hello\npointer down 100 10\n");
    EXPECT_EQ(ReadLine(), "error unknown command hello");
    EXPECT_EQ(ReadLine(), "error point off the screen");
    refuse = "no window there";
    Send("pointer down 99 49\n");
    EXPECT_EQ(ReadLine(), "error no window there");
}

TEST_F(InputSocket, OverlongLineIsRefusedAndTheClientDropped) {
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;
    Connect();
    // No newline is sent: the limit has to act on a line that is still unfinished.
    Send(std::string(InputChannel::MaxLine + 10, 'x'));
    EXPECT_EQ(ReadLine(), "error line too long");
    EXPECT_EQ(ReadLine(), "");
}

TEST_F(InputSocket, AClientThatReadsNoRepliesHoldsUpNobody) {
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;
    Connect();
    int idle = fd;
    // Far more lines than their replies fill the socket with, and none of the replies read.
    const std::string line = "pointer move 3 4\n";
    // A line is 17 bytes, so the loop stops at 5883 lines, 100011 bytes.
    std::string lines;
    while (lines.size() < 100000)
        lines += line;
    // MSG_DONTWAIT sends what fits and returns, so the count may end inside a line; the division
    // below leaves that unfinished line out.
    ssize_t sent = send(idle, lines.data(), lines.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ASSERT_GT(sent, 0);
    size_t whole = static_cast<size_t>(sent) / line.size();
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a bound, not a timing check
    auto taken = [&] {
        std::lock_guard<std::mutex> g(lock);
        return seen.size();
    };
    while (taken() < whole && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(taken(), whole);
    Connect();
    Send("pointer down 1 2\n");
    EXPECT_EQ(ReadLine(), "ok");
    // Done sending, the idle client still gets every reply before the channel lets it go.
    shutdown(idle, SHUT_WR);
    // Drops the second client and puts the idle one in its place, so that ReadLine reads from it
    // and TearDown closes it.
    close(fd);
    fd = idle;
    size_t replies = 0;
    while (ReadLine() == "ok")
        ++replies;
    EXPECT_EQ(replies, whole);
}

TEST_F(InputSocket, ReplacesAStaleSocketButNotALiveOne) {
    std::filesystem::create_directories(root + "/.velmora");
    std::ofstream(root + "/.velmora/shell.sock") << "left by a crash";
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;

    // Start is expected to fail, so no handler is needed. The exchange below shows that the failed
    // attempt left the first channel's socket working.
    InputChannel second(nullptr);
    EXPECT_FALSE(second.Start(root, &error));
    EXPECT_NE(error.find("another shell"), std::string::npos) << error;
    Connect();
    Send("pointer down 1 1\n");
    EXPECT_EQ(ReadLine(), "ok");
}

TEST_F(InputSocket, NoOtherUserMayConnectWhateverTheUmask) {
    // With a umask of 0 no permission bits are masked off, so the restriction has to come from the
    // channel. The mask belongs to the whole process and is put back before an assertion can leave
    // the test.
    mode_t was = umask(0);
    std::string error;
    bool started = channel.Start(root, &error);
    umask(was);
    ASSERT_TRUE(started) << error;
    struct stat st {};
    ASSERT_EQ(stat(channel.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(InputSocket, StopRemovesTheSocket) {
    std::string error;
    ASSERT_TRUE(channel.Start(root, &error)) << error;
    ASSERT_TRUE(std::filesystem::exists(root + "/.velmora/shell.sock"));
    channel.Stop();
    EXPECT_FALSE(std::filesystem::exists(root + "/.velmora/shell.sock"));
}

TEST_F(InputSocket, TooLongARootIsReported) {
    // The directory name alone has 120 characters, more than the 108 bytes Linux gives sun_path.
    std::string deep = root + "/" + std::string(120, 'd');
    std::string error;
    EXPECT_FALSE(channel.Start(deep, &error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}
