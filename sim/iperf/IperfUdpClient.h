// The UDP client: datagrams of its length at its rate for its time, then the ending datagram until
// the server's report comes (ten tries, 250 ms each); the result is the report's bandwidth, jitter and
// loss, or the sent bandwidth when no report came.
#pragma once

#include "IperfRun.h"

namespace velmora::sim::iperf {

class IperfUdpClient : public IperfRun {
public:
    using IperfRun::IperfRun;
    ~IperfUdpClient() override { Stop(); }

private:
    void Run() override;
    // Sends the ending datagram and waits for the report; true when one came.
    bool Finish(int fd, int32_t sent);
};

} // namespace velmora::sim::iperf
