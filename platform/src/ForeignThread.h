// A thread of a program this process started, reached through the system's task accounts: its times,
// and its priority on the unit's scale mapped to its nice value.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "KernelObject.h"

namespace velmora {

class ForeignThread : public KernelObject {
public:
    ForeignThread(pid_t pid, pid_t tid) : pid_(pid), tid_(tid) {}
    static std::shared_ptr<ForeignThread> FromHandle(HANDLE h);

    pid_t Pid() const { return pid_; }
    pid_t Tid() const { return tid_; }
    bool Exists() const;
    // User and kernel time in 100 ns units; false when the thread has gone.
    bool Times(uint64_t* kernel, uint64_t* user) const;
    // The priority last set through any handle of this thread, else the one its nice value stands for.
    int Priority() const;
    bool SetPriority(int cePriority);

private:
    pid_t pid_;
    pid_t tid_;
};

} // namespace velmora
