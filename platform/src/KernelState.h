// The state records of waitable objects and mappings. Plain data: named objects keep them in
// memory shared between processes, unnamed ones in the process.
#pragma once

#include <cstdint>

#include "ProcessIdentity.h"

namespace velmora {

struct EventState {
    uint32_t manualReset;
    uint32_t signalled;
    uint32_t data;
    uint32_t pulseTokens;     // waiters an auto-reset pulse may still release
    uint64_t pulseGeneration; // waiters that began before the latest pulse see it
};

struct MutexState {
    ProcessId owner; // pid 0: free
    uint32_t ownerTid;
    uint32_t recursion;
    uint32_t abandoned;
};

struct SemaphoreState {
    int32_t count;
    int32_t maximum;
};

struct MappingState {
    uint64_t size;
};

} // namespace velmora
