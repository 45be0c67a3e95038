// The simulated CarPlay link is loopback: the unit is 127.0.0.1 and ::1, the phone 127.0.0.2. A peer
// is taken only as a numeric address on that link (127.0.0.0/8 or ::1), so nothing leaves the machine
// and no name is looked up; any other address is unreachable before a socket is made.
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>

namespace velmora::sim::iperf {

struct IperfPeer {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
};

class IperfLink {
public:
    // The peer at `host` and `port`, or nullopt with "unreachable" or "unknown host" in `error`.
    static std::optional<IperfPeer> Peer(const std::string& host, int port, std::string* error);
    // The unit's own address of a family for its servers and its clients' source.
    static IperfPeer Unit(int family, int port);
    static std::string Text(const sockaddr_storage& address);
};

} // namespace velmora::sim::iperf
