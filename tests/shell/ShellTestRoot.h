// A fresh data root (registry, named objects) for the shell's tests, headless, with a copy of the debug
// output and direct writes to the settings key.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <utility>

#include "velmora/PlatformConfig.h"
#include "windows.h"

// Gives each test a new directory under the system's temporary path and points the platform
// configuration at it. A derived fixture calls this SetUp before its own work and this TearDown
// after it, so that the root exists throughout. Debug output arrives through a hook in one locked
// string, which the log methods read, while the Store methods write settings to the registry under
// that root.
class ShellTestRoot : public ::testing::Test {
protected:
    static constexpr const WCHAR* kSettingsKey = u"Software\\QUILLONUI\\";

    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / ("velmora-shell-" + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        velmora::PlatformConfig& config = velmora::Config();
        config.root = m_root.string();
        config.headless = true;
        // Comes after the new root is set, so that the registry is opened there.
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        m_hook = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> g(m_logLock);
            m_log += text;
        });
    }
    void TearDown() override {
        // The hook captures this, so it must go before the fixture does.
        velmora::RemoveDebugHook(m_hook);
        velmora::Registry::Reopen();
        std::filesystem::remove_all(m_root);
    }

    std::string Log() {
        std::lock_guard<std::mutex> g(m_logLock);
        return m_log;
    }
    // Finds the text anywhere in the log, so part of a line is enough.
    bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }
    std::string TakeLog() {
        std::lock_guard<std::mutex> g(m_logLock);
        return std::exchange(m_log, std::string());
    }

    // Writes a settings value directly, in any type and size.
    void Store(const WCHAR* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        // A failed ASSERT leaves only Store; the calling test goes on, marked as failed.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void StoreDword(const WCHAR* name, DWORD value) { Store(name, REG_DWORD, &value, sizeof(value)); }
    void StoreString(const WCHAR* name, const std::u16string& text) {
        // The size is in bytes and includes the terminating null: two characters give (2 + 1) * 2
        // = 6.
        Store(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }

    std::filesystem::path m_root;

private:
    std::mutex m_logLock;
    std::string m_log;
    int m_hook = 0;
};
