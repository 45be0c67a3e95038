// Who a process is, robust against pid reuse: its pid together with its start time.
#pragma once

#include <cstdint>

namespace velmora {

struct ProcessId {
    int32_t pid = 0;
    uint64_t start = 0; // clock ticks since boot at which the process started
};

class ProcessIdentity {
public:
    // The calling process (read afresh after a fork).
    static ProcessId Self();
    // False once the process has ended, even if its pid was given to another one since.
    static bool IsAlive(const ProcessId& id);
};

} // namespace velmora
