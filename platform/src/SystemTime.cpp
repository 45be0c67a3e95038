/*
 * Wall time is a base plus a stored offset: setting the time changes only the offset, computed
 * against that same base. The base is the host clock or, under the manual clock, an anchored host
 * time moved on by the milliseconds since.
 */
#include "SystemTime.h"

#include <chrono>
#include <mutex>

#include "ClockState.h"
#include "velmora/Clock.h"

namespace velmora {
namespace {

int64_t HostUtc() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return SystemTime::kUnixEpoch + ns / 100;
}

} // namespace

int64_t SystemTime::BaseUtc() {
    if (!Clock::IsManual())
        return HostUtc();
    // The manual clock carries the wall time from where the host's stood when it was first seen.
    static std::mutex lock;
    static int64_t anchorUtc = 0;
    static uint64_t anchorMs = 0;
    static bool anchored = false;
    std::lock_guard<std::mutex> g(lock);
    uint64_t now = Clock::NowMs();
    // A manual clock set back below its anchor takes a new anchor, since the unsigned difference
    // below would otherwise wrap.
    if (!anchored || now < anchorMs) {
        anchorUtc = HostUtc();
        anchorMs = now;
        anchored = true;
    }
    return anchorUtc + static_cast<int64_t>(now - anchorMs) * kPerMs;
}

int64_t SystemTime::NowUtc() {
    return BaseUtc() + ClockState::Offset();
}

void SystemTime::SetNowUtc(int64_t utc) {
    ClockState::SetOffset(utc - BaseUtc());
}

int64_t SystemTime::OffsetFor(int64_t utc) {
    return utc - BaseUtc();
}

} // namespace velmora
