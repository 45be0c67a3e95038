// Window messages between processes: a second process (WindowPeer) finds, posts and sends to this
// process's windows, and serves windows of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DebugWriter.h"
#include "fixtures/TestWindowClass.h"
#include "KernelSegment.h"
#include "KernelTestSupport.h"
#include "RefusalLog.h"
#include "RegisteredMessageTable.h"
#include "RemoteWindowServer.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "velmora/RemoteWindows.h"
#include "windebug.h"
#include "WindowLink.h"
#include "WindowPeer.h"
#include "windows.h"
#include "WindowWire.h"
#include "winstring.h"

using velmora::test::Eventually;
using velmora::test::TempRoot;
using velmora::test::WindowPeer;

namespace {

// One message as TargetProc saw it. The last three fields describe the message being handled at
// that moment, so they are sampled inside the window procedure and not by the test afterwards.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool fromOutside;
    DWORD inSend;
    DWORD sender; // the process the message came from
};

// The bytes are copied because the memory behind lpData belongs to the message and may be gone
// once the procedure returns. hadRecord tells a record of zero bytes from a null lParam; both
// leave bytes empty.
struct CopyRecord {
    ULONG_PTR tag;
    std::string bytes;
    bool hadRecord;
};

// These are globals because a window procedure is a plain function with no context of its own.
// SetUp resets them, and TargetProc fills them on the thread that owns the windows while that
// thread takes messages.
std::vector<Received> g_received;
std::vector<CopyRecord> g_copies;
// When nonzero, TargetProc kills this process as soon as it has recorded a message.
pid_t g_killOnSend = 0;
pid_t g_replyFirst = 0; // WM_COPYDATA answers at once and reads its record after this sender has ended

// Waits for pid to end without reaping it (WindowPeer does that).
void AwaitEnd(pid_t pid) {
    Eventually([&] {
        siginfo_t info{};
        // With WNOHANG a process that still runs leaves si_pid at the zero set above, so only a
        // match means it has ended. An error, such as there being no such child any more, counts
        // as ended too. WNOWAIT leaves the exit status for WindowPeer to collect.
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid == pid;
    });
}

// The answers are chosen so that a sender can check them: 0x600D for a copied record, wParam + 1
// for the rest, so a send with 40 gets 41 (0x29).
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (g_replyFirst) {
            // Releases the sender while this procedure goes on. Once AwaitEnd returns, the sending
            // process is gone, so the reads from cds below work only if the receiver holds its own
            // copy of the record.
            ReplyMessage(0x600D);
            AwaitEnd(g_replyFirst);
        }
        g_copies.push_back({cds ? cds->dwData : 0,
                            cds && cds->cbData
                                ? std::string(static_cast<const char*>(cds->lpData), cds->cbData)
                                : std::string(),
                            cds != nullptr});
        // If ReplyMessage has already answered, this value no longer reaches the sender; the two
        // are the same so that either path looks alike to it.
        return 0x600D;
    }
    // Creation, show and other system messages are below 0x8000. Leaving them to the default
    // handling keeps g_received to what the tests send.
    if (msg < 0x8000)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    g_received.push_back({msg, wParam, lParam, velmora::IsMessageFromOtherProcess(), InSendMessageEx(nullptr),
                          velmora::MessageSenderProcess()});
    if (g_killOnSend)
        kill(g_killOnSend, SIGKILL); // the sender dies before it has its answer
    return static_cast<LRESULT>(wParam + 1);
}

