/*
 * Carries bytes between one library link and the phone socket in a single poll loop. The phone
 * side is opened only while a library is linked and is tried again on later rounds if it fails or
 * closes, whereas the end of the library link ends the run. Bytes are passed on without being
 * decoded.
 */
#include "CarplayServiceRelay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "sim/carplay/link/CarplayLinkPaths.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

namespace {

// The longest poll wait in milliseconds, and so about how late a vanished parent is noticed or a
// missing phone tried again.
constexpr int kLookMs = 200;

// Repeats after partial writes and interrupts. MSG_NOSIGNAL makes a closed peer a failed call
// instead of a signal that would end the program.
bool WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = send(fd, bytes, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// The parent is noted at the start; when it exits, the system gives this process another parent
// and the comparison in Run fails.
CarplayServiceRelay::CarplayServiceRelay(std::string root) : m_root(std::move(root)), m_parent(getppid()) {}

CarplayServiceRelay::~CarplayServiceRelay() {
    DropPhone();
    for (int fd : {m_library, m_listen})
        if (fd >= 0)
            close(fd);
    if (m_listen >= 0)
        unlink(CarplayLinkPaths::ServiceSocket(m_root).c_str());
}

void CarplayServiceRelay::DropPhone() {
    if (m_phone >= 0)
        close(m_phone);
    m_phone = -1;
}

// False when `from` has closed; what `to` cannot take is dropped with that link.
bool CarplayServiceRelay::Pump(int from, int to) {
    char buffer[8192];
    const ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    // With no phone linked, the library's bytes are read and discarded, not kept for later.
    if (n > 0 && to >= 0 && !WriteAll(to, buffer, static_cast<size_t>(n)) && to == m_phone)
        DropPhone();
    return true;
}

int CarplayServiceRelay::Run() {
    std::string error;
    const std::string path = CarplayLinkPaths::ServiceSocket(m_root);
    if (PrivateFolder::Ensure(m_root).empty() || (m_listen = UnixSocket::Listen(path, 1, &error)) < 0) {
        std::fprintf(stderr, "velmora-carplayservice: %s\n", error.c_str());
        return 1;
    }
    PrivateFolder::Restrict(path);
    bool served = false;
    while (getppid() == m_parent) {
        if (m_library >= 0 && m_phone < 0) {
            m_phone = UnixSocket::Connect(CarplayLinkPaths::PhoneSocket(m_root));
            if (m_phone >= 0 && !WriteAll(m_phone, "hello library\n", 14))
                DropPhone();
        }
        // poll skips negative descriptors and leaves their revents 0, so unopened links need no
        // special case.
        pollfd fds[3] = {{m_listen, POLLIN, 0}, {m_library, POLLIN, 0}, {m_phone, POLLIN, 0}};
        if (poll(fds, 3, kLookMs) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0 && m_library < 0) {
                m_library = fd;
                served = true;
            } else if (fd >= 0) {
                // One library at a time: a later link is closed and the first kept.
                close(fd);
            }
        }
        if (m_library >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !Pump(m_library, m_phone))
            break;
        // m_phone is tested again because the pump above may have dropped it.
        if (m_phone >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !Pump(m_phone, m_library))
            DropPhone();
    }
    return served ? 0 : 1;
}

} // namespace velmora::sim
