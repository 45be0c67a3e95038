/*
 * Runs a client on two threads: Main's caller does the window work in Run, while a server thread
 * answers commands and watches for the parent's end. Either side can finish first. When Run
 * returns, Main sets the ending flag and wakes the server through a pipe; when the parent goes,
 * the server sets the flag and calls Stop so that Run returns. The records are shared between the
 * threads under a lock.
 */
#include "PhoneLinkClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/frame/ControlServer.h"
#include "sim/frame/PollLoop.h"
#include "sim/frame/SimPaths.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {
namespace {

constexpr int kLookMs = 200;
constexpr size_t kRecordsKept = 1000;

} // namespace

// The parent's id is taken here, as the value that Serve later compares with to notice that the
// starter has gone.
PhoneLinkClient::PhoneLinkClient(std::string name, std::vector<std::string> arguments)
    : m_name(std::move(name)), m_arguments(std::move(arguments)), m_parent(getppid()) {}

PhoneLinkClient::~PhoneLinkClient() {
    m_ending = true;
    if (m_wake[1] >= 0)
        (void)!write(m_wake[1], "x", 1);
    if (m_server.joinable())
        m_server.join();
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

std::string PhoneLinkClient::SocketPath(const std::string& root, const std::string& name) {
    return SimPaths::Dir(root) + "/" + name + ".sock";
}

int PhoneLinkClient::Main() {
    // The pipe must exist before the thread starts, since Serve watches its read end. It does not
    // block, which lets the drain loop there stop once the pipe is empty.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    m_server = std::thread([this] { Serve(); });
    int code = Run();
    // The flag is set before the write, so the woken loop sees it at once instead of waiting out
    // its 200 ms.
    m_ending = true;
    (void)!write(m_wake[1], "x", 1);
    m_server.join();
    return code;
}

void PhoneLinkClient::Record(const std::string& line) {
    std::lock_guard<std::mutex> g(m_lock);
    // At 1000 records the oldest makes room, so a long run keeps the latest ones.
    if (m_records.size() == kRecordsKept)
        m_records.erase(m_records.begin());
    m_records.push_back(line);
}

CommandReply PhoneLinkClient::Status() {
    std::vector<std::string> lines = {"program " + m_name + " pid " + std::to_string(getpid())};
    std::string arguments = "arguments";
    for (const std::string& a : m_arguments)
        arguments += " " + a;
    lines.push_back(arguments);
    // State runs before the lock is taken; an implementation that calls Record would otherwise
    // deadlock on this mutex.
    for (std::string& line : State())
        lines.push_back(std::move(line));
    std::lock_guard<std::mutex> g(m_lock);
    for (const std::string& r : m_records)
        lines.push_back("got: " + r);
    return CommandReply::Ok(std::move(lines));
}

// The command socket's loop, which also sees the starter go.
void PhoneLinkClient::Serve() {
    const std::string root = Config().root;
    PollLoop loop;
    CommandTable table;
    table.Add("status", [this](const std::vector<std::string>& args) {
        return args.empty() ? Status() : CommandReply::Error("usage: status");
    });
    AddCommands(&table);
    ControlServer server(loop, table);
    std::string error;
    bool listening =
        !PrivateFolder::Ensure(root, "sim").empty() && server.Listen(SocketPath(root, m_name), &error);
    // Remembers which socket file is this program's own, for the comparison at the end.
    struct stat own {};
    if (listening) {
        PrivateFolder::Restrict(SocketPath(root, m_name));
        stat(SocketPath(root, m_name).c_str(), &own);
    }
    loop.Watch(m_wake[0], POLLIN, [this](short) {
        char drain[16];
        while (read(m_wake[0], drain, sizeof drain) > 0) {
        }
    });
    while (!m_ending) {
        loop.RunOnce(kLookMs);
        // The system gives an orphaned process a new parent, so a changed id means the starter has
        // ended. This check also runs when the socket could not be opened.
        if (getppid() != m_parent) {
            m_ending = true;
            Stop();
        }
    }
    loop.Unwatch(m_wake[0]);
    if (listening) {
        server.Close();
        // A client started after this one (EasyConnected's visible start) may have bound the path anew.
        struct stat now {};
        // The path is removed only while it still names the file made here. Without the inode
        // comparison, this exit would delete the newer client's socket.
        if (stat(SocketPath(root, m_name).c_str(), &now) == 0 && now.st_ino == own.st_ino)
            unlink(SocketPath(root, m_name).c_str());
    }
}

} // namespace velmora::sim
