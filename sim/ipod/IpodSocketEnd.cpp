/*
 * Holds one end of a connected socket pair and gives the driver the other, so bytes pass both ways
 * with no listening socket; m_fd is -1 while unplugged.
 */
#include "sim/ipod/IpodSocketEnd.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::sim {

IpodSocketEnd::~IpodSocketEnd() {
    Pull();
}

bool IpodSocketEnd::Plug(LngDriver& driver) {
    Pull();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    m_fd = pair[0];
    // pair[1] is not kept or closed here; it is the driver's from now on.
    driver.Attach(pair[1]);
    return true;
}

void IpodSocketEnd::Pull() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool IpodSocketEnd::Send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

std::vector<uint8_t> IpodSocketEnd::Take(int waitMs) {
    std::vector<uint8_t> got;
    if (m_fd < 0)
        return got;
    pollfd p{m_fd, POLLIN, 0};
    // Waits for the first bytes only; the loop below then drains what is there without blocking.
    if (poll(&p, 1, waitMs) <= 0)
        return got;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n <= 0)
            break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

} // namespace velmora::sim
