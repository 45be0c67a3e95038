/*
 * Holds one error code per DirectDraw step, which FailDirectDrawStep sets and Check returns until
 * it is replaced or cleared, and the count of live objects. The codes share one mutex; the count
 * is atomic and needs none.
 */
#include "DirectDrawFaults.h"

#include <array>
#include <mutex>

#include "ddraw.h"

namespace velmora {
namespace {

std::mutex g_lock;
// Zero-initialised, which equals DD_OK: no step fails at the start.
std::array<HRESULT, static_cast<size_t>(DirectDrawStep::Count)> g_faults{};

} // namespace

HRESULT DirectDrawFaults::Check(DirectDrawStep step) {
    std::lock_guard<std::mutex> g(g_lock);
    return g_faults[static_cast<size_t>(step)];
}

std::atomic<int>& DirectDrawLife::Count() {
    static std::atomic<int> count{0};
    return count;
}

void FailDirectDrawStep(DirectDrawStep step, HRESULT error) {
    // Count is the array's size, not a step; writing at it would run past the end.
    if (step >= DirectDrawStep::Count)
        return;
    std::lock_guard<std::mutex> g(g_lock);
    g_faults[static_cast<size_t>(step)] = error;
}

void ClearDirectDrawFaults() {
    std::lock_guard<std::mutex> g(g_lock);
    g_faults.fill(DD_OK);
}

int LiveDirectDrawObjects() {
    return DirectDrawLife::Count();
}

} // namespace velmora
