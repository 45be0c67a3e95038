// The simulator's local stream sockets by path: a listening one (non-blocking, any earlier file at the
// path removed) and a connection to one.
#pragma once

#include <string>

namespace velmora::sim {

class UnixSocket {
public:
    // The listening socket, or -1 with the reason.
    static int Listen(const std::string& path, int backlog, std::string* error);
    // A blocking connection, or -1 when nobody listens there.
    static int Connect(const std::string& path);
};

} // namespace velmora::sim
