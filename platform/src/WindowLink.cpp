/*
 * Gives a process a listening socket that others find by its pid, and carries wire frames over
 * connections to it. One side connects, writes a request and reads the answer; the serving side
 * listens and reads requests. The Read overloads share ReadFrame, which gathers bytes until
 * WindowWire::Decode calls the frame complete or corrupt. Descriptors from Listen and Connect
 * belong to the caller, and no state is kept between calls.
 */
#include "WindowLink.h"

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "KernelSegment.h"
#include "velmora/PlatformConfig.h"

namespace velmora {
namespace {

constexpr unsigned long kListening = 0x00010000; // the accepting flag in /proc/net/unix

// Shared by SocketName and Peers, so that the names bound are the ones looked for.
std::string Prefix() {
    return KernelSegment::NamespaceOf(Config().root) + ".windows.";
}

// The zero first byte of sun_path makes the name abstract. Such names are not terminated but
// measured by the returned length: 20 characters give 2 + 1 + 20 = 23 on Linux. Returning sizeof
// addr would make the trailing zeros part of the name. Longer names are cut to fit.
socklen_t Address(const std::string& name, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    size_t n = std::min(name.size(), sizeof addr->sun_path - 1);
    std::memcpy(addr->sun_path + 1, name.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

void SetSendGuard(int fd) {
    timeval tv{WindowLink::GuardMs / 1000, (WindowLink::GuardMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads until parse() stops asking for more; false on end of stream, error or the guard.
template <typename ParseFn> bool ReadFrame(int fd, int guardMs, bool* timedOut, ParseFn parse) {
    // The deadline is set once for the whole frame, so a peer sending a byte at a time cannot
    // stretch it.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    std::string bytes;
    char chunk[65536];
    for (;;) {
        // Parsing comes before the first wait, so parse sees an empty view first and has to answer
        // Incomplete to it. Bytes received beyond the frame are dropped with the buffer, so a
        // sender must wait before starting another frame.
        switch (parse(std::string_view(bytes))) {
        case WindowWire::Parse::Done:
            return true;
        case WindowWire::Parse::Corrupt:
            return false;
        case WindowWire::Parse::Incomplete:
            break;
        }
        int wait = -1;
        if (guardMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            // Clamped at 0 because a negative timeout would make poll wait forever. At 0, poll
            // still reports data that has already arrived.
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // Only ever set to true here; the caller has to start it at false.
            if (ready == 0 && timedOut)
                *timedOut = true;
            return false;
        }
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

} // namespace

std::string WindowLink::SocketName(int pid) {
    return Prefix() + std::to_string(pid);
}

int WindowLink::Listen(std::string* error) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return -1;
    }
    sockaddr_un addr;
    // The abstract name disappears with the socket, so there is no file to unlink. Binding fails
    // while another socket holds the name.
    socklen_t len = Address(SocketName(getpid()), &addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 64) != 0) {
        *error = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int WindowLink::Connect(int pid) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    SetSendGuard(fd); // also bounds connect() to a full backlog
    sockaddr_un addr;
    socklen_t len = Address(SocketName(pid), &addr);
    // Any user may bind a name in the abstract namespace: only our own user's process is a peer.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || !SameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WindowLink::WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns a
        // closed peer into EPIPE instead of a SIGPIPE that would end the process.
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WindowLink::WriteRequest(int fd, std::string_view bytes) {
    // Relies on errno still being that of the failed send, so nothing may come between the two.
    return WriteAll(fd, bytes) || errno == EPIPE || errno == ECONNRESET;
}

bool WindowLink::Read(int fd, int guardMs, WireAnswer* answer, bool* timedOut) {
    return ReadFrame(fd, guardMs, timedOut,
                     [&](std::string_view b) { return WindowWire::Decode(b, answer); });
}

bool WindowLink::Read(int fd, int guardMs, WireRequest* request, bool* timedOut) {
    size_t used = 0;
    return ReadFrame(fd, guardMs, timedOut,
                     [&](std::string_view b) { return WindowWire::Decode(b, request, &used); });
}

bool WindowLink::Read(int fd, int guardMs, WireRequest* request, const std::function<bool(uint32_t)>& admit,
                      bool* refused) {
    size_t used = 0;
    bool asked = false;
    *refused = false;
    return ReadFrame(fd, guardMs, nullptr, [&](std::string_view b) {
        WindowWire::Parse parse = WindowWire::Decode(b, request, &used);
        // The header is decoded before admit is asked, and asked keeps later chunks from asking
        // again. Corrupt is returned on refusal merely to stop ReadFrame; *refused tells the
        // caller which of the two it was.
        if (parse != WindowWire::Parse::Corrupt && !asked && b.size() >= WindowWire::RequestHeader) {
            asked = true;
            if (!admit(WindowWire::PayloadLength(b))) {
                *refused = true;
                return WindowWire::Parse::Corrupt;
            }
        }
        return parse;
    });
}

std::vector<int> WindowLink::Peers() {
    // /proc/net/unix shows the leading zero byte of an abstract name as "@".
    std::string wanted = "@" + Prefix();
    std::vector<int> pids;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        // Unnamed sockets have no path column, so the last extraction fails and the line is
        // skipped.
        if (!(fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path))
            continue;
        // Connections accepted from a listener appear under the same path; the flag, parsed as
        // hexadecimal, leaves just the listeners.
        if (path.rfind(wanted, 0) != 0 || !(std::strtoul(flags.c_str(), nullptr, 16) & kListening))
            continue;
        int pid = std::atoi(path.c_str() + wanted.size());
        if (pid > 0 && pid != getpid() && std::find(pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back(pid);
    }
    return pids;
}

bool WindowLink::SameUser(int fd) {
    ucred peer{};
    socklen_t len = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
}

int WindowLink::PeerPid(int fd) {
    ucred peer{};
    socklen_t len = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 ? peer.pid : 0;
}

void WindowLink::Close(int fd) {
    if (fd >= 0)
        close(fd);
}

} // namespace velmora
