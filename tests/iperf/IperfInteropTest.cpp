// The CarPlay library's iperf against Debian's iperf 2 over the loopback link: our clients to its
// servers on the phone's address (127.0.0.2), its clients to our servers on the unit's (127.0.0.1,
// ::1), both at port 5001 (the tests hold one lock for it). Runs are kept to a second.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "DebianIperf.h"
#include "RunTexts.h"
#include "sim/iperf/IperfEngine.h"

using velmora::sim::iperf::IperfEngine;

namespace {

class IperfInterop : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test's body from running, so the tests need no check of their own.
    void SetUp() override {
        if (!DebianIperf::Installed())
            GTEST_SKIP() << "Debian's iperf is not installed (tools/install-deps.sh)";
    }
    void TearDown() override { IperfEngine::Instance().StopAll(); }

    // Splits at white space alone, without quoting: "-p 5001" gives the two words "-p" and "5001".
    static std::vector<std::string> Words(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }
    // Starts a run of ours and fails the test when the words are refused.
    int Start(const std::string& line, RunTexts& texts) {
        const int handle = IperfEngine::Instance().Start(Words(line), texts.Sinks());
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and so works only
        // in void functions. The test goes on after a refusal.
        EXPECT_NE(handle, 0) << line;
        return handle;
    }
};

// Can a TCP connection be made to `address` at 5001?
bool Accepts(int family, const char* address) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Large enough and aligned for both address families, and zeroed so that the fields not set
    // below (flow and scope of IPv6) are 0.
    sockaddr_storage peer{};
    socklen_t length;
    if (family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&peer);
        in->sin_family = AF_INET;
        in->sin_port = htons(5001);
        inet_pton(AF_INET, address, &in->sin_addr);
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&peer);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(5001);
        inet_pton(AF_INET6, address, &in6->sin6_addr);
        length = sizeof(sockaddr_in6);
    }
    // The kernel completes the handshake from the listen queue, so true means that a socket
    // listens there, not that its server has called accept yet. On the loopback link a port
    // without a listener refuses at once.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&peer), length) == 0;
    close(fd);
    return ok;
}

// Whether the program ran and exited with 0.
bool Spawned(std::vector<std::string> words) {
    // The words are taken by value because argv needs writable char pointers. The child gets this
    // process's environment, including what setenv has changed before the call.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    // The order matters: there is a child to wait for only when the spawn gave 0, and the status
    // holds something only once waitpid has returned its pid. A child ended by a signal counts as
    // a failure, as does an exit status other than 0.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(IperfInterop, TcpClientMeasuresAgainstDebiansServer) {
    DebianIperf server({"-s", "-B", "127.0.0.2", "-p", "5001", "-i", "1"});
    // Without this wait the client could connect before the peer has bound its port, and be
    // refused.
    ASSERT_TRUE(server.WaitForOutput("Server listening"));
    RunTexts texts;
    Start("-p 5001 -l 128k -w 128k -i 1.0 -c 127.0.0.2 -t 1.0", texts);
    const std::string result = texts.WaitForResult();
    EXPECT_NE(result.find("bits/sec"), std::string::npos) << result;
    EXPECT_NE(texts.Output().find("local 127.0.0.1 port"), std::string::npos) << texts.Output();
    // With an interval and a duration of 1.0 both, the run has the single interval 0.00-1.00.
    EXPECT_NE(texts.Output().find("[  1] 0.00-1.00 sec"), std::string::npos) << texts.Output();
    EXPECT_TRUE(server.WaitForOutput("connected with 127.0.0.1")) << server.Output();
}

