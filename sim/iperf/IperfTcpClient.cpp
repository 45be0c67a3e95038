/*
 * Connects, sends zeroed blocks until the time is up, the run is stopped or a send fails, then
 * reports the total. The loop waits for room in the socket, sends what fits and prints the
 * intervals that have ended. `total` feeds the summary, `since` the current interval.
 */
#include "IperfTcpClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "IperfSocket.h"
#include "IperfText.h"

namespace velmora::sim::iperf {

void IperfTcpClient::Run() {
    IperfPeer peer;
    const IperfSocket s = ConnectPeer(SOCK_STREAM, &peer);
    if (!s)
        return;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // The system picked the source port, so it has to be asked for.
    getsockname(s.Fd(), reinterpret_cast<sockaddr*>(&local), &length);
    Output("[  1] local " + IperfLink::Text(local) + " connected with " + IperfLink::Text(peer.address));
    // The first word is the header's flags: 0 asks the server for nothing back.
    std::vector<uint8_t> block(m_options.Length(), 0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.time));
    uint64_t total = 0, since = 0;
    double from = 0;
    while (!Stopping() && Clock::now() < end) {
        if (WaitFor(s.Fd(), POLLOUT, end)) {
            // MSG_NOSIGNAL turns a closed connection into an error here; otherwise SIGPIPE could
            // end the process. A send may take part of the block, so only `n` is counted.
            const ssize_t n = send(s.Fd(), block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                Output(std::string("write failed: ") + std::strerror(errno));
                break;
            }
            if (n > 0) {
                total += static_cast<uint64_t>(n);
                since += static_cast<uint64_t>(n);
            }
        }
        // Capped at the run's time, so a late wake-up adds no interval beyond it.
        IntervalsUntil(std::min(Since(start), m_options.time), &from, &since);
    }
    // A thread held off past its intervals still reports each of them.
    if (!Stopping())
        IntervalsUntil(m_options.time, &from, &since);
    // Tells the server that no more data comes, which ends its reading.
    shutdown(s.Fd(), SHUT_WR);
    const double seconds = Since(start);
    Output(IperfText::Interval(1, 0, seconds, total));
    // 1250000 bytes in 10 seconds are 1000000 bits a second.
    Result(IperfText::Bandwidth(seconds > 0 ? total * 8.0 / seconds : 0));
}

} // namespace velmora::sim::iperf
