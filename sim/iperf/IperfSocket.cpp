/*
 * Makes the sockets of a run and closes them with their owner. Bound sets up a server's end and
 * Connected a client's; both bind to the unit's loopback address and return an empty socket with a
 * reason on failure. A descriptor has one owner at a time: a move leaves -1 behind, which the
 * destructor skips.
 */
#include "IperfSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::sim::iperf {

namespace {

constexpr int kConnectMs = 5000;

// Called before listen or connect, because TCP settles its window scaling in the handshake. 0
// keeps the system's sizes.
void SetWindow(int fd, unsigned window) {
    if (!window)
        return;
    const int size = static_cast<int>(window);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// Reads errno, so it must come straight after the failed call, before the caller's socket is
// closed on return.
IperfSocket Failed(const char* what, std::string* error) {
    *error = std::string(what) + " failed: " + std::strerror(errno);
    return IperfSocket();
}

} // namespace

IperfSocket::~IperfSocket() {
    if (m_fd >= 0)
        close(m_fd);
}

IperfSocket& IperfSocket::operator=(IperfSocket&& other) noexcept {
    if (this != &other) {
        // The old descriptor would leak if it were overwritten without a close.
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

IperfSocket IperfSocket::Bound(int family, int type, int port, unsigned window, std::string* error) {
    IperfSocket s(socket(family, type | SOCK_CLOEXEC, 0));
    if (!s)
        return Failed("socket", error);
    const int on = 1;
    // Lets a server take its port again while old connections on it are still in TIME_WAIT.
    setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Keeps this socket to IPv6, so the IPv4 socket can hold the same port beside it.
    if (family == AF_INET6)
        setsockopt(s.Fd(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    SetWindow(s.Fd(), window);
    const IperfPeer unit = IperfLink::Unit(family, port);
    if (bind(s.Fd(), reinterpret_cast<const sockaddr*>(&unit.address), unit.length) != 0)
        return Failed("bind", error);
    if (type == SOCK_STREAM && listen(s.Fd(), 8) != 0)
        return Failed("listen", error);
    return s;
}

IperfSocket IperfSocket::Connected(const IperfPeer& peer, int type, unsigned window, std::string* error) {
    IperfSocket s(socket(peer.family, type | SOCK_CLOEXEC, 0));
    if (!s)
        return Failed("socket", error);
    SetWindow(s.Fd(), window);
    // Port 0 has the system pick a free source port.
    const IperfPeer unit = IperfLink::Unit(peer.family, 0);
    if (bind(s.Fd(), reinterpret_cast<const sockaddr*>(&unit.address), unit.length) != 0)
        return Failed("bind", error);
    // Non-blocking so that the connect can be given a time limit; the socket stays so afterwards.
    const int flags = fcntl(s.Fd(), F_GETFL);
    fcntl(s.Fd(), F_SETFL, flags | O_NONBLOCK);
    if (connect(s.Fd(), reinterpret_cast<const sockaddr*>(&peer.address), peer.length) != 0) {
        if (errno != EINPROGRESS)
            return Failed("connect", error);
        pollfd fd = {s.Fd(), POLLOUT, 0};
        // Stays as it is if poll times out, so that case is reported as a timeout. Otherwise
        // SO_ERROR replaces it with the connect's outcome, 0 for success.
        int soError = ETIMEDOUT;
        socklen_t length = sizeof soError;
        if (poll(&fd, 1, kConnectMs) == 1)
            getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &soError, &length);
        if (soError != 0) {
            // Failed takes its text from errno, while SO_ERROR hands the error over as a value.
            errno = soError;
            return Failed("connect", error);
        }
    }
    return s;
}

} // namespace velmora::sim::iperf