// The abstract address of window owner pid's socket.
socklen_t SocketAddress(int pid, sockaddr_un* addr) {
    // An abstract socket name starts after a leading NUL, which the zeroed address supplies, so
    // the name is copied to byte 1 and has to fit in the rest of sun_path.
    std::string name = velmora::WindowLink::SocketName(pid);
    *addr = sockaddr_un{};
    addr->sun_family = AF_UNIX;
    std::memcpy(addr->sun_path + 1, name.data(), name.size());
    // The length counts exactly the name's bytes. In an abstract address each byte inside the
    // length is part of the name, so including the zero padding would give a different address
    // that no server listens on.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Fields not set here keep the defaults of WireRequest; tests that need a payload or a claimed
// sender fill them in afterwards.
velmora::WireRequest Request(velmora::WireRequest::Kind kind, HWND hwnd, UINT msg, WPARAM wParam) {
    velmora::WireRequest r;
    r.kind = kind;
    r.hwnd = reinterpret_cast<uintptr_t>(hwnd);
    r.message = msg;
    r.wParam = wParam;
    return r;
}

// A request written to this process's own socket, as a peer would write it; the connection, or -1.
int SendToSelf(const velmora::WireRequest& r) {
    // The server runs in this same process, so the test acts as its own remote sender. The caller
    // owns the returned connection and normally hands it to AnswerOn, which closes it.
    int fd = velmora::WindowLink::Connect(getpid());
    if (fd >= 0 && !velmora::WindowLink::WriteRequest(fd, velmora::WindowWire::Encode(r))) {
        velmora::WindowLink::Close(fd);
        return -1;
    }
    return fd;
}

// The answer on fd (a guard of a minute), which is then closed; BadRequest when none came.
velmora::WireAnswer AnswerOn(int fd) {
    // The status is preset, so a failed connection (-1), a timeout and a peer that closed without
    // a word all come out as BadRequest without further checks.
    velmora::WireAnswer answer{velmora::WireAnswer::Status::BadRequest, 0};
    if (fd >= 0)
        velmora::WindowLink::Read(fd, 60000, &answer);
    velmora::WindowLink::Close(fd);
    return answer;
}

// Runs body while no thread can be started in this process (std::thread throws); false when that
// could not be arranged.
template <typename Body> bool WithoutNewThreads(Body body) {
    OutputDebugStringA("threads cannot start from here on\n"); // the output's own thread is started before
    // A std::thread is started with the process-wide default attributes, so changing those affects
    // the server's threads as well as the test's own.
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0)
        return false;
    size_t normal = 0;
    pthread_attr_getstacksize(&attr, &normal);
    // 2^50 bytes is 1 PiB; reserving such a stack fails, and with it the start of the thread.
    // Threads that already run are not affected.
    pthread_attr_setstacksize(&attr, size_t{1} << 50); // more than the address space
    bool arranged = pthread_setattr_default_np(&attr) == 0;
    if (arranged)
        body();
    // Puts the old default back whether or not the change took hold. body has to return normally
    // to get here, so the tests keep their assertions outside it.
    pthread_attr_setstacksize(&attr, normal);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
    return arranged;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A process on the socket of window owner `pid` that answers every request with `answer`, run as
// user `uid` (abstract sockets are open to every user of the machine).
class FakePeer {
public:
    // The reply and the address are built before the fork, because the child may not allocate. The
    // pipe carries one byte back once the child listens.
    FakePeer(int pid, const velmora::WireAnswer& answer, uid_t uid) {
        std::string reply = velmora::WindowWire::Encode(answer);
        sockaddr_un addr;
        socklen_t length = SocketAddress(pid, &addr);
        int ready[2];
        if (pipe(ready) != 0)
            return;
        child_ = fork();
        if (child_ == 0) { // system calls only from here on: other threads may hold the allocator
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            // The user is changed before listen, since that is when the kernel records the
            // credentials a connecting client will see for this socket. The child exits if any
            // step fails, for instance when the name is taken.
            if ((uid != getuid() && setuid(uid) != 0) ||
                bind(fd, reinterpret_cast<sockaddr*>(&addr), length) || listen(fd, 8))
                _exit(1);
            (void)!write(ready[1], "r", 1);
            for (;;) {
                int c = accept(fd, nullptr, nullptr);
                // At most a header is read and its contents are ignored: whatever is asked, the
                // same prepared reply goes back and the connection is closed.
                char request[velmora::WindowWire::RequestHeader];
                (void)!read(c, request, sizeof request);
                (void)!write(c, reply.data(), reply.size());
                close(c);
            }
        }
        // The parent must drop its own write end. Otherwise a child that exits early would not end
        // the pipe, and the read below would wait for ever instead of returning 0.
        close(ready[1]);
        char c = 0;
        ready_ = child_ > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~FakePeer() {
        // The child loops without end, so it has to be killed; waitpid then reaps it and its
        // socket name is free for the next FakePeer.
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }

private:
    pid_t child_ = -1;
    bool ready_ = false;
};

// Requests written by a child process, which the server takes for another sender: each frame on its own
// connection. Hold: the connections stay open, unread, until the child is ended. Await: each answer is
// read and reported back.
class ChildSender {
public:
    enum Mode { Hold, Await };

    // The address and the frames exist before the fork, so the child only connects, writes and
    // reads. Its pid differs from the test's, which gives it a sender's share of its own at the
    // server.
    ChildSender(const std::vector<std::string>& frames, Mode mode) {
        sockaddr_un addr;
        socklen_t length = SocketAddress(getpid(), &addr);
        int report[2];
        if (pipe(report) != 0)
            return;
        child_ = fork();
        if (child_ == 0) { // system calls only from here on: other threads may hold the allocator
            for (const std::string& frame : frames) {
                // The descriptor is not closed in the child: in Hold mode each request must keep
                // its connection, and so its place at the server, until the child is killed.
                int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
                    write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
                    _exit(1);
                char answer[velmora::WindowWire::AnswerSize];
                size_t got = 0;
                // n starts at 1 only to enter the loop. It ends with a full answer, at end of file
                // or on an error, and only positive counts are added to got.
                for (ssize_t n = 1; mode == Await && got < sizeof answer && n > 0; got += n > 0 ? n : 0)
                    n = read(fd, answer + got, sizeof answer - got);
                if (mode == Await)
                    (void)!write(report[1], answer, got);
            }
            (void)!write(report[1], "w", 1);
            // Exiting would close the connections, so the child sleeps until the destructor kills
            // it.
            for (;;)
                pause();
        }
        // With the parent's write end closed, a child that fails early ends the pipe, and Report
        // returns empty instead of blocking.
        close(report[1]);
        report_ = report[0];
    }
    ~ChildSender() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (report_ >= 0)
            close(report_);
    }
    // Every frame was written (Hold), or answered (Await).
    bool Written() { return !Report().empty(); }
    // Cuts the report into pieces of AnswerSize, one per frame and in the order of the frames. A
    // piece that does not decode becomes BadRequest, so the count still matches the frames
    // answered.
    std::vector<velmora::WireAnswer> Answers() {
        std::string bytes = Report();
        std::vector<velmora::WireAnswer> answers;
        for (size_t at = 0; at + velmora::WindowWire::AnswerSize <= bytes.size();
             at += velmora::WindowWire::AnswerSize) {
            answers.emplace_back();
            if (velmora::WindowWire::Decode(bytes.substr(at, velmora::WindowWire::AnswerSize),
                                            &answers.back()) != velmora::WindowWire::Parse::Done)
                answers.back().status = velmora::WireAnswer::Status::BadRequest;
        }
        return answers;
    }

private:
    // What the child reported, up to its closing mark (empty if it failed first).
    std::string Report() {
        // Reading uses up the pipe, and after its mark the child keeps its end open without
        // writing more. Call Written or Answers once per object: a second call would block.
        std::string bytes;
        char c;
        while (child_ > 0 && read(report_, &c, 1) == 1) {
            // Answers are raw bytes and may contain the code of 'w', so it counts as the closing
            // mark only on a boundary between answers. In Hold mode nothing precedes it and the
            // mark itself is returned, to differ from failure.
            if (c == 'w' && bytes.size() % velmora::WindowWire::AnswerSize == 0)
                return bytes.empty() ? std::string("w") : bytes;
            bytes.push_back(c);
        }
        return {};
    }

    pid_t child_ = -1;
    int report_ = -1;
};

// A window owner no real process is likely to be.
constexpr int kFakeOwner = 4100000;

// Gives each test a top-level window and a child window of the same class, both served to other
// processes, and gathers the debug output in log, where refusals and busy answers are checked.
class RemoteWindow : public ::testing::Test {
protected:
    // The server starts once a process, on the socket of the root in force then: every test of the
    // suite shares that root.
    static TempRoot& TheSharedRoot() {
        static TempRoot shared;
        return shared;
    }

    void SetUp() override {
        g_received.clear();
        g_copies.clear();
        g_killOnSend = 0;
        g_replyFirst = 0;
        // The root and the switch are set before any window is made, because the server takes the
        // root in force when it starts.
        velmora::Config().root = root.Path();
        velmora::Config().crossProcessWindows = true;
        ASSERT_TRUE(targetClass.Register(TargetProc, u"RemoteTestTarget"));
        target = CreateWindow(u"RemoteTestTarget", u"target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_TRUE(target);
        child = CreateWindow(u"RemoteTestTarget", u"child", WS_CHILD, 0, 0, 5, 5, target, nullptr, nullptr,
                             nullptr);
        ASSERT_TRUE(child);
        hook = velmora::AddDebugHook([this](const std::string& s) { log += s; });
    }
    void TearDown() override {
        // The hook holds this fixture's address and appends to log, so it has to go before the
        // fixture is destroyed.
        velmora::RemoveDebugHook(hook);
        // The root outlives the test, so the message table under it is removed here; names
        // registered by one test then do not carry over to the next through it.
        velmora::RegisteredMessageTable::RemoveNamespace(root.Path());
        velmora::Config().crossProcessWindows = false;
    }

    // The window a peer serves, found by its class once it is up.
    static HWND Served(WindowPeer* peer) {
        // Looking before the peer reports "serving" could miss a window not yet created. Null
        // means that the peer did not come up or its window was not found.
        return peer->WaitFor("serving") ? FindWindow(u"RemotePeerWindow", nullptr) : nullptr;
    }

    // Runs a peer to its end and returns the lines it printed. What it delivered has been handled
    // by the time Finish returns, so tests read g_received directly afterwards. The pid is kept to
    // compare with the recorded sender.
    std::vector<std::string> Run(std::vector<std::string> commands) {
        WindowPeer peer(root.Path(), std::move(commands));
        lastPeer = static_cast<DWORD>(peer.Pid());
        return peer.Finish();
    }

    TempRoot& root = TheSharedRoot();
    velmora::test::TestWindowClass targetClass;
    HWND target = nullptr;
    HWND child = nullptr;
    DWORD lastPeer = 0;
    int hook = 0;
    std::string log;
};

TEST_F(RemoteWindow, OnlyListedMessagesCrossAndSendsAreAnswered) {
    UINT registered = RegisterWindowMessage(u"UWM_REMOTE_TEST");
    struct Case {
        const char* name;
        std::vector<std::string> commands; // after finding the window
        std::string answer;                // the peer's line
        bool delivered;
        UINT msg;
    };
    // In the peer's lines the last number is the error: 0 for success, 5 for ERROR_ACCESS_DENIED.
    // A delivered send shows TargetProc's wParam + 1, so 4 gives 0x5 and 40 gives 0x29. The
    // registered name is also given in lower case, since such names ignore case.
    const Case cases[] = {
        {"power state posted", {"post", "0x8982", "7", "9"}, "post 1 0", true, 0x8982},
        {"resume UI sent", {"send", "0x8983", "4", "5"}, "send 0x5 0", true, 0x8983},
        {"no-op sent", {"send", "0x8929", "0", "0"}, "send 0x1 0", true, 0x8929},
        {"registered sent", {"send", "reg:uwm_remote_test", "40", "0"}, "send 0x29 0", true, registered},
        {"registered posted", {"post", "reg:UWM_REMOTE_TEST", "1", "2"}, "post 1 0", true, registered},
        {"application message posted", {"post", "0x8935", "1", "0"}, "post 0 5", false, 0},
        {"application message sent", {"send", "0x8961", "1", "0"}, "send 0x0 5", false, 0},
        {"unregistered id in the registered range", {"send", "0xFF00", "1", "0"}, "send 0x0 5", false, 0},
        {"plain window message", {"send", "0x0010", "0", "0"}, "send 0x0 5", false, 0},
    };
    for (const Case& c : cases) {
        g_received.clear();
        std::vector<std::string> commands{"find", "RemoteTestTarget"};
        commands.insert(commands.end(), c.commands.begin(), c.commands.end());
        std::vector<std::string> lines = Run(commands);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0], "found") << c.name;
        EXPECT_EQ(lines[1], c.answer) << c.name;
        ASSERT_EQ(g_received.size(), c.delivered ? 1u : 0u) << c.name;
        if (c.delivered) {
            EXPECT_EQ(g_received[0].msg, c.msg) << c.name;
            // Base 0 lets stoul take decimal and 0x forms alike, as the commands may use either.
            EXPECT_EQ(g_received[0].wParam, static_cast<WPARAM>(std::stoul(c.commands[2], nullptr, 0)))
                << c.name;
            // Only a send counts as coming from outside while it is handled. A posted message has
            // no sender waiting, so InSendMessageEx reports ISMEX_NOSEND, yet the sending process
            // is still known.
            bool sent = c.commands[0] == "send";
            EXPECT_EQ(g_received[0].fromOutside, sent) << c.name;
            EXPECT_EQ(g_received[0].inSend, sent ? DWORD{ISMEX_SEND} : DWORD{ISMEX_NOSEND}) << c.name;
            // Posted or sent, the window procedure can tell which process it came from.
            EXPECT_EQ(g_received[0].sender, lastPeer) << c.name;
        }
    }
    EXPECT_NE(log.find("message 0x8935 to window"), std::string::npos) << log;
    EXPECT_NE(log.find("message 0x10 to window"), std::string::npos) << log;
}

