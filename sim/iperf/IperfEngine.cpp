/*
 * Starts, finds and ends runs through one map from handle to run, guarded by one lock. Start
 * parses the words, picks the run class by role and protocol, and files the started run; from then
 * on the run works on its own thread and is asked only whether it is done.
 */
#include "IperfEngine.h"

#include "IperfTcpClient.h"
#include "IperfTcpServer.h"
#include "IperfUdpClient.h"
#include "IperfUdpServer.h"

namespace velmora::sim::iperf {

IperfEngine& IperfEngine::Instance() {
    // Never destroyed: servers may run while the process ends.
    static IperfEngine* engine = new IperfEngine;
    return *engine;
}

int IperfEngine::Start(const std::vector<std::string>& words, IperfSinks sinks) {
    std::string error;
    std::optional<IperfOptions> options = IperfOptionsCodec::Parse(words, &error);
    if (!options) {
        if (sinks.output)
            sinks.output("iperf: " + error + "\n");
        return 0;
    }
    std::unique_ptr<IperfRun> run;
    if (options->server && options->udp)
        run = std::make_unique<IperfUdpServer>(*options, std::move(sinks));
    else if (options->server)
        run = std::make_unique<IperfTcpServer>(*options, std::move(sinks));
    else if (options->udp)
        run = std::make_unique<IperfUdpClient>(*options, std::move(sinks));
    else
        run = std::make_unique<IperfTcpClient>(*options, std::move(sinks));
    std::lock_guard<std::mutex> g(m_lock);
    // Destroying a run joins its thread, which is quick here: Done turns true as the thread's last
    // step.
    std::erase_if(m_runs, [](const auto& entry) { return entry.second->Done(); });
    const int handle = m_nextHandle++;
    run->Start();
    m_runs.emplace(handle, std::move(run));
    return handle;
}

void IperfEngine::StopAll() {
    std::map<int, std::unique_ptr<IperfRun>> runs;
    {
        std::lock_guard<std::mutex> g(m_lock);
        runs.swap(m_runs);
    }
    // Joining happens after the lock is released, so IsRunning and Start need not wait for threads
    // that are still ending.
    runs.clear();
}

bool IperfEngine::IsRunning(int handle) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_runs.find(handle);
    return it != m_runs.end() && !it->second->Done();
}

} // namespace velmora::sim::iperf
