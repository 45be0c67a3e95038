// A fresh data root (registry, named objects) for the shell's start-up tests, headless, with a copy of
// the debug output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>

#include "velmora/PlatformConfig.h"
#include "windows.h"

class ShellTestRoot : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / ("velmora-shell-" + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        velmora::PlatformConfig& config = velmora::Config();
        config.root = m_root.string();
        config.headless = true;
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        m_hook = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> g(m_logLock);
            m_log += text;
        });
    }
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        velmora::Registry::Reopen();
        std::filesystem::remove_all(m_root);
    }

    std::string Log() {
        std::lock_guard<std::mutex> g(m_logLock);
        return m_log;
    }
    bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }

    std::filesystem::path m_root;

private:
    std::mutex m_logLock;
    std::string m_log;
    int m_hook = 0;
};
