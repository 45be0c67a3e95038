// The pace of a video source's fields: deliver() once an interval until stop is set, on the caller's
// thread, which holds lock between fields. A host too slow for the rate drops fields, never catches up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velmora {

class FieldPacer {
public:
    template <typename Deliver>
    static void Run(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, const bool& stop,
                    std::chrono::microseconds interval, Deliver deliver) {
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            next += interval;
            if (next < std::chrono::steady_clock::now())
                next = std::chrono::steady_clock::now() + interval;
            if (wake.wait_until(lock, next, [&stop] { return stop; }))
                break;
            deliver();
        }
    }
};

} // namespace velmora
