// A fresh data root for the targets that go through the unit's files or registry, made once per process
// and removed at its exit; no debug output. It lies in memory when the host has /dev/shm: the registry
// syncs every write, which on a disk would make the fuzzer crawl.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "windows.h"

inline const std::filesystem::path& FuzzRoot() {
    // Never destroyed: the clean-up at exit still needs it.
    static const auto* root = new std::filesystem::path([] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::random_device random;
        std::filesystem::path made = base / ("velmora-fuzz-" + std::to_string(random()));
        std::filesystem::create_directories(made);
        velmora::PlatformConfig& config = velmora::Config();
        config.root = made.string();
        config.headless = true;
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzRoot(), ignored);
        });
        return made;
    }());
    return *root;
}
