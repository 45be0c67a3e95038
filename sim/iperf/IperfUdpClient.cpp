/*
 * Sends datagrams at a set rate until the time is up, then prints the totals and asks the server
 * what arrived. Run paces itself by sequence number against one start time, so a late wake-up is
 * made good by the next sends and the rate doesn't drift. The final count goes to Finish, which
 * publishes the server's result itself; Run publishes a result only when Finish reports failure.
 */
#include "IperfUdpClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <vector>

#include "IperfSocket.h"
#include "IperfText.h"
#include "IperfWire.h"

namespace velmora::sim::iperf {

namespace {

constexpr int kFinishTries = 10;
constexpr auto kFinishWait = std::chrono::milliseconds(250);

// Splits the system clock into whole seconds and the microseconds left over, so 12.25 s becomes 12
// and 250000. It must be wall time, since the server subtracts this stamp from its own system
// clock.
IperfDatagram Stamp(int32_t id) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return {id, static_cast<uint32_t>(micros / 1000000), static_cast<uint32_t>(micros % 1000000)};
}

} // namespace

void IperfUdpClient::Run() {
    IperfPeer peer;
    const IperfSocket s = ConnectPeer(SOCK_DGRAM, &peer);
    if (!s)
        return;
    std::vector<uint8_t> datagram(m_options.Length(), 0);
    // Seconds between datagrams: 1250 bytes at 1000000 bits/s give 10000 / 1000000 = 0.01 s, so id
    // 100 is due at 1 s.
    const double gap = datagram.size() * 8.0 / static_cast<double>(m_options.rate);
    const Clock::time_point start = Clock::now();
    const double seconds = m_options.time;
    int32_t id = 0;
    uint64_t total = 0, since = 0;
    double from = 0;
    while (!Stopping()) {
        const double now = Since(start);
        if (now >= seconds)
            break;
        // Behind the rate: send at once until caught up; ahead: wait for the next datagram's time.
        const double due = id * gap;
        if (due > now) {
            WaitFor(-1, 0,
                    start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
            continue;
        }
        IperfWire::PutDatagram(Stamp(id), datagram);
        if (send(s.Fd(), datagram.data(), datagram.size(), MSG_NOSIGNAL) > 0) {
            total += datagram.size();
            since += datagram.size();
        }
        // The number advances even when send failed: the datagram is missing from the byte totals,
        // and the server sees its number as a gap.
        ++id;
        IntervalsUntil(now, &from, &since);
    }
    if (!Stopping())
        IntervalsUntil(seconds, &from, &since);
    const double sent = Since(start);
    Output(IperfText::Interval(1, 0, sent, total));
    Output("[  1] Sent " + std::to_string(id) + " datagrams");
    if (!Finish(s.Fd(), id) && !Stopping()) {
        Output("[  1] WARNING: did not receive ack of last datagram after 10 tries.");
        Result(IperfText::Bandwidth(sent > 0 ? total * 8.0 / sent : 0));
    }
}

bool IperfUdpClient::Finish(int fd, int32_t sent) {
    std::vector<uint8_t> datagram(m_options.Length(), 0);
    std::vector<uint8_t> answer(65536);
    for (int i = 0; i < kFinishTries && !Stopping(); ++i) {
        // The negated count both marks the end and tells the server how many were sent: after 500
        // datagrams the id is -500.
        IperfWire::PutDatagram(Stamp(-sent), datagram);
        send(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL);
        // One deadline per try, so datagrams that are not reports cannot prolong it.
        const Clock::time_point until = Clock::now() + kFinishWait;
        while (WaitFor(fd, POLLIN, until)) {
            const ssize_t n = recv(fd, answer.data(), answer.size(), 0);
            if (n <= 0)
                break; // refused: no server yet; try again after the wait
            if (std::optional<IperfServerReport> report = IperfWire::ReadReport(answer.data(), size_t(n))) {
                Output("[  1] Server Report:");
                Output(IperfText::UdpInterval(1, 0, report->seconds + report->micros / 1e6, report->bytes,
                                              (report->jitterSeconds + report->jitterMicros / 1e6) * 1000,
                                              report->lost, report->datagrams));
                Result(IperfText::UdpSummary(*report));
                return true;
            }
        }
        // A refused receive leaves the loop early; waiting out the rest keeps all ten tries from
        // being spent at once.
        WaitFor(-1, 0, until);
    }
    return false;
}

} // namespace velmora::sim::iperf
