// The UDP server: bound to 127.0.0.1 and ::1 at its port, it counts each client's datagrams, writes
// interval lines and answers every ending datagram with its report (again for each retry); the
// report's summary is its result.
#pragma once

#include <sys/socket.h>

#include <map>
#include <string>
#include <vector>

#include "IperfRun.h"
#include "IperfSocket.h"
#include "IperfUdpStats.h"

namespace velmora::sim::iperf {

class IperfUdpServer : public IperfRun {
public:
    using IperfRun::IperfRun;
    ~IperfUdpServer() override { Stop(); }

private:
    struct Client {
        int id = 0;
        IperfUdpStats stats;
        Clock::time_point start;
        double from = 0;
        uint64_t bytesBefore = 0;
        uint32_t receivedBefore = 0, lostBefore = 0;
        std::vector<uint8_t> report; // once ended: the answer to repeat
    };

    void Prepare() override { BindUnit(SOCK_DGRAM); }
    void Run() override;
    void Take(int fd, const uint8_t* data, size_t size, const sockaddr_storage& from, socklen_t length);
    void Intervals();

    std::map<std::string, Client> m_clients;
    int m_nextId = 1;
};

} // namespace velmora::sim::iperf
