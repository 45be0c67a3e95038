/*
 * Runs one thread that records the messages posted to it as text. Start blocks until Run has
 * published the thread's id under m_lock, so a caller can post at once. Stop ends the loop by
 * posting WM_QUIT.
 */
#include "sim/devices/KitReceiver.h"

namespace velmora::sim {

KitReceiver::~KitReceiver() {
    Stop();
}

DWORD KitReceiver::Start() {
    std::unique_lock<std::mutex> g(m_lock);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_readyChanged.wait(g, [this] { return m_ready; });
    return m_id;
}

void KitReceiver::Run() {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue, before anyone posts to it
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_id = GetCurrentThreadId();
        m_ready = true;
    }
    m_readyChanged.notify_all();
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        std::lock_guard<std::mutex> g(m_lock);
        // Past the limit messages are still taken off the queue, just not kept.
        if (m_messages.size() < kMaxKept)
            m_messages.push_back(std::to_string(msg.message) + " " + std::to_string(msg.lParam));
    }
}

void KitReceiver::Stop() {
    DWORD id = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_thread.joinable())
            return;
        id = m_id;
    }
    PostThreadMessage(id, WM_QUIT, 0, 0);
    // Joined without m_lock, since Run takes it for each message.
    m_thread.join();
}

std::vector<std::string> KitReceiver::Messages() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_messages;
}

} // namespace velmora::sim
