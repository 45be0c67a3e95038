// The iPod's end of the "LNG1:" socket: a socket pair whose other end goes to the driver. Tests and the
// simulated iPod send frames through it and take what the shell wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/ipod/LngDriver.h"

namespace velmora::sim {

class IpodSocketEnd {
public:
    IpodSocketEnd() = default;
    ~IpodSocketEnd();
    IpodSocketEnd(const IpodSocketEnd&) = delete;
    IpodSocketEnd& operator=(const IpodSocketEnd&) = delete;

    // Makes the pair and gives the driver its end; false when no pair could be made.
    bool Plug(LngDriver& driver);
    // Closes this end: the driver's reads bring 0 bytes from now on.
    void Pull();
    bool IsPlugged() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool Send(const std::vector<uint8_t>& bytes);
    // What the shell wrote within waitMs (returns as soon as something came); empty when nothing did.
    std::vector<uint8_t> Take(int waitMs);

private:
    int m_fd = -1;
};

} // namespace velmora::sim
