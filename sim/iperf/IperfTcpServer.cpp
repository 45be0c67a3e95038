/*
 * Accepts connections from the sockets bound in Prepare and reads each to its end before it takes
 * the next, all on the run's thread. Run polls the listeners and hands an accepted connection to
 * Serve, which counts and reports its bytes. Clients that come meanwhile wait in the listen queue.
 */
#include "IperfTcpServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <vector>

#include "IperfText.h"

namespace velmora::sim::iperf {

void IperfTcpServer::Run() {
    const std::vector<IperfSocket> listeners = TakeBound();
    if (listeners.empty())
        return;
    for (int id = 1; !Stopping();) {
        std::vector<pollfd> fds;
        for (const IperfSocket& s : listeners)
            fds.push_back({s.Fd(), POLLIN, 0});
        // The wake pipe is not among these descriptors, so the timeout of 200 ms is what lets the
        // loop notice a stop.
        if (poll(fds.data(), fds.size(), 200) <= 0)
            continue;
        for (const pollfd& fd : fds)
            if (fd.revents & POLLIN)
                if (IperfSocket connection{accept4(fd.fd, nullptr, nullptr, SOCK_CLOEXEC)})
                    Serve(std::move(connection), id++);
    }
}

// Owns the connection, which closes on return. `id` only labels the output lines and goes up with
// each accepted connection.
void IperfTcpServer::Serve(IperfSocket connection, int id) {
    sockaddr_storage local{}, peer{};
    socklen_t length = sizeof local;
    getsockname(connection.Fd(), reinterpret_cast<sockaddr*>(&local), &length);
    // getsockname stored the actual address size here, so it is set to the full size again.
    length = sizeof peer;
    getpeername(connection.Fd(), reinterpret_cast<sockaddr*>(&peer), &length);
    char head[16];
    std::snprintf(head, sizeof head, "[%3d] ", id);
    Output(head + std::string("local ") + IperfLink::Text(local) + " connected with " +
           IperfLink::Text(peer));
    std::vector<uint8_t> buffer(m_options.Length());
    const Clock::time_point start = Clock::now();
    uint64_t total = 0, since = 0;
    double from = 0;
    const double step = m_options.interval;
    while (!Stopping()) {
        // With intervals the wait ends where the current one does. Without them it is renewed each
        // second, and WaitFor still returns early on a stop.
        const Clock::time_point until = step > 0 ? start + std::chrono::duration_cast<Clock::duration>(
                                                               std::chrono::duration<double>(from + step))
                                                 : Clock::now() + std::chrono::seconds(1);
        if (WaitFor(connection.Fd(), POLLIN, until)) {
            const ssize_t n = recv(connection.Fd(), buffer.data(), buffer.size(), 0);
            // 0 means the client has finished sending, a negative value an error; either way the
            // summary below is still written.
            if (n <= 0)
                break;
            total += static_cast<uint64_t>(n);
            since += static_cast<uint64_t>(n);
        }
        // One line a turn. After a delay the next deadline is already past, so the following turns
        // catch up, with 0 bytes in the intervals that saw no read.
        if (step > 0 && Since(start) >= from + step) {
            Output(IperfText::Interval(id, from, from + step, since));
            from += step;
            since = 0;
        }
    }
    const double seconds = Since(start);
    Output(IperfText::Interval(id, 0, seconds, total));
    Result(IperfText::Bandwidth(seconds > 0 ? total * 8.0 / seconds : 0));
}

} // namespace velmora::sim::iperf
