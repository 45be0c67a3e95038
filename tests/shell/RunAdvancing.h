// Runs work on a helper thread while moving the manual clock on, for the controller's sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "velmora/Clock.h"

inline void RunAdvancing(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        velmora::Clock::Advance(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
}