TEST_F(IperfInterop, UdpClientTakesDebiansServerReport) {
    DebianIperf server({"-s", "-u", "-B", "127.0.0.2", "-p", "5001", "-i", "1"});
    ASSERT_TRUE(server.WaitForOutput("Server listening"));
    RunTexts texts;
    Start("-p 5001 -l 1448 -w 128k -i 1.0 -u -c 127.0.0.2 -t 1.0 -b 10m", texts);
    const std::string result = texts.WaitForResult();
    // Bandwidth, jitter and loss as the server counted them.
    EXPECT_NE(result.find("Mbits/sec"), std::string::npos) << result;
    // The jitter is the figure given in ms. It can be counted only where the datagrams arrive, so
    // it shows that the server's report came back and was read.
    EXPECT_NE(result.find(" ms "), std::string::npos) << result;
    EXPECT_NE(texts.Output().find("Server Report"), std::string::npos) << texts.Output();
}

TEST_F(IperfInterop, DebiansTcpClientsMeasureAgainstOurServerOnBothAddresses) {
    RunTexts texts;
    Start("-V -s -l 128k -w 128k -i 1", texts);
    ASSERT_TRUE(texts.WaitForOutput("Server listening on TCP port 5001"));
    DebianIperf v4({"-c", "127.0.0.1", "-t", "1", "-i", "1"});
    // Waits without a time limit of its own; the client ends by itself after the second given with
    // -t.
    EXPECT_EQ(v4.Wait(), 0);
    EXPECT_NE(v4.Output().find("bits/sec"), std::string::npos) << v4.Output();
    EXPECT_NE(texts.WaitForResult().find("bits/sec"), std::string::npos);
    DebianIperf v6({"-V", "-c", "::1", "-t", "1"});
    EXPECT_EQ(v6.Wait(), 0);
    EXPECT_NE(v6.Output().find("bits/sec"), std::string::npos) << v6.Output();
    // RunTexts keeps the first result only, which is the IPv4 run's, so the second connection is
    // looked for in the output instead.
    EXPECT_TRUE(texts.WaitForOutput("connected with ::1"));
}

TEST_F(IperfInterop, DebiansUdpClientGetsOurServersReport) {
    RunTexts texts;
    Start("-V -s -u -l 1448 -w 256k -i 1", texts);
    ASSERT_TRUE(texts.WaitForOutput("Server listening on UDP port 5001"));
    DebianIperf client({"-c", "127.0.0.1", "-u", "-b", "10m", "-t", "1", "-l", "1448"});
    EXPECT_EQ(client.Wait(), 0);
    const std::string report = client.Output();
    // Debian's client prints this warning when the server never answers its last datagram. Both
    // checks are needed: no warning, and the report itself printed.
    EXPECT_EQ(report.find("did not receive ack"), std::string::npos) << report;
    EXPECT_NE(report.find("Server Report"), std::string::npos) << report;
    EXPECT_NE(texts.WaitForResult().find(" ms "), std::string::npos);
}

// The unit's servers are on 127.0.0.1 and ::1 alone: the phone's address, where a wildcard would
// answer, stays free for the phone's own server.
TEST_F(IperfInterop, ServersListenOnTheUnitsAddressesOnly) {
    RunTexts texts;
    Start("-V -s -l 128k -w 128k -i 1", texts);
    ASSERT_TRUE(texts.WaitForOutput("Server listening"));
    EXPECT_TRUE(Accepts(AF_INET, "127.0.0.1"));
    EXPECT_TRUE(Accepts(AF_INET6, "::1"));
    EXPECT_FALSE(Accepts(AF_INET, "127.0.0.2"));
    // Same port, other address, while our server still runs: the peer's bind would fail here if
    // the port were taken for all addresses.
    DebianIperf phone({"-s", "-B", "127.0.0.2", "-p", "5001"});
    EXPECT_TRUE(phone.WaitForOutput("Server listening")) << phone.Output();
}

