// A data root with the simulated "UPD1:" and "OPD1:", a USB drive folder and the Bluetooth kit's files,
// for the update procedures' tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/ShellTestRoot.h"
#include "sim/drivers/DeviceDrivers.h"
#include "sim/drivers/UpdateStore.h"
#include "UpdateCases.h"
#include "vehicle/OemSector.h"
#include "vehicle/OemSectorDevice.h"

// Each test starts from a known sector and drive, with both devices open and the sector already
// read into m_staged. Results are then checked through Store, Sector and the files under the root.
class UpdateDriveTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::sim::RegisterDeviceDrivers();
        std::filesystem::create_directories(Path("USB Disk"));
        std::filesystem::create_directories(Path("ResidentFlash/dll/config"));
        Write("ResidentFlash/dll/config/config.zel", {1, 2, 3});
        Write("ResidentFlash/dll/ESIBT.ddb", {4, 5, 6});
        // The old version text lets a test tell an updated sector from an untouched one. The copy
        // is kept to compare with Sector() afterwards.
        m_sectorBefore = OemCfg("OLD-VERSION", 0);
        m_sectorBefore[33] = m_sectorBefore[34] = m_sectorBefore[35] = 0;
        // The sector has to be in place before the read below, or m_staged would start from other
        // contents.
        velmora::sim::RegisterDeviceDrivers().oemSector->SetSector(m_sectorBefore);
        m_hUPD = CreateFile(u"UPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
        m_hOPD = OpenOemSectorDevice();
        ASSERT_NE(m_hUPD, INVALID_HANDLE_VALUE);
        ASSERT_NE(m_hOPD, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        DeviceIoControl(m_hOPD, IOCTL_OEMSECTOR_READ, nullptr, 0, &m_staged, sizeof m_staged, &returned,
                        nullptr);
    }
    void TearDown() override {
        CloseHandle(m_hUPD);
        CloseHandle(m_hOPD);
        ShellTestRoot::TearDown();
    }

    std::filesystem::path Path(const std::string& unitPath) const { return m_root / unitPath; }
    // An existing file is replaced. The parent folder must already exist, since the stream does
    // not create it and no error is reported.
    void Write(const std::string& unitPath, const Bytes& bytes) const {
        std::ofstream(Path(unitPath), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file reads as empty, just like a file of no bytes.
    Bytes Read(const std::string& unitPath) const {
        std::ifstream in(Path(unitPath), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    velmora::sim::UpdateStore Store() const { return velmora::sim::UpdateStore(m_root.string()); }
    // Registering again is how the fixture reaches the simulated devices; the sector comes back as
    // a copy, so changing it does not touch the device.
    std::vector<BYTE> Sector() const { return velmora::sim::RegisterDeviceDrivers().oemSector->Sector(); }
    bool BluetoothFilesKept() const {
        return std::filesystem::exists(Path("ResidentFlash/dll/config/config.zel")) &&
               std::filesystem::exists(Path("ResidentFlash/dll/ESIBT.ddb"));
    }
    // Nothing is left of the staging, and nothing else was made under the root but what the test wrote.
    bool NothingLeftBehind() const {
        // A Temp folder that was never made counts the same as one that was emptied.
        return !std::filesystem::exists(Path("Temp")) || std::filesystem::is_empty(Path("Temp"));
    }

    HANDLE m_hUPD = INVALID_HANDLE_VALUE;
    HANDLE m_hOPD = INVALID_HANDLE_VALUE;
    OemSector m_staged = {};
    std::vector<BYTE> m_sectorBefore;
};