TEST_F(RemoteWindow, ARefusalNamesTheSenderThatReallySentIt) {
    velmora::WireRequest r = Request(velmora::WireRequest::Kind::Post, target, 0x8935, 0);
    r.senderPid = 4242; // what the sender claims
    int fd = SendToSelf(r);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(AnswerOn(fd).status, velmora::WireAnswer::Status::Refused);
    // The frame claimed process 4242, but the log has to carry the pid of the process that really
    // connected, here the test itself.
    EXPECT_NE(log.find("from process " + std::to_string(getpid()) + " refused"), std::string::npos) << log;
}

TEST_F(RemoteWindow, ASenderThatKeepsBeingRefusedGetsItsFirstRefusalsLoggedOnly) {
    std::vector<std::string> commands{"find", "RemoteTestTarget"};
    for (int i = 0; i < 25; ++i)
        commands.insert(commands.end(), {"post", "0x8935", std::to_string(i), "0"});
    WindowPeer peer(root.Path(), commands);
    std::string sender = "from process " + std::to_string(peer.Pid()) + " refused";
    std::vector<std::string> lines = peer.Finish();
    // One line for the find and one for each of the 25 posts: a sender whose refusals are no
    // longer logged is still answered each time.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines.back(), "post 0 5");
    // Counts the lines naming this sender, including the one that announces the silence. The next
    // check finds that announcement exactly once.
    EXPECT_EQ(Occurrences(log, sender), velmora::RefusalLog::FullLines) << log;
    EXPECT_EQ(Occurrences(log, sender + "; its further refusals are only counted"), 1u) << log;
}

// Dispatches the messages waiting for this thread until done() holds (bounded by Eventually).
bool PumpUntil(const std::function<bool()>& done) {
    // PeekMessage also runs the window procedure for messages sent from other threads, so sends
    // are served here even when it returns no message and the inner loop body does not run.
    return Eventually([&] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        return done();
    });
}

// The server is idle again once a post goes through.
bool PostsGetThrough(HWND target) {
    // Retries because a finished request may give up its place a moment after its answer has been
    // read. The attempts turned away as busy deliver nothing.
    return Eventually([&] {
        return AnswerOn(SendToSelf(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 7))).status ==
               velmora::WireAnswer::Status::Delivered;
    });
}

