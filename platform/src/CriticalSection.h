// The host lock behind a CRITICAL_SECTION: recursive, owned by one thread at a time.
#pragma once

#include <mutex>

#include "winbase.h"

namespace velmora {

class CriticalSection {
public:
    static void Initialize(CRITICAL_SECTION* cs);
    static void Delete(CRITICAL_SECTION* cs);
    static void Enter(CRITICAL_SECTION* cs);
    static bool TryEnter(CRITICAL_SECTION* cs);
    static void Leave(CRITICAL_SECTION* cs);

private:
    static void TookIt(CRITICAL_SECTION* cs);
    std::recursive_mutex lock_;
};

} // namespace velmora
