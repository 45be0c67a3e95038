// A fresh data root with the unit's simulated stream drivers, and a copy of the debug output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "sim/drivers/DeviceDrivers.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

class DeviceTestRoot : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / ("velmora-device-" + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        velmora::Config().root = m_root.string();
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        m_hook = velmora::AddDebugHook([this](const std::string& text) { m_log += text; });
        m_drivers = &velmora::sim::RegisterDeviceDrivers();
    }
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        velmora::Registry::Reopen();
        std::filesystem::remove_all(m_root);
    }

    std::string TakeLog() { return std::exchange(m_log, std::string()); }
    velmora::sim::OemSectorDriver& OemDriver() { return *m_drivers->oemSector; }
    velmora::sim::BacklightDriver& BacklightDriver() { return *m_drivers->backlight; }

    std::filesystem::path m_root;
    std::string m_log;
    int m_hook = 0;
    const velmora::sim::DeviceDrivers* m_drivers = nullptr;
};