TEST_F(RemoteWindow, RequestsBeyondTheBoundAreAnsweredBusyUntilOnesUnderWayEnd) {
    // Each send waits for this thread, which takes no messages until the extra request is answered; they
    // come from as many senders as the bound for one sender takes.
    using Server = velmora::RemoteWindowServer;
    g_received.clear();
    std::vector<std::unique_ptr<ChildSender>> senders;
    // With the bounds that the log lines in these tests show, 32 in all and 8 for one sender, this
    // makes 4 children of 8 sends each. One process alone would hit its own share first.
    for (int s = 0; s < Server::MaxAnswering / Server::MaxAnsweringPerSender; ++s) {
        std::vector<std::string> frames;
        for (int i = 0; i < Server::MaxAnsweringPerSender; ++i)
            frames.push_back(velmora::WindowWire::Encode(
                Request(velmora::WireRequest::Kind::Send, target, 0x8983, s * 100 + i)));
        senders.push_back(std::make_unique<ChildSender>(frames, ChildSender::Hold));
        ASSERT_TRUE(senders.back()->Written());
    }
    // Connects only after all children have written their frames, so this request queues behind
    // theirs and meets a full server.
    int extra = SendToSelf(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 99));
    ASSERT_GE(extra, 0);
    EXPECT_EQ(AnswerOn(extra).status, velmora::WireAnswer::Status::Busy);
    EXPECT_NE(log.find("32 window messages from other processes under way; more are answered busy"),
              std::string::npos)
        << log;
    // Only now does this thread take messages; the 32 waiting sends run, end and free their places
    // for the post below.
    ASSERT_TRUE(PumpUntil([&] { return g_received.size() >= size_t{Server::MaxAnswering}; }));
    EXPECT_TRUE(PostsGetThrough(target));
}

// Slow senders (a sender trickling its bytes holds its request's place) and stuck ones hold no more
// than their share: another process's request is still answered.
TEST_F(RemoteWindow, ASenderBeyondItsShareIsAnsweredBusyAndOthersStillGetThrough) {
    using Server = velmora::RemoteWindowServer;
    g_received.clear();
    std::vector<int> mine;
    // 32 sends from this one process: the first 8 take its share and wait for this thread, the
    // other 24 are to be turned away.
    for (int i = 0; i < Server::MaxAnswering; ++i) {
        mine.push_back(SendToSelf(Request(velmora::WireRequest::Kind::Send, target, 0x8983, i)));
        ASSERT_GE(mine.back(), 0);
    }
    // A post only needs to be queued, not handled, so the child can be answered while this thread
    // is still not taking messages.
    ChildSender other(
        {velmora::WindowWire::Encode(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 5))},
        ChildSender::Await);
    std::vector<velmora::WireAnswer> answers = other.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, velmora::WireAnswer::Status::Delivered);
    EXPECT_NE(log.find("process " + std::to_string(getpid()) +
                       " has 8 window messages under way; more of its"
                       " are answered busy"),
              std::string::npos)
        << log;
    // Eight sends from this process and the child's one post make nine messages.
    ASSERT_TRUE(PumpUntil([&] { return g_received.size() >= size_t{Server::MaxAnsweringPerSender} + 1; }));
    std::map<velmora::WireAnswer::Status, int> seen;
    // The answers are read only after pumping. Before it, reading a send that holds a place would
    // wait for this very thread to handle it.
    for (int fd : mine)
        ++seen[AnswerOn(fd).status];
    EXPECT_EQ(seen[velmora::WireAnswer::Status::Delivered], Server::MaxAnsweringPerSender);
    EXPECT_EQ(seen[velmora::WireAnswer::Status::Busy], Server::MaxAnswering - Server::MaxAnsweringPerSender);
}

// The payload of the requests under way is bounded in bytes: a full record beyond it is answered busy
// before it is read, a request without one still goes through, and the room comes back once they end.
TEST_F(RemoteWindow, PayloadBeyondTheBytesUnderWayIsAnsweredBusy) {
    using Server = velmora::RemoteWindowServer;
    velmora::WireRequest full = Request(velmora::WireRequest::Kind::Send, target, WM_COPYDATA, 0);
    full.payload.assign(velmora::WindowWire::MaxPayload, 'x');
    // How many full records fit into the byte budget. The check below keeps one more than that
    // under the per-sender share, so a busy answer can only come from the bytes.
    const size_t fit = Server::MaxPayloadInFlight / velmora::WindowWire::MaxPayload;
    ASSERT_LT(fit + 1, size_t{Server::MaxAnsweringPerSender}) << "the bytes, not the sender's share, refuse";
    g_copies.clear();
    std::vector<int> held;
    for (size_t i = 0; i < fit; ++i) {
        held.push_back(SendToSelf(full));
        ASSERT_GE(held.back(), 0);
        // Waits until the server has counted this record before sending the next. Otherwise the
        // extra one could be counted ahead of a held one and the wrong request would be turned
        // away.
        ASSERT_TRUE(Eventually([&] { return Server::PayloadInFlight() == (i + 1) * full.payload.size(); }));
    }
    EXPECT_EQ(AnswerOn(SendToSelf(full)).status, velmora::WireAnswer::Status::Busy);
    EXPECT_NE(log.find(std::to_string(Server::MaxPayloadInFlight) +
                       " bytes of window messages from other processes under way; more are answered busy"),
              std::string::npos)
        << log;
    // The byte budget is used up, but a post without a payload takes nothing from it and goes
    // through.
    EXPECT_EQ(AnswerOn(SendToSelf(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 1))).status,
              velmora::WireAnswer::Status::Delivered);
    ASSERT_TRUE(PumpUntil([&] { return g_copies.size() >= fit; }));
    for (int fd : held)
        EXPECT_EQ(AnswerOn(fd).status, velmora::WireAnswer::Status::Delivered);
    // Read whole and judged (a record cannot be posted) rather than answered busy.
    velmora::WireRequest posted = full;
    // Refused is a verdict on the content, so it shows that the record was admitted again. It is
    // retried because the room may come back slightly after the answers above.
    posted.kind = velmora::WireRequest::Kind::Post;
    EXPECT_TRUE(Eventually(
        [&] { return AnswerOn(SendToSelf(posted)).status == velmora::WireAnswer::Status::Refused; }));
}

// A busy peer answers before reading and closes; a sender that writes only after that still reads
// the answer, and one whose peer closed with no answer still fails.
TEST(WindowLinkRequest, AnAnswerWrittenBeforeTheRequestWasTakenIsStillRead) {
    for (bool answered : {true, false}) {
        // The pair stands in for a connection: ends[0] is the sender and ends[1] the peer, which
        // closes before the request is written.
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        if (answered) {
            ASSERT_TRUE(velmora::WindowLink::WriteAll(
                ends[1],
                velmora::WindowWire::Encode(velmora::WireAnswer{velmora::WireAnswer::Status::Busy, 0})));
        }
        close(ends[1]);
        std::string request =
            velmora::WindowWire::Encode(Request(velmora::WireRequest::Kind::Post, nullptr, 0x8982, 1));
        // Writing to a closed peer still counts as success here, so the sender goes on to Read,
        // and Read alone decides whether an answer came.
        EXPECT_TRUE(velmora::WindowLink::WriteRequest(ends[0], request)) << answered;
        // Preset to something other than Busy, so that the status checked below has to come from
        // the socket.
        velmora::WireAnswer answer{velmora::WireAnswer::Status::Delivered, 0};
        EXPECT_EQ(velmora::WindowLink::Read(ends[0], 1000, &answer), answered);
        if (answered) {
            EXPECT_EQ(answer.status, velmora::WireAnswer::Status::Busy);
        }
        close(ends[0]);
    }
}

