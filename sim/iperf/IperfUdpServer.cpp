/*
 * Receives datagrams on the bound sockets and keeps one record per sender address, from which
 * interval lines and the final report are made. Run polls, passes each datagram to Take and calls
 * Intervals after every round, all in one loop. A client's stored report is also its state: empty
 * while the run goes on, filled once it has ended.
 */
#include "IperfUdpServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "IperfText.h"

namespace velmora::sim::iperf {

namespace {

// Uses the same clock as the client's stamps. A constant offset between two hosts' clocks does no
// harm, because the jitter is built from differences between transit times.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

void IperfUdpServer::Run() {
    const std::vector<IperfSocket> sockets = TakeBound();
    if (sockets.empty())
        return;
    std::vector<uint8_t> buffer(65536);
    while (!Stopping()) {
        std::vector<pollfd> fds;
        for (const IperfSocket& s : sockets)
            fds.push_back({s.Fd(), POLLIN, 0});
        // The 100 ms limit lets the loop notice a stop and print due intervals even when nothing
        // arrives.
        if (poll(fds.data(), fds.size(), 100) > 0)
            for (const pollfd& fd : fds) {
                if (!(fd.revents & POLLIN))
                    continue;
                sockaddr_storage from{};
                socklen_t length = sizeof from;
                const ssize_t n = recvfrom(fd.fd, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &length);
                if (n > 0)
                    Take(fd.fd, buffer.data(), static_cast<size_t>(n), from, length);
            }
        Intervals();
    }
}

// Finds or creates the sender's record, then either counts the datagram or, for a negative id,
// closes the run and answers. Datagrams too short for a header are dropped before they can create
// a client.
void IperfUdpServer::Take(int fd, const uint8_t* data, size_t size, const sockaddr_storage& from,
                          socklen_t length) {
    std::optional<IperfDatagram> header = IperfWire::ReadDatagram(data, size);
    if (!header)
        return;
    const std::string key = IperfLink::Text(from);
    auto it = m_clients.find(key);
    if (it != m_clients.end() && !it->second.report.empty() && header->id >= 0) {
        m_clients.erase(it); // a new run from the same port
        it = m_clients.end();
    }
    if (it == m_clients.end()) {
        if (header->id < 0)
            return; // the end of a run not seen
        Client client;
        client.id = m_nextId++;
        client.start = Clock::now();
        it = m_clients.emplace(key, std::move(client)).first;
        char head[16];
        std::snprintf(head, sizeof head, "[%3d] ", it->second.id);
        Output(head + std::string("connected with ") + key);
    }
    Client& client = it->second;
    if (header->id >= 0) {
        client.stats.Add(*header, size, WallSeconds());
        return;
    }
    // Only the first ending datagram builds the report, prints the line and publishes the result.
    // Retries skip this block and get the same bytes again, so a lost answer doesn't change the
    // figures.
    if (client.report.empty()) {
        const double seconds = Since(client.start);
        const IperfServerReport report = client.stats.Report(header->id, seconds);
        // The answer is as long as the ending datagram, or longer if that could not hold a report.
        client.report = IperfWire::PutReport(*header, report, size);
        Output(IperfText::UdpInterval(client.id, 0, seconds, report.bytes,
                                      (report.jitterSeconds + report.jitterMicros / 1e6) * 1000, report.lost,
                                      report.datagrams));
        Result(IperfText::UdpSummary(report));
    }
    sendto(fd, client.report.data(), client.report.size(), MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&from), length);
}

// Prints at most one line per client and call; a client several steps behind catches up over later
// calls. With a step of 1 and from at 3, the line for 3 to 4 appears once 4 s have passed.
void IperfUdpServer::Intervals() {
    const double step = m_options.interval;
    if (step <= 0)
        return;
    for (auto& [key, client] : m_clients) {
        if (!client.report.empty() || Since(client.start) < client.from + step)
            continue;
        const IperfUdpStats& stats = client.stats;
        const uint32_t received = stats.Received() - client.receivedBefore;
        // The loss count can fall when late datagrams fill earlier gaps. Going from 5 to 3 would
        // wrap around in unsigned arithmetic, so such an interval shows 0 lost.
        const uint32_t lost = stats.Lost() > client.lostBefore ? stats.Lost() - client.lostBefore : 0;
        Output(IperfText::UdpInterval(client.id, client.from, client.from + step,
                                      stats.Bytes() - client.bytesBefore, stats.JitterSeconds() * 1000, lost,
                                      received + lost));
        client.from += step;
        client.bytesBefore = stats.Bytes();
        client.receivedBefore = stats.Received();
        client.lostBefore = stats.Lost();
    }
}

} // namespace velmora::sim::iperf
