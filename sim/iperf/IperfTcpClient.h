// The TCP client: sends blocks of its length to the peer for its time, with interval lines, and its
// own bandwidth as the result.
#pragma once

#include "IperfRun.h"

namespace velmora::sim::iperf {

class IperfTcpClient : public IperfRun {
public:
    using IperfRun::IperfRun;
    ~IperfTcpClient() override { Stop(); }

private:
    void Run() override;
};

} // namespace velmora::sim::iperf