TEST_F(RemoteWindow, ARequestNoThreadCanBeStartedForIsAnsweredBusyAndTheServerGoesOn) {
    int fd = -1;
    velmora::WireAnswer answer;
    ASSERT_TRUE(WithoutNewThreads([&] {
        // The answer is also read while no thread can be started, so it must come from a thread
        // that already runs. The results are kept outside the lambda and checked once threads work
        // again.
        fd = SendToSelf(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 1));
        if (fd >= 0)
            answer = AnswerOn(fd);
    }));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(answer.status, velmora::WireAnswer::Status::Busy);
    EXPECT_NE(log.find("no thread for a window message from another process"), std::string::npos) << log;
    // The failure must not have ended the server or kept a place occupied: the same kind of
    // request is now delivered.
    int again = SendToSelf(Request(velmora::WireRequest::Kind::Post, target, 0x8982, 2));
    EXPECT_EQ(AnswerOn(again).status, velmora::WireAnswer::Status::Delivered);
}

TEST_F(RemoteWindow, AcceptOutOfDescriptorsWaitsForTheClockAndRecovers) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks open pipes: with the process out of descriptors a thread that starts
    // meanwhile is reported as a bad cast. Runs in builds without them.
    GTEST_SKIP() << "needs a build without the sanitizers";
#endif
    using Kind = velmora::WireRequest::Kind;
    // With the clock under the test's control the server's pause before its next accept lasts
    // until AdvanceUntil moves it, so the count of failed attempts below is exact.
    velmora::Clock::UseManual(1000);
    // Whatever threads the output and an answer start (and the sanitizers' checks of them) come
    // before descriptors run out.
    OutputDebugStringA("descriptors run out from here on\n");
    velmora::DebugWriter::Get().Drain(60000);
    ASSERT_EQ(AnswerOn(SendToSelf(Request(Kind::Post, target, 0x8982, 1))).status,
              velmora::WireAnswer::Status::Delivered);
    // This socket is made in advance, because none can be opened once the limit is lowered;
    // connecting it needs no new descriptor on this side.
    int first = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(first, 0);
    sockaddr_un addr;
    socklen_t length = SocketAddress(getpid(), &addr);
    rlimit normal{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &normal), 0);
    // dup returns the lowest free number. If that is 12, then 0 to 11 are all in use, and a limit
    // of 12 leaves no number for a new descriptor, while the open ones keep working.
    int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = normal;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    // The server's accept fails now, or (having taken its descriptor before) once it has this one.
    bool connected = connect(first, reinterpret_cast<sockaddr*>(&addr), length) == 0 &&
                     velmora::WindowLink::WriteAll(
                         first, velmora::WindowWire::Encode(Request(Kind::Post, target, 0x8982, 2)));
    const std::string failing = "cannot accept window messages from other processes: Too many open files";
    bool logged = connected && Eventually([&] { return log.find(failing) != std::string::npos; });
    // The limit is restored before the results are asserted, since a failing ASSERT returns at
    // once and would leave the whole process unable to open anything.
    setrlimit(RLIMIT_NOFILE, &normal);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(logged) << log;
    // While the clock stands still the server does not try again; once it moves, it serves again.
    int second = SendToSelf(Request(Kind::Post, target, 0x8982, 3));
    ASSERT_GE(second, 0);
    // poll with a timeout of 0 only looks, and 2 means that both connections have something to
    // read. The clock is moved on until that is so.
    EXPECT_TRUE(velmora::test::AdvanceUntil([&] {
        pollfd p[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
        return poll(p, 2, 0) == 2;
    }));
    EXPECT_EQ(AnswerOn(first).status, velmora::WireAnswer::Status::Delivered);
    EXPECT_EQ(AnswerOn(second).status, velmora::WireAnswer::Status::Delivered);
    // The failure is logged once, and the recovery line reports one failed attempt, so the server
    // did not spin while it had no descriptors.
    EXPECT_EQ(Occurrences(log, failing), 1u) << log;
    EXPECT_NE(log.find("accepting window messages again; attempts that failed: 1\n"), std::string::npos)
        << log;
    velmora::Clock::UseReal();
}

TEST_F(RemoteWindow, TopLevelMessagesReachOnlyTheTopLevelWindow) {
    // After findchild the commands address the child window. The send of a top-level message is
    // refused with error 5, while the copied record is accepted there.
    std::vector<std::string> lines = Run({"find", "RemoteTestTarget", "findchild", "RemoteTestTarget", "send",
                                          "0x8982", "1", "0", "copydata", "0x77", "3"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "found");
    EXPECT_EQ(lines[2], "send 0x0 5");
    EXPECT_EQ(lines[3], "copydata 0x600d");
    EXPECT_TRUE(g_received.empty());
    ASSERT_EQ(g_copies.size(), 1u);
}

TEST_F(RemoteWindow, CopyDataBytesArriveIntact) {
    // Covers no bytes at all, where a record must still arrive, and the largest payload the wire
    // format takes.
    const size_t sizes[] = {0, 1, 32, velmora::WindowWire::MaxPayload};
    for (size_t size : sizes) {
        g_copies.clear();
        std::vector<std::string> lines =
            Run({"find", "RemoteTestTarget", "copydata", "0xABCDEF01", std::to_string(size)});
        ASSERT_EQ(lines.size(), 2u) << size;
        EXPECT_EQ(lines[1], "copydata 0x600d") << size;
        ASSERT_EQ(g_copies.size(), 1u) << size;
        EXPECT_TRUE(g_copies[0].hadRecord);
        EXPECT_EQ(g_copies[0].tag, 0xABCDEF01u);
        std::string want(size, '\0');
        // The peer fills its record with the same rule: byte i is i * 7 + 3 cut to 8 bits, so 3,
        // 10, 17 and so on. Neighbouring bytes differ, which exposes a shifted or shortened copy.
        for (size_t i = 0; i < size; ++i)
            want[i] = static_cast<char>(i * 7 + 3);
        EXPECT_TRUE(g_copies[0].bytes == want) << size;
    }
}

// Receivers take records of a few dozen bytes: one of a MiB is refused, by the sender's side and, sent
// anyway, by the receiver's before it is read.
TEST_F(RemoteWindow, ACopyDataRecordFarLargerThanReceiversTakeIsRefused) {
    constexpr size_t kMiB = 1u << 20;
    g_copies.clear();
    std::vector<std::string> lines =
        Run({"find", "RemoteTestTarget", "copydata", "0x1", std::to_string(kMiB)});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "copydata 0x0");
    // Written straight to the socket, so the sending side's own limit is bypassed and the
    // receiver's is the one under test.
    velmora::WireRequest r = Request(velmora::WireRequest::Kind::Send, target, WM_COPYDATA, 0);
    r.payload.assign(kMiB, 'x');
    EXPECT_EQ(AnswerOn(SendToSelf(r)).status, velmora::WireAnswer::Status::BadRequest);
    EXPECT_TRUE(g_copies.empty());
}

