// The TCP server: listens on 127.0.0.1 and ::1 at its port and takes one connection at a time, with
// interval lines while it reads and the bandwidth of each connection as its result.
#pragma once

#include <sys/socket.h>

#include "IperfRun.h"
#include "IperfSocket.h"

namespace velmora::sim::iperf {

class IperfTcpServer : public IperfRun {
public:
    using IperfRun::IperfRun;
    ~IperfTcpServer() override { Stop(); }

private:
    void Prepare() override { BindUnit(SOCK_STREAM); }
    void Run() override;
    void Serve(IperfSocket connection, int id);
};

} // namespace velmora::sim::iperf
