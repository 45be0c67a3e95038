/*
 * Keeps a list of eventfds and writes to all of them on a wake-up. An eventfd stays readable until
 * drained, so a wake-up that comes before poll() is not lost.
 */
#include "SerialWakeList.h"

#include <algorithm>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace velmora {

SerialWakeList::Waiter::Waiter(SerialWakeList& list)
    : m_list(list), m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd < 0)
        return;
    std::lock_guard<std::mutex> g(m_list.m_lock);
    m_list.m_fds.push_back(m_fd);
}

SerialWakeList::Waiter::~Waiter() {
    if (m_fd < 0)
        return;
    {
        // Removed under the lock before closing, so WakeAll cannot write to a number already
        // reused for another file.
        std::lock_guard<std::mutex> g(m_list.m_lock);
        auto& fds = m_list.m_fds;
        fds.erase(std::remove(fds.begin(), fds.end(), m_fd), fds.end());
    }
    close(m_fd);
}

void SerialWakeList::Waiter::Drain() {
    uint64_t value;
    // The fd is non-blocking, so the loop ends once the counter is empty.
    while (read(m_fd, &value, sizeof value) > 0) {
    }
}

void SerialWakeList::WakeAll() {
    std::lock_guard<std::mutex> g(m_lock);
    const uint64_t one = 1;
    for (int fd : m_fds) {
        ssize_t n = write(fd, &one, sizeof one);
        (void)n; // a full counter already wakes the waiter
    }
}

} // namespace velmora
