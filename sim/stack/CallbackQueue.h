// A thread of the stack's own that runs posted work in order, and work due at a time on the program
// clock (so a manual clock drives the stack's time-outs in tests).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace velmora::sim {

class CallbackQueue {
public:
    using Work = std::function<void()>;

    CallbackQueue();
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    void Post(Work work);
    // Runs work once afterMs have passed; the id cancels it.
    uint64_t PostAfter(uint32_t afterMs, Work work);
    void Cancel(uint64_t id);
    // Waits until everything posted before the call has run (not from the queue's own thread).
    void Drain();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Work> m_work;
    std::multimap<uint64_t, std::pair<uint64_t, Work>> m_timed; // due time -> id, work
    uint64_t m_nextId = 1;
    uint64_t m_posted = 0, m_done = 0;
    int m_wakeListener = -1;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace velmora::sim
