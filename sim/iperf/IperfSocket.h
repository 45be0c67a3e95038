// A socket of a run, closed with it; made only for the unit's own addresses or a peer on the link.
#pragma once

#include <string>
#include <utility>

#include "IperfLink.h"

namespace velmora::sim::iperf {

class IperfSocket {
public:
    IperfSocket() = default;
    explicit IperfSocket(int fd) : m_fd(fd) {}
    ~IperfSocket();
    IperfSocket(IperfSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    IperfSocket& operator=(IperfSocket&& other) noexcept;

    int Fd() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Bound to the unit's address of `family` (127.0.0.1 or ::1 alone, never a wildcard) at `port`,
    // listening when it is a stream socket; `window` sets both buffers when not 0.
    static IperfSocket Bound(int family, int type, int port, unsigned window, std::string* error);
    // Connected to `peer` from the unit's address, within the time a connect may take.
    static IperfSocket Connected(const IperfPeer& peer, int type, unsigned window, std::string* error);

private:
    int m_fd = -1;
};

} // namespace velmora::sim::iperf
