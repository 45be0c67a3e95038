// A kernel object a thread can wait on. Every operation below runs under the object's lock
// (KernelLock of Segment()), and the wait engine takes all the locks of one wait together.
#pragma once

#include <cstdint>

#include "KernelObject.h"

namespace velmora {

class KernelSegment;

class WaitableObject : public KernelObject {
public:
    // The segment whose lock guards the state; null for objects of this process alone.
    virtual KernelSegment* Segment() const { return nullptr; }
    // The state's address, so two handles to one object compare equal.
    virtual const void* Identity() const { return this; }
    // Once per wait, before the first check; the value comes back in the calls below.
    virtual uint64_t BeginWait() { return 0; }
    virtual bool IsSignalledFor(DWORD tid, uint64_t cookie) = 0;
    // True when its state can change without anyone signalling (an owner process dying), so a
    // waiter must look again from time to time.
    virtual bool NeedsRecheck() const { return false; }
    // Takes the object for the thread once it is signalled; true when it was an abandoned mutex.
    virtual bool Acquire(DWORD tid, uint64_t cookie) = 0;
};

} // namespace velmora