TEST_F(RemoteWindow, CopyDataRecordOutlivesAnEarlyReply) {
    const size_t size = 4096;
    WindowPeer peer(root.Path(), {"find", "RemoteTestTarget", "copydata", "0x5", std::to_string(size)});
    // Set once the pid is known and before Finish, during which the record is handled, so
    // TargetProc already sees it when the record arrives.
    g_replyFirst = peer.Pid();
    std::vector<std::string> lines = peer.Finish();
    g_replyFirst = 0;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "copydata 0x600d");
    ASSERT_EQ(g_copies.size(), 1u);
    EXPECT_EQ(g_copies[0].tag, 5u);
    ASSERT_EQ(g_copies[0].bytes.size(), size);
    for (size_t i = 0; i < size; ++i)
        ASSERT_EQ(g_copies[0].bytes[i], static_cast<char>(i * 7 + 3)) << i;
}

TEST_F(RemoteWindow, APeerOfAnotherUserIsNeitherAskedNorSentTo) {
    if (getuid() != 0)
        GTEST_SKIP() << "only root can run a peer as another user";
    // A window handle carries its owner's pid in the upper 32 bits, so calls on this one go to the
    // socket of kFakeOwner, which the fake peer holds.
    HWND foreign = reinterpret_cast<HWND>((static_cast<uintptr_t>(kFakeOwner) << 32) | 1);
    FakePeer peer(kFakeOwner, {velmora::WireAnswer::Status::Delivered, reinterpret_cast<uintptr_t>(foreign)},
                  65534);
    ASSERT_TRUE(peer.Ready());
    UINT reg = RegisterWindowMessage(u"UWM_FOREIGN_TEST");
    // The fake peer would say Delivered to anything, so each failure below means that its answer
    // was not accepted.
    EXPECT_EQ(FindWindow(u"ForeignClass", nullptr), nullptr);
    EXPECT_FALSE(PostMessage(foreign, reg, 1, 0));
    COPYDATASTRUCT cds{1, 6, const_cast<char*>("secret")};
    DWORD_PTR result = 0;
    EXPECT_FALSE(SendMessageTimeout(foreign, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                    10000, &result));
}

TEST_F(RemoteWindow, APeerCanOnlyAnswerALookUpWithAWindowOfItsOwn) {
    // This peer runs as the same user and so may be asked, but it answers with target, a window of
    // the test's own process. A look-up must drop a handle whose owner is not the process that
    // answered.
    FakePeer peer(kFakeOwner, {velmora::WireAnswer::Status::Delivered, reinterpret_cast<uintptr_t>(target)},
                  getuid());
    ASSERT_TRUE(peer.Ready());
    EXPECT_EQ(FindWindow(u"ForeignClass", nullptr), nullptr);
    HWND foreign = reinterpret_cast<HWND>((static_cast<uintptr_t>(kFakeOwner) << 32) | 1);
    EXPECT_EQ(FindWindowEx(foreign, nullptr, u"ForeignClass", nullptr), nullptr);
}

TEST_F(RemoteWindow, ProcessesOfAnotherRootDoNotSeeTheWindows) {
    TempRoot other;
    std::vector<std::string> lines = WindowPeer(other.Path(), {"find", "RemoteTestTarget"}).Finish();
    // TearDown cleans up only under the shared root, so the table of this extra root is removed
    // here.
    velmora::RegisteredMessageTable::RemoveNamespace(other.Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "none");
}

