// The buffers a wave device has finished with, handed back to its owner one by one on the driver
// thread and outside the device's lock, since the owner's callback may call the device again.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "mmsystem.h"

namespace velmora {

class WaveCompletions {
public:
    using Notify = std::function<void(UINT message, WAVEHDR* header)>;

    WaveCompletions(UINT message, Notify notify) : m_message(message), m_notify(std::move(notify)) {}

    // The rest under the device's lock.
    void Add(WAVEHDR* header) { m_done.push_back(header); }
    bool Waiting() const { return !m_done.empty(); }
    // Nothing to return and the driver thread not inside the sink, source or callback.
    bool Idle() const { return m_done.empty() && !m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    // On the driver thread: returns every finished buffer, flagged done and no longer queued.
    void Deliver(std::unique_lock<std::mutex>& lock, std::condition_variable& cv);
    // Until every finished buffer is back; on the driver thread itself, returns them there.
    void Flush(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::thread::id driver);

private:
    UINT m_message;
    Notify m_notify;
    std::deque<WAVEHDR*> m_done;
    bool m_busy = false;
};

} // namespace velmora
