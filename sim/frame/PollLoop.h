// The simulator's one event loop: file descriptors with their handlers, served by poll().
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace velmora::sim {

class PollLoop {
public:
    using Handler = std::function<void(short revents)>;

    void Watch(int fd, short events, Handler handler);
    void SetEvents(int fd, short events);
    void Unwatch(int fd);
    bool IsWatched(int fd) const { return m_entries.count(fd) != 0; }

    // Waits up to timeoutMs (-1: no limit) and runs the handlers of the ready fds.
    // Handlers may watch and unwatch freely. False when poll() itself failed.
    bool RunOnce(int timeoutMs);

private:
    struct Entry {
        short events;
        uint64_t id; // tells a re-watched fd from the one that was polled
        Handler handler;
    };
    std::map<int, Entry> m_entries;
    uint64_t m_nextId = 1;
};

} // namespace velmora::sim
