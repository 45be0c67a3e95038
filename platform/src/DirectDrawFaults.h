// The DirectDraw steps tests made to fail, and the count of DirectDraw objects alive.
#pragma once

#include <atomic>

#include "velmora/VideoInput.h"

namespace velmora {

class DirectDrawFaults {
public:
    // DD_OK, or the error the step was told to fail with.
    static HRESULT Check(DirectDrawStep step);
};

// A member of every DirectDraw object, so that a test sees what was not released.
class DirectDrawLife {
public:
    DirectDrawLife() { ++Count(); }
    ~DirectDrawLife() { --Count(); }
    DirectDrawLife(const DirectDrawLife&) = delete;
    DirectDrawLife& operator=(const DirectDrawLife&) = delete;

    static std::atomic<int>& Count();
};

} // namespace velmora
