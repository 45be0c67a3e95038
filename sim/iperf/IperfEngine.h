// The runs of the CarPlay library's iperf: each start parses its words and runs a server or a client
// of TCP or UDP on a thread of its own, under a handle of its own. Servers run until the process ends
// (or StopAll); a finished client's run is let go at the next start.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IperfRun.h"

namespace velmora::sim::iperf {

class IperfEngine {
public:
    static IperfEngine& Instance();

    // The run's handle (1, 2, ...), or 0 when the words are no run (the reason then went to the output).
    int Start(const std::vector<std::string>& words, IperfSinks sinks);
    // Ends every run and waits for them.
    void StopAll();
    bool IsRunning(int handle);

private:
    std::mutex m_lock;
    std::map<int, std::unique_ptr<IperfRun>> m_runs;
    int m_nextHandle = 1;
};

} // namespace velmora::sim::iperf
