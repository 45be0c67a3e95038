// Where the CarPlay library, its service program, its client program and the simulated phone meet: two
// sockets in the root's private folder.
#pragma once

#include <string>

namespace velmora::sim {

class CarplayLinkPaths {
public:
    // The simulated phone in velmora-simd, which the service and the client connect to.
    static std::string PhoneSocket(const std::string& root);
    // The service program, which the library connects to.
    static std::string ServiceSocket(const std::string& root);
};

} // namespace velmora::sim
