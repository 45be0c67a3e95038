/*
 * Hands finished buffers back through the notify function, dropping the device's lock around each
 * callback and marking itself busy meanwhile so that Flush can wait for the end.
 */
#include "WaveCompletions.h"

namespace velmora {

void WaveCompletions::Deliver(std::unique_lock<std::mutex>& lock, std::condition_variable& cv) {
    while (!m_done.empty()) {
        WAVEHDR* header = m_done.front();
        m_done.pop_front();
        // Set before the callback, which may queue this header again.
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        m_busy = true;
        lock.unlock();
        m_notify(m_message, header);
        lock.lock();
        m_busy = false;
    }
    cv.notify_all();
}

void WaveCompletions::Flush(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            std::thread::id driver) {
    // Waiting here would never end, since this thread is the one that delivers.
    if (std::this_thread::get_id() == driver)
        Deliver(lock, cv);
    else
        cv.wait(lock, [&] { return Idle(); });
}

} // namespace velmora
