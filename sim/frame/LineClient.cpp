/*
 * Connects to a line channel, sends one command line and gathers the reply up to its final line.
 * Exchange sends everything first and then calls ReadLine, which serves complete lines from
 * m_buffer and receives more only when it has none. Bytes after a newline stay in the buffer for
 * the next call. Connect must succeed before an exchange.
 */
#include "sim/frame/LineClient.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::sim {

LineClient::~LineClient() {
    if (m_fd >= 0)
        close(m_fd);
}

LineClient::Connected LineClient::Connect(const std::string& path, std::string* error) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        *error = "socket path too long: " + path;
        return Connected::Failed;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return Connected::Failed;
    }
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved at once, since close and the string work may change errno before it is examined
        // below.
        int err = errno;
        *error = path + ": " + std::strerror(err);
        close(m_fd);
        m_fd = -1;
        // A missing file, a socket nobody serves or a path through something that is no directory
        // means nobody listens; other errors, such as denied access, are failures.
        return err == ENOENT || err == ECONNREFUSED || err == ENOTDIR ? Connected::NobodyListens
                                                                      : Connected::Failed;
    }
    return Connected::Yes;
}

bool LineClient::ReadLine(std::string* line) {
    for (;;) {
        size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            *line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return true;
        }
        pollfd p{m_fd, POLLIN, 0};
        // The timeout covers each wait, not the whole reply, so a server that keeps sending small
        // pieces can take longer than 10 seconds in all.
        if (poll(&p, 1, m_timeoutMs) <= 0)
            return false;
        char buf[4096];
        ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

bool LineClient::Exchange(const std::string& line, std::vector<std::string>* replyLines, std::string* error,
                          bool* failed) {
    // Counts as broken until a final line arrives; only "ok" or "error" resets it.
    if (failed)
        *failed = true;
    if (m_fd < 0) {
        *error = "not connected";
        return false;
    }
    std::string out = line + "\n";
    std::string sendError;
    // send may take just part of the line, so it goes on from where the last call stopped.
    for (size_t sent = 0; sent < out.size();) {
        ssize_t n = send(m_fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            sendError = std::string("send: ") + std::strerror(errno);
            break; // the server may have refused the line and said why
        }
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    while (ReadLine(&reply)) {
        if (reply == "ok") {
            if (failed)
                *failed = false;
            return true;
        }
        // The blank is part of the test, so a reply line such as "errors 3" is kept as content.
        // "error busy" gives the reason "busy".
        if (reply == "error" || reply.rfind("error ", 0) == 0) {
            if (failed)
                *failed = false;
            *error = reply.size() > 6 ? reply.substr(6) : "no reason given";
            return false;
        }
        replyLines->push_back(reply);
    }
    *error = sendError.empty() ? "no complete reply" : sendError;
    return false;
}

} // namespace velmora::sim
