// Helpers of the kernel tests: a temporary data root (its own namespace of named objects) and
// driving the manual clock until something has happened.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "KernelSegment.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"

namespace velmora::test {

class TempRoot {
public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-kernel-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        Config().root = path_;
    }
    ~TempRoot() {
        KernelSegment::RemoveNamespace(path_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Waits in real time for done() (a thread reaching a point), failing after a generous bound
// rather than hanging the run. Not a timing assertion: only a guard.
inline bool Eventually(const std::function<bool()>& done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Moves the manual clock on in steps until done() holds.
inline bool AdvanceUntil(const std::function<bool()>& done, uint64_t stepMs = 10) {
    return Eventually([&] {
        if (done())
            return true;
        Clock::Advance(stepMs);
        return false;
    });
}

} // namespace velmora::test
