/*
 * Accepts clients on a Unix socket and answers their command lines from the poll loop's handlers,
 * with non-blocking sockets. Input gathers in a client's in until a newline completes a line; the
 * command table answers it at once, and the reply waits in out until Flush can send it. An
 * overlong line puts the client in its closing state: the error is sent, the write side is shut
 * and further input is discarded until the client hangs up or exceeds the drain limit. The loop
 * and the command table are held by reference and must outlive the server.
 */
#include "sim/frame/ControlServer.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::sim {

ControlServer::~ControlServer() {
    Close();
}

bool ControlServer::Listen(const std::string& path, std::string* error) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the copy below includes.
    if (path.size() >= sizeof addr.sun_path) {
        *error = "socket path too long: " + path;
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // A socket file left by an earlier run would make bind fail with "address in use".
    unlink(path.c_str());
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 16) != 0) {
        *error = path + ": " + std::strerror(errno);
        close(m_listen);
        m_listen = -1;
        return false;
    }
    m_path = path;
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    return true;
}

void ControlServer::Close() {
    for (auto& [fd, client] : m_clients) {
        // A last reply ("ok" to quit) should not be lost; a client that does not read is not waited for.
        for (int tries = 0; !client.out.empty() && tries < 100; ++tries) {
            Flush(fd, client);
            // With 100 waits of 10 ms, a client that does not read holds up Close for about a
            // second.
            pollfd p{fd, POLLOUT, 0};
            if (!client.out.empty())
                poll(&p, 1, 10);
        }
        m_loop.Unwatch(fd);
        close(fd);
    }
    m_clients.clear();
    if (m_listen >= 0) {
        m_loop.Unwatch(m_listen);
        close(m_listen);
        m_listen = -1;
        // Skipped once m_listen is -1, so a second Close, as from the destructor, does not remove
        // a file created at that path since.
        unlink(m_path.c_str());
    }
}

void ControlServer::Accept() {
    // One wake-up can stand for several waiting clients, so accept until none is left.
    for (;;) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        m_clients[fd] = Client{};
        m_loop.Watch(fd, POLLIN, [this, fd](short revents) { OnClient(fd, revents); });
    }
}

void ControlServer::OnClient(int fd, short revents) {
    auto it = m_clients.find(fd);
    if (it == m_clients.end())
        return;
    if (revents & POLLOUT) {
        Flush(fd, it->second);
        if (!m_clients.count(fd))
            return; // sent its last words and went
    }
    Client& client = m_clients[fd];
    // A hang-up also goes through recv: input still buffered is handled first, and the client is
    // dropped when recv returns 0 or fails for good.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            Drop(fd);
            return;
        }
        if (n > 0 && client.closing) {
            client.discarded += static_cast<size_t>(n);
            if (client.discarded > kMaxDrain)
                Drop(fd);
        } else if (n > 0) {
            client.in.append(buf, static_cast<size_t>(n));
            HandleLines(fd, client);
        }
    }
}

void ControlServer::HandleLines(int fd, Client& client) {
    size_t end;
    while ((end = client.in.find('\n')) != std::string::npos) {
        std::string line = client.in.substr(0, end);
        client.in.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        CommandReply reply = m_commands.Run(line);
        for (const std::string& l : reply.lines)
            client.out += l + "\n";
        client.out += reply.error.empty() ? std::string("ok\n") : "error " + reply.error + "\n";
    }
    // Only the unfinished rest is measured here, after the complete lines were answered. Without
    // this limit a client that never sends a newline would make in grow without end.
    if (client.in.size() > kMaxLine) {
        client.in.clear();
        client.out += "error line too long\n";
        client.closing = true;
    }
    Flush(fd, client);
}

void ControlServer::Flush(int fd, Client& client) {
    while (!client.out.empty()) {
        ssize_t n = send(fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
        // When the socket's buffer is full the rest stays in out, and the POLLOUT set below brings
        // Flush back.
        if (n <= 0)
            break;
        client.out.erase(0, static_cast<size_t>(n));
    }
    if (client.out.empty() && client.closing) {
        // Shutting only the write side lets the client see the end of the answer while its
        // remaining input is still read.
        if (!client.halfClosed)
            shutdown(fd, SHUT_WR);
        client.halfClosed = true;
        m_loop.SetEvents(fd, POLLIN);
        return;
    }
    m_loop.SetEvents(fd, client.out.empty() ? POLLIN : POLLIN | POLLOUT);
}

void ControlServer::Drop(int fd) {
    m_loop.Unwatch(fd);
    close(fd);
    m_clients.erase(fd);
}

} // namespace velmora::sim
