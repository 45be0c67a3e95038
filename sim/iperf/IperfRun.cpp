/*
 * Holds what servers and clients share: the thread, the stop signal, the output and the socket
 * setup. Start runs Prepare on the caller's thread and then Run on a new one, which sets the done
 * flag when it returns. Stop sets a flag and writes to a pipe that WaitFor polls beside the
 * socket, then joins the thread. A run is started once.
 */
#include "IperfRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "IperfText.h"

namespace velmora::sim::iperf {

IperfRun::IperfRun(const IperfOptions& options, IperfSinks sinks)
    : m_options(options), m_sinks(std::move(sinks)) {
    // Non-blocking, so that Stop cannot hang on a full pipe. Without a pipe both ends are -1,
    // which poll ignores, and the stop flag alone ends the run.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

IperfRun::~IperfRun() {
    // The TCP runs already call Stop in their own destructors, because the thread uses the derived
    // object, which is gone by now. A second call finds no thread to join. The pipe is closed only
    // after the join, as the thread polls it.
    Stop();
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void IperfRun::Start() {
    Prepare();
    m_thread = std::thread([this] {
        Run();
        m_bDone = true;
    });
}

void IperfRun::Stop() {
    m_bStop = true;
    if (m_wake[1] >= 0) {
        const char byte = 1;
        // The byte is never read, so the pipe stays readable and later waits end at once too.
        [[maybe_unused]] ssize_t n = write(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void IperfRun::Output(const std::string& line) const {
    if (m_sinks.output)
        m_sinks.output(line + "\n");
}

void IperfRun::Result(const std::string& text) const {
    if (m_sinks.result)
        m_sinks.result(text);
}

bool IperfRun::WaitFor(int fd, short events, Clock::time_point until) const {
    while (!m_bStop) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left < 0)
            return false;
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {fd, events, 0}};
        // The cast above cuts fractions, so 0.4 ms left would become a poll of 0 and spin; one
        // more millisecond avoids that. The cap of 1000 has the stop flag looked at each second
        // even without a pipe.
        const int n =
            poll(fds, fd >= 0 && events ? 2 : 1, static_cast<int>(std::min<long long>(left + 1, 1000)));
        if (n > 0 && fds[0].revents)
            return false;
        // Errors and hang-ups count as ready too, so the caller's next send or recv reports them.
        if (n > 0 && fds[1].revents)
            return true;
    }
    return false;
}

void IperfRun::BindUnit(int type) {
    m_bindType = type;
    // One family is enough for a server, so a failed bind only leaves its reason behind for
    // TakeBound.
    for (int family : {AF_INET, AF_INET6})
        if (IperfSocket s = IperfSocket::Bound(family, type, m_options.port, m_options.window, &m_bindError))
            m_bound.push_back(std::move(s));
}

std::vector<IperfSocket> IperfRun::TakeBound() {
    std::vector<IperfSocket> sockets = std::move(m_bound);
    if (sockets.empty()) {
        Output(m_bindError);
        Result(m_bindError);
        return sockets;
    }
    Output(std::string("Server listening on ") + (m_bindType == SOCK_DGRAM ? "UDP" : "TCP") + " port " +
           std::to_string(m_options.port));
    return sockets;
}

void IperfRun::IntervalsUntil(double until, double* pFrom, uint64_t* pSince) const {
    const double step = m_options.interval;
    // The margin absorbs rounding: three steps of 0.1 add up to slightly more than 0.3. If several
    // intervals are due, the first line carries all the bytes and the others show 0.
    while (step > 0 && *pFrom + step <= until + 1e-6) {
        Output(IperfText::Interval(1, *pFrom, *pFrom + step, *pSince));
        *pFrom += step;
        *pSince = 0;
    }
}

IperfSocket IperfRun::ConnectPeer(int type, IperfPeer* pPeer) const {
    std::string error;
    std::optional<IperfPeer> peer = IperfLink::Peer(m_options.host, m_options.port, &error);
    // Without a peer the socket stays empty and `error` keeps the reason from Peer.
    IperfSocket s = peer ? IperfSocket::Connected(*peer, type, m_options.window, &error) : IperfSocket();
    if (!s) {
        Output(error);
        Result(error);
        return s;
    }
    *pPeer = *peer;
    Output("Client connecting to " + m_options.host + ", " + (type == SOCK_DGRAM ? "UDP" : "TCP") + " port " +
           std::to_string(m_options.port));
    return s;
}

double IperfRun::Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace velmora::sim::iperf
