// The simulated car (velmora-simd) as a child process of the shell. It holds the read end of a pipe
// whose write end only this process has (--parent-fd), so it ends with the shell even after a crash
// or SIGKILL.
#pragma once

#include <sys/types.h>

#include <string>

namespace velmora {

class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts program --root root --parent-fd N and waits up to readyMs for <root>/.velmora/sim/ready. False
    // with the reason when it cannot be started, ends early or is not ready in time (it is then stopped).
    bool Start(const std::string& program, const std::string& root, int readyMs, std::string* why);
    // SIGTERM, then SIGKILL if it has not ended after a grace period; waits for it.
    void Stop();
    bool Running() const { return pid_ > 0; }

    // velmora-simd beside the running program.
    static std::string DefaultProgram();
    static std::string ReadyFile(const std::string& root);

private:
    pid_t pid_ = -1;
    int lifeline_ = -1; // the pipe's write end; closing it tells the simulator we are gone
};

} // namespace velmora
