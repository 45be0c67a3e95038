// The shell's fresh data root for the settings-store tests, with raw reads of the settings key and a
// registry that can be made to fail.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"

class AppConfigTestRoot : public ShellTestRoot {
protected:
    struct RawValue {
        DWORD type;
        std::vector<BYTE> bytes;
    };

    std::optional<RawValue> Raw(const WCHAR* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        RawValue value{};
        DWORD size = 0;
        std::optional<RawValue> result;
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
        std::filesystem::remove_all(m_root / ".velmora" / "registry.db");
    }
};
