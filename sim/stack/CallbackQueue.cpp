/*
 * Runs posted and timed work on a single thread, Run, so no two pieces of one queue overlap. The
 * mutex guards both lists but is released while work runs, so work may itself post or cancel.
 * Posted work goes first; a due timer waits until none is left.
 */
#include "sim/stack/CallbackQueue.h"

#include "velmora/Clock.h"

namespace velmora::sim {

CallbackQueue::CallbackQueue() {
    // Taking the mutex keeps the wake-up from falling between a waiter's test and its sleep.
    m_wakeListener = Clock::AddWakeListener([this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    });
    m_thread = std::thread([this] { Run(); });
}

CallbackQueue::~CallbackQueue() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_cv.notify_all();
    }
    // Joined without the lock, which Run needs to see m_quit. Work still queued is dropped.
    m_thread.join();
    Clock::RemoveWakeListener(m_wakeListener);
}

void CallbackQueue::Post(Work work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.push_back(std::move(work));
    ++m_posted;
    m_cv.notify_all();
}

uint64_t CallbackQueue::PostAfter(uint32_t afterMs, Work work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t id = m_nextId++;
    m_timed.emplace(Clock::NowMs() + afterMs, std::make_pair(id, std::move(work)));
    m_cv.notify_all();
    return id;
}

// An unknown id, or one whose work has already started, is ignored.
void CallbackQueue::Cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_timed.begin(); it != m_timed.end(); ++it) {
        if (it->second.first == id) {
            m_timed.erase(it);
            return;
        }
    }
}

void CallbackQueue::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Timed work isn't counted in m_posted, so Drain doesn't wait for it.
    const uint64_t target = m_posted;
    m_cv.wait(lock, [&] { return m_done >= target || m_quit; });
}

void CallbackQueue::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        if (!m_work.empty()) {
            Work work = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            work();
            lock.lock();
            ++m_done;
            m_cv.notify_all();
            continue;
        }
        if (!m_timed.empty() && m_timed.begin()->first <= Clock::NowMs()) {
            Work work = std::move(m_timed.begin()->second.second);
            m_timed.erase(m_timed.begin());
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        const uint64_t deadline = m_timed.empty() ? UINT64_MAX : m_timed.begin()->first;
        Clock::WaitUntil(lock, m_cv, deadline, [&] {
            // An earlier timer posted meanwhile ends the wait too, so that its deadline is taken.
            return m_quit || !m_work.empty() ||
                   (!m_timed.empty() &&
                    (m_timed.begin()->first <= Clock::NowMs() || m_timed.begin()->first < deadline));
        });
    }
}

} // namespace velmora::sim
