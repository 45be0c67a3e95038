// The program outside the system that the kit hooks post to, played by a thread of velmora-simd with a
// message queue of its own (thread messages stay within one process). It keeps what it got.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace velmora::sim {

class KitReceiver {
public:
    static constexpr size_t kMaxKept = 1024;

    KitReceiver() = default;
    ~KitReceiver();
    KitReceiver(const KitReceiver&) = delete;
    KitReceiver& operator=(const KitReceiver&) = delete;

    // Starts the thread once; its id, once its queue exists.
    DWORD Start();
    void Stop();

    // "MESSAGE LPARAM" per message, in order.
    std::vector<std::string> Messages() const;

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_readyChanged;
    std::thread m_thread;
    DWORD m_id = 0;
    bool m_ready = false;
    std::vector<std::string> m_messages;
};

} // namespace velmora::sim
