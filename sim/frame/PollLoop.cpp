/*
 * Waits on the watched descriptors with one poll() call and runs the handler of each ready one.
 * RunOnce works from copies of the descriptors and ids, because handlers may change m_entries
 * during the round.
 */
#include "sim/frame/PollLoop.h"

#include <cerrno>
#include <poll.h>
#include <vector>

namespace velmora::sim {

void PollLoop::Watch(int fd, short events, Handler handler) {
    m_entries[fd] = Entry{events, m_nextId++, std::move(handler)};
}

void PollLoop::SetEvents(int fd, short events) {
    auto it = m_entries.find(fd);
    if (it != m_entries.end())
        it->second.events = events;
}

void PollLoop::Unwatch(int fd) {
    m_entries.erase(fd);
}

bool PollLoop::RunOnce(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    for (const auto& [fd, entry] : m_entries) {
        fds.push_back(pollfd{fd, entry.events, 0});
        ids.push_back(entry.id);
    }
    int n = poll(fds.data(), fds.size(), timeoutMs);
    // A signal that interrupts the wait is no failure; the round just ends without handlers.
    if (n < 0)
        return errno == EINTR;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents)
            continue;
        auto it = m_entries.find(fds[i].fd);
        // An earlier handler may have closed this fd and watched a new one with the same number;
        // the differing id keeps old events from it.
        if (it == m_entries.end() || it->second.id != ids[i])
            continue;
        Handler handler = it->second.handler; // the handler may unwatch itself
        handler(fds[i].revents);
    }
    return true;
}

} // namespace velmora::sim
