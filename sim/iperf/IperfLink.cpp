/*
 * Turns hosts and ports into socket addresses and back into text, without making a socket. Peer
 * checks what the user gave and refuses what is not loopback, Unit builds the local end, and Text
 * prints either one for the output lines.
 */
#include "IperfLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace velmora::sim::iperf {

// Tries the text as IPv4, then as IPv6. A name such as "localhost" is neither and ends as an
// unknown host. `error` must not be null; it is written only on failure.
std::optional<IperfPeer> IperfLink::Peer(const std::string& host, int port, std::string* error) {
    IperfPeer peer;
    in_addr v4{};
    in6_addr v6{};
    std::string name = host;
    // inet_pton takes no scope, so "::1%lo" is cut to "::1" first.
    if (size_t scope = name.find('%'); scope != std::string::npos)
        name.resize(scope); // a scope names the interface; the loopback link has one
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
        if ((ntohl(v4.s_addr) >> 24) != 127) {
            *error = "connect failed: Network is unreachable";
            return std::nullopt;
        }
        auto* in = reinterpret_cast<sockaddr_in*>(&peer.address);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(port));
        in->sin_addr = v4;
        peer.length = sizeof(sockaddr_in);
        peer.family = AF_INET;
        return peer;
    }
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        if (!IN6_IS_ADDR_LOOPBACK(&v6)) {
            *error = "connect failed: Network is unreachable";
            return std::nullopt;
        }
        // Only ::1 gets this far, so the peer's address equals the unit's own and Unit can build
        // it.
        peer = Unit(AF_INET6, port);
        return peer;
    }
    *error = "failed host lookup: unknown host " + host;
    return std::nullopt;
}

// Any family but AF_INET6 gets the IPv4 address. Port 0 leaves the choice of port to the system at
// bind.
IperfPeer IperfLink::Unit(int family, int port) {
    IperfPeer unit;
    unit.family = family;
    if (family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&unit.address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(port));
        in6->sin6_addr = in6addr_loopback;
        unit.length = sizeof(sockaddr_in6);
    } else {
        auto* in = reinterpret_cast<sockaddr_in*>(&unit.address);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(port));
        in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        unit.length = sizeof(sockaddr_in);
    }
    return unit;
}

std::string IperfLink::Text(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN + 16] = {};
    if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return std::string(text) + " port " + std::to_string(ntohs(in6->sin6_port));
    }
    // Everything that is not IPv6 is read as IPv4, so the caller must pass an address of one of
    // the two.
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return std::string(text) + " port " + std::to_string(ntohs(in->sin_port));
}

} // namespace velmora::sim::iperf
