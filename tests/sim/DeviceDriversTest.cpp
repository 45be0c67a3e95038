/*
 * Tests the simulated device drivers the way an application reaches them: a device is opened by
 * name with CreateFileW and driven by control codes through DeviceIoControl. The fixture sets a
 * fresh root before registering the drivers and keeps a pointer to them. Through that pointer the
 * tests reach behind the handles, to make reads, writes or level changes fail and to see what a
 * driver recorded. The sector is the one state that is also checked on disk, where a second driver
 * over the same file must find it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/drivers/DeviceDrivers.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

using velmora::sim::BacklightDriver;
using velmora::sim::OemSectorDriver;

namespace {

class DeviceDriversTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-drivers-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        velmora::Config().root = m_root;
        m_drivers = &velmora::sim::RegisterDeviceDrivers();
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // A failed open gives INVALID_HANDLE_VALUE, not null, so that is what callers have to compare
    // with.
    static HANDLE OpenDevice(const WCHAR* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    }
    static std::vector<BYTE> ReadSector(HANDLE device) {
        // Filled with 0xEE first, so a byte the driver left unwritten shows up in the comparison.
        std::vector<BYTE> sector(OemSectorDriver::kSectorSize, 0xEE);
        DWORD returned = 0;
        // Only EXPECT can be used here: a fatal ASSERT needs a function that returns void.
        EXPECT_TRUE(DeviceIoControl(device, OemSectorDriver::kReadSector, nullptr, 0, sector.data(),
                                    static_cast<DWORD>(sector.size()), &returned, nullptr));
        EXPECT_EQ(returned, OemSectorDriver::kSectorSize);
        return sector;
    }
    // The sector comes by value because DeviceIoControl takes its input through a pointer that is
    // not const. Its own size is passed on, which lets a test send one of the wrong length.
    static BOOL WriteSector(HANDLE device, std::vector<BYTE> sector) {
        DWORD returned = 0;
        return DeviceIoControl(device, OemSectorDriver::kWriteSector, sector.data(),
                               static_cast<DWORD>(sector.size()), nullptr, 0, &returned, nullptr);
    }

    std::string m_root;
    // Belongs to the registration, not to the fixture, which must not delete it.
    const velmora::sim::DeviceDrivers* m_drivers = nullptr;
};

} // namespace

TEST_F(DeviceDriversTest, NewSectorIsZerosButTheBacklightAndAWriteOutlivesTheDriver) {
    HANDLE device = OpenDevice(u"OPD1:");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    std::vector<BYTE> blank(254, 0);
    // In a sector never written, byte 84 is the only one that is not zero.
    blank[84] = OemSectorDriver::kNewUnitBacklight;
    EXPECT_EQ(ReadSector(device), blank);

    // The values 0 to 253 all differ, so a byte that is moved or lost cannot go unseen.
    std::vector<BYTE> sector(254);
    for (size_t i = 0; i < sector.size(); ++i)
        sector[i] = static_cast<BYTE>(i);
    ASSERT_TRUE(WriteSector(device, sector));
    EXPECT_EQ(ReadSector(device), sector);
    EXPECT_TRUE(CloseHandle(device));

    // A driver started again over the same file (the unit restarted) reads the same sector.
    OemSectorDriver again(OemSectorDriver::SectorFile(m_root));
    EXPECT_EQ(again.Sector(), sector);
    EXPECT_EQ(std::filesystem::file_size(m_root + "/.velmora/sim/oem-sector.bin"), 254u);
}

TEST_F(DeviceDriversTest, RefusedRequestsLeaveTheSectorAsItWas) {
    HANDLE device = OpenDevice(u"OPD1:");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    std::vector<BYTE> sector(254, 0x11);
    ASSERT_TRUE(WriteSector(device, sector));
    // Taken after the one good write; the same count at the end shows that no refused request was
    // counted as a write.
    int writes = m_drivers->oemSector->SectorWrites();

    m_drivers->oemSector->FailWrites(true);
    EXPECT_FALSE(WriteSector(device, std::vector<BYTE>(254, 0x22)));
    // Read straight after the failed call, since a later call may replace the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    // Setting the power status changes a byte of the sector, so it is refused along with whole
    // writes.
    BYTE power = 1;
    DWORD returned = 0;
    EXPECT_FALSE(
        DeviceIoControl(device, OemSectorDriver::kSetPowerStatus, &power, 1, nullptr, 0, &returned, nullptr));
    m_drivers->oemSector->FailWrites(false);

    // One byte short. A write of the wrong size is an invalid parameter, while the read below,
    // into 253 bytes, reports a buffer that is too small.
    EXPECT_FALSE(WriteSector(device, std::vector<BYTE>(253, 0x33)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    BYTE small[253];
    EXPECT_FALSE(DeviceIoControl(device, OemSectorDriver::kReadSector, nullptr, 0, small, sizeof(small),
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    m_drivers->oemSector->FailReads(true);
    EXPECT_FALSE(DeviceIoControl(device, OemSectorDriver::kReadSector, nullptr, 0, sector.data(), 254,
                                 &returned, nullptr));
    m_drivers->oemSector->FailReads(false);
    // Still the 0x11 bytes: neither the 0x22 nor the 0x33 sector got in, not even in part.
    EXPECT_EQ(ReadSector(device), std::vector<BYTE>(254, 0x11));
    EXPECT_EQ(m_drivers->oemSector->SectorWrites(), writes);
    CloseHandle(device);
}

TEST_F(DeviceDriversTest, PowerStatusVersionAndUnitId) {
    HANDLE device = OpenDevice(u"OPD1:");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    BYTE power = 1;
    DWORD returned = 0;
    ASSERT_TRUE(
        DeviceIoControl(device, OemSectorDriver::kSetPowerStatus, &power, 1, nullptr, 0, &returned, nullptr));
    std::vector<BYTE> expected(254, 0);
    // The power status lands in byte 42 and leaves the rest of the new sector alone.
    expected[42] = 1;
    expected[84] = OemSectorDriver::kNewUnitBacklight;
    EXPECT_EQ(ReadSector(device), expected);

    WCHAR version[260] = {};
    ASSERT_TRUE(DeviceIoControl(device, OemSectorDriver::kGetOsVersion, nullptr, 0, version, sizeof(version),
                                &returned, nullptr));
    // The count is in bytes and includes the NUL: 18 characters make 19 × 2 = 38.
    EXPECT_EQ(returned, (wcslen(version) + 1) * 2);
    EXPECT_EQ(std::u16string(version), u"VELMORA-SIM-OS 1.0");

    BYTE id[16] = {};
    ASSERT_TRUE(DeviceIoControl(device, OemSectorDriver::kGetUnitId, nullptr, 0, id, 16, &returned, nullptr));
    EXPECT_EQ(returned, 16u);
    EXPECT_FALSE(DeviceIoControl(device, 0x80002099, nullptr, 0, id, 16, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    CloseHandle(device);
}

TEST_F(DeviceDriversTest, OpenContextsFollowHandles) {
    EXPECT_EQ(m_drivers->oemSector->OpenContexts(), 0);
    HANDLE a = OpenDevice(u"OPD1:");
    // Device names match whatever their case, and each handle has a context of its own, so two are
    // open.
    HANDLE b = OpenDevice(u"opd1:");
    EXPECT_EQ(m_drivers->oemSector->OpenContexts(), 2);
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(m_drivers->oemSector->OpenContexts(), 0);
}

TEST_F(DeviceDriversTest, BacklightRecordsEveryLevelItAccepts) {
    HANDLE device = OpenDevice(u"bkl1:");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    // Zero is a level like the others and is recorded too.
    for (DWORD level : {40u, 0u, 100u})
        ASSERT_TRUE(
            DeviceIoControl(device, BacklightDriver::kSetLevel, &level, 4, nullptr, 0, &returned, nullptr));
    // One byte where the driver wants a four-byte level: refused, and not recorded.
    BYTE shortLevel = 5;
    EXPECT_FALSE(
        DeviceIoControl(device, BacklightDriver::kSetLevel, &shortLevel, 1, nullptr, 0, &returned, nullptr));
    m_drivers->backlight->FailSets(true);
    DWORD refused = 7;
    EXPECT_FALSE(
        DeviceIoControl(device, BacklightDriver::kSetLevel, &refused, 4, nullptr, 0, &returned, nullptr));
    // Neither the short level nor the 7 sent while sets were failing is in the list.
    EXPECT_EQ(m_drivers->backlight->Levels(), (std::vector<DWORD>{40, 0, 100}));
    CloseHandle(device);
}

TEST_F(DeviceDriversTest, GpioRecordsEachPinControl) {
    // Drops controls recorded earlier, so the list can be compared whole at the end.
    m_drivers->gpio->Clear();
    HANDLE gpio = OpenDevice(u"GPD1:");
    ASSERT_NE(gpio, INVALID_HANDLE_VALUE);
    DWORD pin = 61;
    for (DWORD code : {0x80032010u, 0x80032020u, 0x80032000u})
        EXPECT_TRUE(DeviceIoControl(gpio, code, &pin, sizeof pin, nullptr, 0, nullptr, nullptr));
    // Two refusals that leave no record: a pin of two bytes instead of four, and a code the driver
    // does not take.
    EXPECT_FALSE(DeviceIoControl(gpio, 0x80032010, &pin, 2, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(gpio, 0x220004, &pin, sizeof pin, nullptr, 0, nullptr, nullptr));
    using Control = velmora::sim::GpioDriver::PinControl;
    EXPECT_EQ(m_drivers->gpio->Controls(),
              (std::vector<Control>{{0x80032010, 61}, {0x80032020, 61}, {0x80032000, 61}}));
    CloseHandle(gpio);
}

TEST_F(DeviceDriversTest, WaveRecordsNavigationSpeechVolumes) {
    HANDLE wave = OpenDevice(u"WAV1:");
    ASSERT_NE(wave, INVALID_HANDLE_VALUE);
    // Volumes are not cleared here, so the test counts from what is already there.
    size_t before = m_drivers->wave->Volumes().size();
    // Five words, 20 bytes: the fourth is the volume and the fifth the navigation speech flag. The
    // second must be 501, as 502 is refused below, and so is a record of 16 bytes.
    DWORD record[5] = {0, 501, 0, 0xFFFFFFFF, 1};
    EXPECT_TRUE(DeviceIoControl(wave, 0x1D000C, record, sizeof record, nullptr, 0, nullptr, nullptr));
    record[1] = 502;
    EXPECT_FALSE(DeviceIoControl(wave, 0x1D000C, record, sizeof record, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(wave, 0x1D000C, record, 16, nullptr, 0, nullptr, nullptr));
    auto volumes = m_drivers->wave->Volumes();
    ASSERT_EQ(volumes.size(), before + 1);
    EXPECT_EQ(volumes.back().volume, 0xFFFFFFFFu);
    EXPECT_EQ(volumes.back().naviSpeech, 1u);
    CloseHandle(wave);
}
