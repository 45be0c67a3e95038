// The library's end of the Android Auto link: it connects to the simulated phone in velmora-simd
// (again and again while the simulator is not there), sends the library's calls as lines, and hands
// the phone's lines to the sink on a thread of its own. When the link goes while the phone had said
// it was connected, the sink gets "connect 0": the phone is gone.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::sim {

class AaLinkClient {
public:
    using Sink = std::function<void(const std::string& line)>;

    AaLinkClient() = default;
    ~AaLinkClient();
    AaLinkClient(const AaLinkClient&) = delete;
    AaLinkClient& operator=(const AaLinkClient&) = delete;

    // Starts the link's thread; false when it runs already or cannot be started.
    bool Start(const std::string& path, Sink sink);
    // Ends the thread; no sink call runs after it returns.
    void Stop();
    // The line to the phone; false while no phone is linked.
    bool Send(const std::string& line);
    bool IsLinked() const { return m_fd.load() >= 0; }

    // Where velmora-simd's phone listens under a data root.
    static std::string SocketPath(const std::string& root);
    static constexpr int kRetryMs = 100;

private:
    void Run(const std::string& path, const Sink& sink);
    // Serves one connection until it ends or Stop; whether the phone was connected at its end.
    bool Serve(int fd, const Sink& sink);
    bool Wait(int ms);

    std::atomic<int> m_fd{-1};
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::mutex m_writeLock;
    std::thread m_thread;
};

} // namespace velmora::sim