TEST_F(RemoteWindow, MessagesToAWindowThatIsGoneFail) {
    HWND gone =
        CreateWindow(u"RemoteTestTarget", u"gone", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    char handle[32];
    // No look-up can find a destroyed window, so its old handle is passed to the peer as a number.
    snprintf(handle, sizeof handle, "0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(gone)));
    std::vector<std::string> lines =
        Run({"target", handle, "post", "0x8982", "1", "0", "send", "0x8982", "1", "0", "copydata", "1", "4"});
    // 1400 is ERROR_INVALID_WINDOW_HANDLE. The owning process still runs, so this is its verdict
    // on the window and not a lost connection.
    const std::vector<std::string> want{"post 0 1400", "send 0x0 1400", "copydata 0x0"};
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(g_received.empty());
    EXPECT_TRUE(g_copies.empty());
}

TEST_F(RemoteWindow, CopyDataCannotBePosted) {
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    // A post returns before the message is handled, when the caller's record may be gone; Windows
    // therefore allows WM_COPYDATA only as a send.
    EXPECT_FALSE(PostMessage(remote, WM_COPYDATA, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
}

TEST_F(RemoteWindow, RegisteredIdsAgreeAcrossProcesses) {
    UINT first = RegisterWindowMessage(u"UWM_FIRST-{7049499B}");
    std::vector<std::string> lines = Run({"register", "UWM_SECOND", "register", "uwm_first-{7049499b}"});
    ASSERT_EQ(lines.size(), 2u);
    // Registered here only after the peer that first used the name has ended, so the id has to
    // outlast the process that created it.
    UINT second = RegisterWindowMessage(u"UWM_SECOND");
    char want[64];
    snprintf(want, sizeof want, "register 0x%x", second);
    EXPECT_EQ(lines[0], want);
    snprintf(want, sizeof want, "register 0x%x", first);
    EXPECT_EQ(lines[1], want);
    EXPECT_NE(first, second);
    EXPECT_GE(first, 0xC000u);
    EXPECT_GE(second, 0xC000u);
}

TEST_F(RemoteWindow, AStuckHolderOfTheRegisteredTableHoldsUpNobody) {
    UINT known = RegisterWindowMessage(u"UWM_KNOWN_BEFORE");
    std::string name = "/" + velmora::KernelSegment::NamespaceOf(root.Path()) + ".messages";
    int holder = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    // A flock belongs to the open file description, so this separate open shuts out the table's
    // own descriptor even within one process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0); // as a peer stopped while it registers a name
    // Runs on another thread so that a call stuck on the lock shows up as a missed deadline and
    // does not hang the test.
    auto asking = std::async(std::launch::async, [&] {
        return std::make_pair(RegisterWindowMessage(u"UWM_WHILE_LOCKED"),
                              velmora::RegisteredMessageTable::IsRegistered(known));
    });
    bool answered = asking.wait_for(std::chrono::seconds(60)) == std::future_status::ready; // a bound
    // Closing drops the lock. It comes before the checks and before get, which would otherwise
    // wait for a call that is still blocked.
    close(holder); // lets a call that waits for the lock go on
    EXPECT_TRUE(answered);
    auto [id, sharedKnown] = asking.get();
    EXPECT_GE(id, 0xC000u) << "a name still gets an id";
    EXPECT_FALSE(sharedKnown) << "what cannot be checked is refused";
    EXPECT_NE(log.find("registered message table stays locked"), std::string::npos) << log;
}

TEST_F(RemoteWindow, ARegisteredTableOthersCanWriteIsNotUsed) {
    // As another user could leave it in the shared-memory folder before the shell first runs.
    std::string name = "/" + velmora::KernelSegment::NamespaceOf(root.Path()) + ".messages";
    int planted = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(planted, 0);
    // The mode is set separately because the umask would strip the write bits for others from the
    // one given to shm_open.
    ASSERT_EQ(fchmod(planted, 0666), 0);
    std::u16string key = u"UWM_PLANTED";
    // Picks an id the name would not get by itself, so receiving plantedId could only come from
    // the planted record.
    UINT plantedId = velmora::RegisteredMessageTable::PreferredId(key.c_str()) == 0xC001 ? 0xC002 : 0xC001;
    // A record is the id with its low byte first, the length in characters, a zero, and then the
    // name in UTF-16 with the low byte first. For 0xC001 and this name of 11 characters it starts
    // 01 C0 0B 00.
    std::string record{static_cast<char>(plantedId & 0xFF), static_cast<char>(plantedId >> 8),
                       static_cast<char>(key.size()), 0};
    for (char16_t c : key)
        record += {static_cast<char>(c), 0};
    ASSERT_EQ(write(planted, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    close(planted);
    EXPECT_NE(RegisterWindowMessage(key.c_str()), plantedId);
    EXPECT_FALSE(velmora::RegisteredMessageTable::IsRegistered(plantedId));
    EXPECT_NE(log.find("registered message table is open to others"), std::string::npos) << log;
}

// Two names that ask for the same id.
std::pair<std::u16string, std::u16string> CollidingNames() {
    std::map<UINT, std::u16string> seen;
    // The loop needs no bound: there are far fewer ids than names, so two names are certain to
    // meet.
    for (int i = 0;; ++i) {
        std::u16string name = u"UWM_NAME_" + velmora::Utf8ToUtf16(std::to_string(i));
        auto [it, added] = seen.try_emplace(velmora::RegisteredMessageTable::PreferredId(name.c_str()), name);
        if (!added)
            return {it->second, name};
    }
}

TEST_F(RemoteWindow, NamesRegisteredBeforeSharingKeepTheirIdsAcrossProcesses) {
    auto [early, rival] = CollidingNames();
    velmora::Config().crossProcessWindows = false; // as in a static initialiser, before the root is known
    // Sharing is off, so this id is given out inside the process alone. It must stay valid later,
    // as code may have stored it already.
    UINT earlyId = RegisterWindowMessage(early.c_str());
    UINT plainId = RegisterWindowMessage(u"UWM_BEFORE_SHARING");
    velmora::Config().crossProcessWindows = true;
    ASSERT_TRUE(CreateWindow(u"RemoteTestTarget", u"second", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr));
    // The peer registers the rival first, whose preferred id is the same. If the early names were
    // not in the shared table by now, the rival would take that id and the early name would get
    // another.
    std::vector<std::string> lines = Run({"register", velmora::Utf16ToUtf8(rival), "register",
                                          velmora::Utf16ToUtf8(early), "register", "UWM_BEFORE_SHARING"});
    ASSERT_EQ(lines.size(), 3u);
    char want[64];
    snprintf(want, sizeof want, "register 0x%x", earlyId);
    EXPECT_EQ(lines[1], want);
    EXPECT_NE(lines[0], want) << "the rival name must not take the early name's id";
    snprintf(want, sizeof want, "register 0x%x", plainId);
    EXPECT_EQ(lines[2], want);
    EXPECT_EQ(RegisterWindowMessage(early.c_str()), earlyId);
    EXPECT_NE(RegisterWindowMessage(rival.c_str()), earlyId);
}

TEST_F(RemoteWindow, PostsAndSendsReachAWindowOfAnotherProcess) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    EXPECT_NE(remote, target);
    EXPECT_EQ(FindWindow(u"NoSuchWindowClass", nullptr), nullptr);
    // The peer's window answers twice the wParam: 21 gives 42 here and 5 gives 10 below.
    EXPECT_EQ(SendMessage(remote, reg, 21, 0), 42);
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeout(remote, reg, 5, 0, SMTO_NORMAL, 10000, &result));
    EXPECT_EQ(result, 10u);
    // WM_USER + 1 is neither registered nor on the list, so it is refused as access denied
    // although the window exists.
    EXPECT_FALSE(PostMessage(remote, WM_USER + 1, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(PostMessage(remote, reg, 1, 0x51)); // the peer quits on it
    std::vector<std::string> lines = peer.Finish();
    EXPECT_EQ(lines.back(), "served");
}

TEST_F(RemoteWindow, ASendWithNoThreadToAwaitItsAnswerFailsAndLaterOnesWork) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    LRESULT result = -1;
    DWORD error = 0;
    ASSERT_TRUE(WithoutNewThreads([&] {
        result = SendMessage(remote, reg, 21, 0);
        // The error is read inside the lambda, before the calls that restore the thread defaults
        // can change it.
        error = GetLastError();
    }));
    // Having no thread to wait with must end in an ordinary failed send, not in an exception, and
    // the next send must work again.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(SendMessage(remote, reg, 21, 0), 42);
}

TEST_F(RemoteWindow, SendsCrossingBetweenProcessesDoNotDeadlock) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    // While handling this send the peer sends 5 to target, so this thread must serve that message
    // while it waits for its own answer. TargetProc returns 6, and the 106 that comes back carries
    // it.
    EXPECT_EQ(SendMessage(remote, reg, 0xEC40, reinterpret_cast<LPARAM>(target)), 106);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].wParam, 5u);
    EXPECT_TRUE(g_received[0].fromOutside);
}

TEST_F(RemoteWindow, BroadcastReachesOtherProcessesWithRegisteredMessagesOnly) {
    UINT reg = RegisterWindowMessage(u"UWM_HAND_MAIN_TEST");
    std::vector<std::string> lines =
        Run({"broadcast", "reg:UWM_HAND_MAIN_TEST", "0x1234", "0", "broadcast", "0x8935", "1", "0"});
    ASSERT_EQ(lines.size(), 2u);
    // Two messages were broadcast, but 0x8935 is not a registered one, so a single message
    // arrives.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].msg, reg);
    EXPECT_EQ(g_received[0].wParam, 0x1234u);
}

TEST_F(RemoteWindow, PeerThatDiesBeforeAnsweringFailsTheSend) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    SetLastError(0);
    // On 0xDEAD the peer exits with code 3 without answering. The send has to fail when the
    // connection ends, and the error cleared above must be set by it.
    EXPECT_EQ(SendMessage(remote, reg, 0xDEAD, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    peer.Finish();
    EXPECT_EQ(peer.ExitCode(), 3);
    // Gone for good: later calls fail at once.
    EXPECT_FALSE(PostMessage(remote, reg, 1, 0));
    EXPECT_EQ(SendMessage(remote, reg, 1, 0), 0);
    EXPECT_EQ(FindWindow(u"RemotePeerWindow", nullptr), nullptr);
}

TEST_F(RemoteWindow, SenderThatDiesMidSendLeavesTheReceiverWorking) {
    WindowPeer dying(root.Path(),
                     {"find", "RemoteTestTarget", "send", "0x8983", "1", "0", "send", "0x8983", "2", "0"});
    // Set before Finish, during which the first send is handled. TargetProc then kills the peer
    // before answering, so the second send is not made and one message is recorded.
    g_killOnSend = dying.Pid();
    dying.Finish();
    // Cleared so that the later peer's message does not trigger another kill of a pid that is no
    // longer in use.
    g_killOnSend = 0;
    // -1 stands for a peer that was ended by a signal and has no exit code.
    EXPECT_EQ(dying.ExitCode(), -1);
    ASSERT_EQ(g_received.size(), 1u);
    g_received.clear();
    std::vector<std::string> lines = Run({"find", "RemoteTestTarget", "send", "0x8983", "8", "0"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "send 0x9 0");
    EXPECT_EQ(g_received.size(), 1u);
}

TEST_F(RemoteWindow, PostsOfOneSenderArriveInOrder) {
    std::vector<std::string> commands{"find", "RemoteTestTarget"};
    for (int i = 1; i <= 30; ++i)
        commands.insert(commands.end(), {"post", "0x8982", std::to_string(i), "0"});
    Run(commands);
    ASSERT_EQ(g_received.size(), 30u);
    for (size_t i = 0; i < g_received.size(); ++i)
        EXPECT_EQ(g_received[i].wParam, i + 1);
}

TEST_F(RemoteWindow, AStoppedPeerDoesNotHangPostsOrLookUps) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    // The kernel still accepts connections for a stopped process, so connecting works and only the
    // answer is missing. The post has to end in a timeout, and a look-up must pass the peer by.
    kill(peer.Pid(), SIGSTOP);
    EXPECT_FALSE(PostMessage(remote, reg, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(FindWindow(u"NoSuchWindowClass", nullptr), nullptr);
    // Lets the peer run again so that it can be ended normally.
    kill(peer.Pid(), SIGCONT);
}

TEST_F(RemoteWindow, SendMessageTimeoutGivesUpOnAPeerThatNeverAnswers) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    velmora::Clock::UseManual(1000);
    // The send blocks its thread, so it runs on another one while this thread moves the manual
    // clock. The 500 ms pass only as AdvanceUntil advances it.
    auto sending = std::async(std::launch::async, [&] {
        DWORD_PTR result = 77;
        BOOL ok = SendMessageTimeout(remote, reg, 0xB10C, 0, SMTO_NORMAL, 500, &result);
        // The last error is kept per thread, so it is fetched on the sending thread and handed
        // back with the result.
        return std::make_pair(ok, GetLastError());
    });
    ASSERT_TRUE(velmora::test::AdvanceUntil(
        [&] { return sending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    auto [ok, error] = sending.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
}

} // namespace

// Without windows across processes (every other test program), a process's windows stay its own.
TEST(RemoteWindowOff, WindowsStayInTheProcess) {
    TempRoot root;
    velmora::Config().crossProcessWindows = false;
    velmora::test::TestWindowClass targetClass;
    ASSERT_TRUE(targetClass.Register(DefWindowProc, u"RemoteTestTarget"));
    ASSERT_TRUE(CreateWindow(u"RemoteTestTarget", u"target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr));
    // The peer looks under the same root for a class that does have a window, so "none" means that
    // this process does not offer it.
    std::vector<std::string> lines = WindowPeer(root.Path(), {"find", "RemoteTestTarget"}).Finish();
    velmora::RegisteredMessageTable::RemoveNamespace(root.Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "none");
}

// The launcher's view of another program: its windows listed with their owner, shown, placed topmost
// and brought to the front, and that front shared by both processes.
TEST_F(RemoteWindow, AnotherProcesssWindowIsListedShownPlacedAndBroughtToTheFront) {
    UINT reg = RegisterWindowMessage(u"UWM_PEER");
    WindowPeer peer(root.Path(), {"serve", "RemotePeerWindow"});
    HWND remote = Served(&peer);
    ASSERT_TRUE(remote);
    // Asks the peer how it sees its own window, packed into one number, so the checks cover the
    // state in the other process and not just what the calls here return.
    auto state = [&] { return static_cast<unsigned>(SendMessage(remote, reg, 0x57A7, 0)); };
    std::vector<HWND> listed;
    // A lambda used as a callback cannot capture, so the list travels through the LPARAM.
    // Returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    EXPECT_NE(std::find(listed.begin(), listed.end(), remote), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), target), listed.end());
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(remote, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));

    EXPECT_TRUE(IsWindow(remote));
    EXPECT_FALSE(IsWindowVisible(remote));
    // ShowWindow returns whether the window was visible before, not whether it succeeded: false
    // here, and true when it is hidden further down.
    EXPECT_FALSE(ShowWindow(remote, SW_SHOW)); // it was hidden
    EXPECT_TRUE(IsWindowVisible(remote));
    EXPECT_TRUE(SetWindowPos(remote, HWND_TOPMOST, 0, 0, 800, 480, SWP_SHOWWINDOW));
    EXPECT_TRUE(SetForegroundWindow(remote));
    EXPECT_EQ(GetForegroundWindow(), remote);
    // Four flags fill the low bits, the width starts at bit 8 and the height at bit 20. 800 needs
    // less than the 12 bits between them, so the fields do not overlap: 15 + 204800 + 503316480 =
    // 503521295.
    EXPECT_EQ(state(), 1u | 2u | 4u | 8u | 800u << 8 | 480u << 20);

    ShowWindow(target, SW_SHOW);
    SetForegroundWindow(target);
    EXPECT_EQ(GetForegroundWindow(), target);
    // Bit 4 is the peer's view of being in front. It must clear although the change was made in
    // this process.
    EXPECT_EQ(state() & 4u, 0u); // the peer sees it has lost the front
    EXPECT_TRUE(ShowWindow(remote, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(remote));

    EXPECT_TRUE(PostMessage(remote, reg, 1, 0x51)); // the peer quits on it
    peer.Finish();
    // The peer has ended, so its handle must be recognised as dead by the calls below, each
    // failing in its own way.
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_FALSE(ShowWindow(remote, SW_SHOW));
    EXPECT_EQ(GetWindowThreadProcessId(remote, nullptr), 0u);
}
