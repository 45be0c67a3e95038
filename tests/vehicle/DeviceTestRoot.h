// A fresh data root with the unit's simulated stream drivers, and a copy of the debug output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/KernelTestSupport.h"
#include "sim/drivers/DeviceDrivers.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

class DeviceTestRoot : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_tempRoot.Path();
        velmora::Config().root = m_root.string();
        velmora::Registry::Reopen();
        velmora::SetDebugToStderr(false);
        m_hook = velmora::AddDebugHook([this](const std::string& text) { m_log += text; });
        m_drivers = &velmora::sim::RegisterDeviceDrivers();
    }
    // The root and its named objects go with the fixture; the drivers are the process's, so a test's
    // faults and a driver it took away do not reach the next test.
    void TearDown() override {
        OemDriver().FailReads(false);
        OemDriver().FailWrites(false);
        OemDriver().SetOsVersion(u"");
        BacklightDriver().FailSets(false);
        velmora::DeviceManager::Register(u"OPD1:", m_drivers->oemSector);
        velmora::DeviceManager::Register(u"bkl1:", m_drivers->backlight);
        velmora::DeviceManager::Register(u"LED1:", m_drivers->led);
        velmora::RemoveDebugHook(m_hook);
        velmora::Registry::Reopen();
    }

    std::string TakeLog() { return std::exchange(m_log, std::string()); }
    velmora::sim::OemSectorDriver& OemDriver() { return *m_drivers->oemSector; }
    velmora::sim::BacklightDriver& BacklightDriver() { return *m_drivers->backlight; }

    velmora::test::TempRoot m_tempRoot;
    std::filesystem::path m_root;
    std::string m_log;
    int m_hook = 0;
    const velmora::sim::DeviceDrivers* m_drivers = nullptr;
};
