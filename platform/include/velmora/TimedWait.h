// A wait whose end is a clock time, fixed once: also when the clock moves between the caller's reading
// of it and the wait's start, the wait ends where the caller noted it would.
#pragma once

#include <cstdint>

#include "winbase.h"

namespace velmora {

// As WaitForSingleObject, up to the clock's deadlineMs (velmora::Clock::NowMs; UINT64_MAX: for ever).
DWORD WaitForSingleObjectUntil(HANDLE hHandle, uint64_t deadlineMs);

} // namespace velmora
