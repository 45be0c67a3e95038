// The stack's end of the phone socket: frames out under a lock, frames in on a reader thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/bt/PhoneFrame.h"

namespace velmora::sim {

class PhoneSocketClient {
public:
    using Sink = std::function<void(const PhoneFrame&)>;

    PhoneSocketClient() = default;
    ~PhoneSocketClient();
    PhoneSocketClient(const PhoneSocketClient&) = delete;
    PhoneSocketClient& operator=(const PhoneSocketClient&) = delete;

    // False when no simulator serves phones (no phone is in range then).
    bool Connect(const std::string& path, Sink sink);
    // False once the simulator has gone, until the next Connect.
    bool IsConnected() const { return m_fd >= 0 && m_alive; }
    bool Send(const PhoneFrame& frame);
    void Close();

private:
    void ReadLoop(Sink sink);

    int m_fd = -1;
    std::atomic<bool> m_alive{false};
    int m_wake[2] = {-1, -1};
    std::mutex m_writeMutex;
    std::thread m_reader;
};

} // namespace velmora::sim
