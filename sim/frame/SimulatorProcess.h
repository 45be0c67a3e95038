// Starts build/velmora-simd for a root and stops it again: for the shell's start-up and for tests.
#pragma once

#include <string>
#include <sys/types.h>

namespace velmora::sim {

class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // velmora-simd beside the running program.
    static std::string DefaultBinary();

    // Spawns the simulator and waits until it has written its ready file.
    bool Start(const std::string& root, std::string* error, const std::string& binary = DefaultBinary(),
               int readyTimeoutMs = 60000);
    // SIGTERM, then SIGKILL when it has not gone within graceMs. Returns its exit status (-1: none).
    int Stop(int graceMs = 30000);
    // Waits for an exit that something else asked for ("quit"); -1 when it is still running.
    int WaitExit(int timeoutMs);
    pid_t Pid() const { return m_pid; }

private:
    bool Reap(int* status, bool block);

    pid_t m_pid = -1;
};

} // namespace velmora::sim
