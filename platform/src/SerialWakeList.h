// Wakes every thread blocked in poll() on one serial port: each waiter brings its own eventfd,
// so one wake-up reaches all of them and none can swallow another's.
#pragma once

#include <mutex>
#include <vector>

namespace velmora {

class SerialWakeList {
public:
    // Registered for its lifetime; register before looking at the state you wait on.
    class Waiter {
    public:
        explicit Waiter(SerialWakeList& list);
        ~Waiter();
        Waiter(const Waiter&) = delete;
        Waiter& operator=(const Waiter&) = delete;
        int Fd() const { return m_fd; }
        void Drain();

    private:
        SerialWakeList& m_list;
        int m_fd;
    };

    void WakeAll();

private:
    std::mutex m_lock;
    std::vector<int> m_fds;
};

} // namespace velmora
