// One iperf run on a thread of its own: a server until it is stopped, a client until its time is up.
// Lines go to the output sink as they come (each with its line feed), the summary to the result sink.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "IperfOptions.h"
#include "IperfSocket.h"

namespace velmora::sim::iperf {

struct IperfSinks {
    std::function<void(const std::string&)> output;
    std::function<void(const std::string&)> result;
};

class IperfRun {
public:
    IperfRun(const IperfOptions& options, IperfSinks sinks);
    virtual ~IperfRun();
    IperfRun(const IperfRun&) = delete;
    IperfRun& operator=(const IperfRun&) = delete;

    void Start();
    // Ends the run at its next wait and waits for its thread.
    void Stop();
    bool Done() const { return m_bDone; }

protected:
    using Clock = std::chrono::steady_clock;

    // On the starter's thread before the run's own: a server binds here, so a client started right
    // after it finds it listening.
    virtual void Prepare() {}
    virtual void Run() = 0;
    bool Stopping() const { return m_bStop; }
    void Output(const std::string& line) const;
    void Result(const std::string& text) const;
    // Waits until `fd` is ready for `events` (0: only the stop), the stop or `until`; true when ready.
    bool WaitFor(int fd, short events, Clock::time_point until) const;
    // Seconds since `start`.
    static double Since(Clock::time_point start);
    // Binds the server's sockets on 127.0.0.1 and ::1 at its port (from Prepare).
    void BindUnit(int type);
    // The bound sockets, with the listening line output; none (the reason then output and the result)
    // when neither bound. Called once, on the run's thread.
    std::vector<IperfSocket> TakeBound();
    // A client's interval lines (id 1) of every interval ended by `until` seconds into its run, from
    // *pFrom on with *pSince bytes in the first; both move on past them.
    void IntervalsUntil(double until, double* pFrom, uint64_t* pSince) const;
    // The client's socket to its peer, or none with the reason output and the result.
    IperfSocket ConnectPeer(int type, IperfPeer* pPeer) const;

    const IperfOptions m_options;

private:
    IperfSinks m_sinks;
    std::vector<IperfSocket> m_bound;
    std::string m_bindError;
    int m_bindType = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace velmora::sim::iperf