// A server is bound when its start returns: a client started right after it finds it listening.
TEST(IperfServer, ListensOnceStarted) {
    RunTexts tcp, udp;
    ASSERT_NE(IperfEngine::Instance().Start({"-s", "-i", "1"}, tcp.Sinks()), 0);
    EXPECT_TRUE(Accepts(AF_INET, "127.0.0.1"));
    ASSERT_NE(IperfEngine::Instance().Start({"-s", "-u", "-i", "1"}, udp.Sinks()), 0);
    // A UDP connect succeeds with or without a receiver and would prove nothing. Instead the test
    // tries to bind the server's address and port itself, which must fail while the server holds
    // them. The TCP server on 5001 is no hindrance, as the two protocols have separate ports.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in unit{};
    unit.sin_family = AF_INET;
    unit.sin_port = htons(5001);
    inet_pton(AF_INET, "127.0.0.1", &unit.sin_addr);
    EXPECT_NE(bind(fd, reinterpret_cast<sockaddr*>(&unit), sizeof unit), 0);
    // Read before close, which could change errno.
    EXPECT_EQ(errno, EADDRINUSE);
    close(fd);
    EXPECT_TRUE(tcp.WaitForOutput("Server listening on TCP port 5001"));
    EXPECT_TRUE(udp.WaitForOutput("Server listening on UDP port 5001"));
    IperfEngine::Instance().StopAll();
}

// Inside a network namespace of its own, with socket() refused, a client to an address off the link
// says unreachable: it never came to making a socket. (A client on the link meets the refusal.)
TEST(IperfOffLink, UnreachableBeforeAnySocket) {
    // The test runs in two roles. Without the variable it starts this same program again inside a
    // new network namespace, with the variable set and the filter naming this one test; with it,
    // it does the checks. The second process is needed because a seccomp filter cannot be taken
    // off again, and later tests here would be left without sockets.
    if (!std::getenv("VELMORA_IPERF_NO_SOCKETS")) {
        // A trial with a harmless program tells a system that forbids namespaces, where the test
        // is skipped, from a failure of the checks themselves.
        if (!Spawned({"/usr/bin/unshare", "-n", "/bin/true"}))
            GTEST_SKIP() << "no network namespace of our own here";
        std::error_code error;
        // Resolved here, since "/proc/self/exe" handed on as it is would name unshare when unshare
        // comes to execute it.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
        std::vector<std::string> all = {"/usr/bin/unshare", "-n", "--", self,
                                        "--gtest_filter=IperfOffLink.UnreachableBeforeAnySocket"};
        setenv("VELMORA_IPERF_NO_SOCKETS", "1", 1);
        EXPECT_TRUE(Spawned(all));
        unsetenv("VELMORA_IPERF_NO_SOCKETS");
        return;
    }
    // Loads the number of the system call and compares it with socket's. On a match the jump goes
    // 0 instructions on, to the return of EPERM; otherwise it skips 1 and reaches the return that
    // allows the call.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    // Without this the kernel refuses a filter from a process that lacks the privilege for it. The
    // filter then holds for this thread and for threads it starts afterwards.
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
    struct Case {
        const char* words;
        const char* result;
    };
    const Case cases[] = {
        {"-p 5001 -l 128k -w 128k -i 1.0 -c 192.0.2.1 -t 1.0", "Network is unreachable"},
        {"-p 5001 -l 1448 -w 128k -i 1.0 -u -c 192.0.2.1 -t 1.0 -b 50m", "Network is unreachable"},
        {"-p 5001 -l 128k -w 128k -i 1.0 -V -c 2001:db8::1 -t 1.0", "Network is unreachable"},
        {"-p 5001 -i 1.0 -c example.org -t 1.0", "unknown host"},
        {"-p 5001 -l 128k -i 1.0 -c 127.0.0.2 -t 1.0", "socket failed: Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        RunTexts texts;
        std::istringstream in(c.words);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        ASSERT_NE(IperfEngine::Instance().Start(words, texts.Sinks()), 0);
        const std::string result = texts.WaitForResult();
        EXPECT_NE(result.find(c.result), std::string::npos) << result;
        EXPECT_NE(texts.Output().find(c.result), std::string::npos);
    }
    IperfEngine::Instance().StopAll();
}
