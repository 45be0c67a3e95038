// A fresh data root with its own registry for the settings-store tests, with raw access to the
// settings key and a copy of the debug output.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "velmora/PlatformConfig.h"
#include "windows.h"

// Gives each test a temporary folder as the platform's data root, so registry values written by
// one test don't reach another. Store and Raw go through the registry calls themselves, which lets
// a test plant a value of any type or size and see exactly what was saved. Debug text collects in
// m_log until TakeLog empties it. BreakRegistry and MendRegistry switch the store between failing
// and working in the middle of a test.
class AppConfigTestRoot : public ::testing::Test {
protected:
    static constexpr const WCHAR* kSettingsKey = u"Software\\QUILLONUI\\";

    struct RawValue {
        DWORD type;
        std::vector<BYTE> bytes;
    };

    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / ("velmora-settings-" + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        velmora::Config().root = m_root.string();
        // The root has to be set before this, so that the reopened registry looks for its store in
        // the new folder.
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        // The hook captures this, so TearDown must remove it before the fixture is destroyed.
        m_hook = velmora::AddDebugHook([this](const std::string& text) { m_log += text; });
    }
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        // Lets go of the store before its folder is deleted.
        velmora::Registry::Reopen();
        std::filesystem::remove_all(m_root);
    }

    void Store(const WCHAR* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void StoreDword(const WCHAR* name, DWORD value) { Store(name, REG_DWORD, &value, sizeof(value)); }
    void StoreString(const WCHAR* name, const std::u16string& text) {
        // The size is in bytes and counts the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
        Store(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }

    std::optional<RawValue> Raw(const WCHAR* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        RawValue value{};
        DWORD size = 0;
        std::optional<RawValue> result;
        // The first query passes no buffer and just learns the type and size; the second fetches
        // the bytes. A missing key or value gives nullopt.
        if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
            value.bytes.resize(size);
            if (RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS)
                result = value;
        }
        RegCloseKey(key);
        return result;
    }
    std::optional<DWORD> RawDword(const WCHAR* name) {
        auto value = Raw(name);
        // A value of another type or length gives nullopt, just as a missing one does.
        if (!value || value->type != REG_DWORD || value->bytes.size() != 4)
            return std::nullopt;
        DWORD v = 0;
        std::memcpy(&v, value->bytes.data(), 4);
        return v;
    }

    // Names of every value under the settings key, in the order they were first set.
    std::vector<std::u16string> ValueNames() {
        std::vector<std::u16string> names;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            WCHAR name[256];
            // Goes in as the buffer's size and comes back as the name's length without the
            // terminator, so it is set again on every pass.
            DWORD cch = 256;
            if (RegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, cch);
        }
        RegCloseKey(key);
        return names;
    }

    // Makes every registry call fail: the store's file is replaced by a folder.
    void BreakRegistry() {
        // Closes the store first, so that later calls must open it by path and meet the folder.
        // The side files carry SQLite's suffixes; remove() accepts ones that don't exist.
        velmora::Registry::Reopen();
        auto store = m_root / ".velmora" / "registry.db";
        std::filesystem::remove(store);
        std::filesystem::remove(store.string() + "-wal");
        std::filesystem::remove(store.string() + "-shm");
        std::filesystem::remove(store.string() + "-journal");
        std::filesystem::create_directories(store);
    }
    // A new, empty store in its place.
    void MendRegistry() {
        velmora::Registry::Reopen();
        // remove_all takes the folder as well as a plain file. Values stored before the break are
        // gone.
        std::filesystem::remove_all(m_root / ".velmora" / "registry.db");
    }

    std::string TakeLog() { return std::exchange(m_log, std::string()); }

    std::filesystem::path m_root;
    std::string m_log;
    int m_hook = 0;
};
