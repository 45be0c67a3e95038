// A program the shell started, behind a waitable HANDLE that is signalled when it ends. A reaper thread
// waits for the child alone (never for other children of ours) and records its exit code.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "WaitableObject.h"

namespace velmora {

class Process : public WaitableObject, public std::enable_shared_from_this<Process> {
public:
    // The environment variable that tells a started program the data root it joins.
    static constexpr const char* kRootVariable = "VELMORA_ROOT";
    // And the screen: "WIDTHxHEIGHT", with ",headless" when the shell draws off-screen.
    static constexpr const char* kScreenVariable = "VELMORA_SCREEN";

    // Starts the program file fd holds (the very file, whatever its name points at meanwhile), named
    // name, with the argument words args (never seen by a shell) and no descriptors but the standard
    // three; null with *error set (errno) when it cannot be started. A script gets its own file as one
    // more descriptor, which its interpreter reads it from.
    static std::shared_ptr<Process> Start(int fd, const std::string& name, int* error,
                                          const std::vector<std::string>& args = {});
    static std::shared_ptr<Process> FromHandle(HANDLE h);
    // The programs started here that have not ended yet.
    static std::vector<pid_t> Running();

    pid_t Pid() const { return pid_; }
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // SIGKILL; the exit code it then reports is exitCode.
    bool Terminate(DWORD exitCode);

    bool IsSignalledFor(DWORD, uint64_t) override;
    bool Acquire(DWORD, uint64_t) override { return false; }

private:
    void Reap();

    pid_t pid_ = -1;
    // Under KernelLock::LocalMutex.
    bool ended_ = false;
    bool terminated_ = false;
    DWORD terminateCode_ = 0;
    DWORD exitCode_ = 0;
};

} // namespace velmora
