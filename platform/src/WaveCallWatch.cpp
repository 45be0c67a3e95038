/*
 * Keeps one process-wide watch function and runs it at the named points, with an atomic flag that
 * spares unwatched calls the mutex.
 */
#include "WaveCallWatch.h"

#include <atomic>
#include <mutex>

namespace velmora {

namespace {

struct Watch {
    std::atomic<bool> set{false};
    std::mutex mutex;
    std::function<void(WaveCallWatch::Point)> function;
};

Watch& TheWatch() {
    static auto* watch = new Watch;
    return *watch;
}

} // namespace

void WaveCallWatch::Set(std::function<void(Point)> watch) {
    std::lock_guard<std::mutex> lock(TheWatch().mutex);
    TheWatch().set = static_cast<bool>(watch);
    TheWatch().function = std::move(watch);
}

void WaveCallWatch::At(Point point) {
    if (!TheWatch().set)
        return;
    // Copied under the lock and run outside it, so a function that blocks here does not also block
    // Set or other threads' calls.
    std::function<void(Point)> function;
    {
        std::lock_guard<std::mutex> lock(TheWatch().mutex);
        function = TheWatch().function;
    }
    if (function)
        function(point);
}

} // namespace velmora
