/*
 * Accepts links on the phone socket, decodes their bytes into messages and passes each to the
 * simulated phone by the role the link declared. A link starts without a role; its first message
 * must be a hello, which puts its descriptor in the library or client slot. The phone's own
 * messages come back through Send, which looks up the slot. Everything runs from the poll loop's
 * callbacks, and closing a link goes through Drop, which keeps slots, map and phone in step.
 */
#include "CarplayPhoneServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "sim/carplay/link/CarplayLinkPaths.h"
#include "sim/frame/UnixSocket.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

// The phone's credentials are derived from m_root, so m_root must stay declared before m_phone.
CarplayPhoneServer::CarplayPhoneServer(std::string root, PollLoop& loop)
    : m_root(std::move(root)), m_loop(loop),
      m_phone([this](SimCarplayPhone::Peer peer, const CarplayLinkMessage& m) { Send(peer, m); },
              CoprocessorDriver::RootCredentials(m_root)) {}

CarplayPhoneServer::~CarplayPhoneServer() {
    while (!m_connections.empty())
        Drop(m_connections.begin()->first);
    // The socket path is removed only when Listen succeeded here.
    if (m_listen >= 0) {
        m_loop.Unwatch(m_listen);
        close(m_listen);
        unlink(CarplayLinkPaths::PhoneSocket(m_root).c_str());
    }
}

bool CarplayPhoneServer::Listen(std::string* error) {
    const std::string path = CarplayLinkPaths::PhoneSocket(m_root);
    m_listen = UnixSocket::Listen(path, 4, error);
    if (m_listen < 0)
        return false;
    PrivateFolder::Restrict(path);
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    return true;
}

void CarplayPhoneServer::Accept() {
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Creates the entry with role 0, so the link counts as neither peer until its hello.
    m_connections[fd];
    m_loop.Watch(fd, POLLIN, [this, fd](short) { OnReadable(fd); });
}

void CarplayPhoneServer::OnReadable(int fd) {
    char buffer[8192];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        Drop(fd);
        return;
    }
    if (n < 0)
        return;
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    for (const CarplayLinkMessage& message : it->second.decoder.Feed(buffer, static_cast<size_t>(n))) {
        // A message may drop this connection (a newer one replaced) or another.
        auto still = m_connections.find(fd);
        if (still == m_connections.end())
            return;
        OnMessage(fd, still->second, message);
    }
}

void CarplayPhoneServer::OnMessage(int fd, Connection& c, const CarplayLinkMessage& message) {
    if (c.role == 0) {
        // The whole message must match: a hello with an extra word ends the link.
        const bool library = message == CarplayLinkMessage{"hello", {"library"}};
        const bool client = message == CarplayLinkMessage{"hello", {"client"}};
        if (!library && !client) {
            Drop(fd);
            return;
        }
        c.role = library ? 1 : 2;
        int& slot = library ? m_library : m_client;
        // The old link goes while the slot still names it; otherwise Drop would not match it and
        // the phone would not hear that the peer left.
        if (slot >= 0)
            Drop(slot);
        // Filled before the phone is told, because LibraryLinked(true) may start a session that
        // sends through this slot at once.
        slot = fd;
        if (library)
            m_phone.LibraryLinked(true);
        else
            m_phone.ClientLinked(true);
        return;
    }
    if (c.role == 1)
        m_phone.FromLibrary(message);
    else
        m_phone.FromClient(message);
}

void CarplayPhoneServer::Drop(int fd) {
    // Unwatched before closing, since the system may give the same number to the next accepted
    // link.
    m_loop.Unwatch(fd);
    close(fd);
    m_connections.erase(fd);
    if (fd == m_library) {
        m_library = -1;
        m_phone.LibraryLinked(false);
    } else if (fd == m_client) {
        m_client = -1;
        m_phone.ClientLinked(false);
    }
}

// The peers read promptly; a line that cannot be written whole ends that link.
void CarplayPhoneServer::Send(SimCarplayPhone::Peer peer, const CarplayLinkMessage& message) {
    const int fd = peer == SimCarplayPhone::Peer::Library ? m_library : m_client;
    const std::string line = CarplayLinkCodec::Encode(message);
    if (fd < 0 || line.empty())
        return;
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
}

} // namespace velmora::sim
