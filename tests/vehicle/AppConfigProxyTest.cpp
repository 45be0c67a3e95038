/*
 * Checks how the settings record stays in step with two stores, the registry and a 254-byte sector
 * held by a simulated driver. Constructing the proxy opens the driver and loads the registry
 * values; GetOemSector then copies some sector bytes over them. A save compares the record with
 * what was last stored, reads the sector afresh, lays its own bytes over it and writes the whole
 * back. The tests change the record through GetData, make the driver fail at chosen moments, and
 * look at the sector, the write count and the log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DeviceTestRoot.h"
#include "vehicle/AppConfigProxy.h"

namespace {

// Each test gets its driver and log from the base class; PatternSector adds contents in which a
// misplaced byte shows.
class AppConfigProxyTest : public DeviceTestRoot {
protected:
    // A sector as the unit might ship it, every byte telling its place apart.
    static std::vector<BYTE> PatternSector() {
        std::vector<BYTE> sector(254);
        // Multiplying by the odd number 7 gives each of the 254 places a different byte value,
        // before the fields below are set.
        for (size_t i = 0; i < sector.size(); ++i)
            sector[i] = static_cast<BYTE>(i * 7 + 3);
        // Nine bytes are the eight characters and the closing NUL; without it the version would
        // run on into the pattern, whose byte 8 is 59, a semicolon.
        std::memcpy(sector.data(), "SG-1.0.4", 9);
        sector[42] = 0;  // PowerStatus
        sector[43] = 2;  // RVChannel
        sector[44] = 0;  // LCDGamma
        sector[45] = 1;  // ColorSignal
        sector[84] = 60; // Backlight
        return sector;
    }
};

} // namespace

// The backlight is 0 until GetOemSector runs, as construction alone does not copy the sector. Then
// bytes 43, 45 and 84 arrive as camera type 2, rear standard 1 and backlight 60.
TEST_F(AppConfigProxyTest, StartUpCopiesRearViewAndBacklightIntoTheRecord) {
    OemDriver().SetSector(PatternSector());
    CAppConfigProxy proxy;
    EXPECT_EQ(proxy.GetData().dwBacklight, 0u);
    ASSERT_TRUE(proxy.GetOemSector());
    EXPECT_EQ(proxy.GetData().dwCameraType, 2u);
    EXPECT_EQ(proxy.GetData().iRearStandard, 1);
    EXPECT_EQ(proxy.GetData().dwBacklight, 60u);
    std::string log = TakeLog();
    EXPECT_NE(log.find("APP:MSG:Oemsector: [GetOemSector]: VersionID    [SG-1.0.4]\r\n"), std::string::npos);
    EXPECT_NE(log.find("APP:MSG:Oemsector: [GetOemSector]: Backlight    [60]\r\n"), std::string::npos);
}

// The version field has no room for a NUL when all 32 bytes are used, so the log must stop by
// length. The bracket right after the 32nd A proves that the B did not follow.
TEST_F(AppConfigProxyTest, AVersionFillingAllThirtyTwoBytesIsLoggedWithoutWhatFollows) {
    std::vector<BYTE> sector(254, 0);
    std::memset(sector.data(), 'A', 32);
    sector[32] = 'B';
    OemDriver().SetSector(sector);
    CAppConfigProxy proxy;
    TakeLog();
    ASSERT_TRUE(proxy.GetOemSector());
    EXPECT_NE(TakeLog().find("[" + std::string(32, 'A') + "]"), std::string::npos);
}

TEST_F(AppConfigProxyTest, SaveWithoutChangeLeavesTheDriverAlone) {
    OemDriver().SetSector(PatternSector());
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    int writes = OemDriver().SectorWrites();
    // With nothing changed SetOemSector returns false, which Save does not take for a failure.
    EXPECT_FALSE(proxy.SetOemSector());
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().SectorWrites(), writes);
    EXPECT_EQ(OemDriver().Sector(), PatternSector());
}

// A save must not put back a stale sector: bytes 0 and 100 keep what the driver holds now, and
// byte 84 gets the new 77. The gamma byte is the exception, going from 99 back to the 0 read at
// start-up.
TEST_F(AppConfigProxyTest, ABacklightChangeWritesTheWholeSectorOverWhatTheDriverHoldsNow) {
    OemDriver().SetSector(PatternSector());
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    // Since start-up someone else rewrote the sector, our gamma byte among it.
    std::vector<BYTE> now = PatternSector();
    now[0] = 'X';
    now[100] = 0xAB;
    now[44] = 99;
    OemDriver().SetSector(now);

    proxy.GetData().dwBacklight = 77;
    TakeLog();
    ASSERT_TRUE(proxy.Save());
    std::vector<BYTE> expected = now;
    expected[84] = 77;
    expected[44] = 0; // from the copy
    EXPECT_EQ(OemDriver().Sector(), expected);
    std::string log = TakeLog();
    EXPECT_NE(log.find("APP:MSG:Oemsector: [SetOemSector]  Backlight[77] ##############\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("APP:MSG:Oemsector: [SetOemSector] Set whole oemsector successfully. \r\n"),
              std::string::npos);
    // Gamma did not change in the record, so it is written but not logged.
    EXPECT_EQ(log.find("LCDGamma["), std::string::npos);
}

// The four fields go to bytes 44, 45, 84 and 42, and the log follows that order, not the order of
// the addresses.
TEST_F(AppConfigProxyTest, EachValueGoesToItsOwnByteInOrder) {
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    AppConfigData& d = proxy.GetData();
    d.iLCDGammaCurrent = 150;
    d.iRearStandard = 2;
    d.dwBacklight = 40;
    d.iPowerStatusBeforeACCOff = 1;
    TakeLog();
    ASSERT_TRUE(proxy.SetOemSector());
    std::vector<BYTE> expected(254, 0);
    expected[44] = 150;
    expected[45] = 2;
    expected[84] = 40;
    expected[42] = 1;
    EXPECT_EQ(OemDriver().Sector(), expected);
    std::string log = TakeLog();
    size_t gamma = log.find("LCDGamma[150]"), signal = log.find("ColorSignal[2]");
    size_t backlight = log.find("Backlight[40]"), power = log.find("PowerStatus[1]");
    // Checking the last position is enough: a missing earlier entry would be npos, the largest
    // value, and fail its comparison below.
    ASSERT_NE(power, std::string::npos);
    EXPECT_LT(gamma, signal);
    EXPECT_LT(signal, backlight);
    EXPECT_LT(backlight, power);
}

// A change counts as stored only once the write succeeds. The failed save leaves 60 in the sector
// and the 50 pending; the next save writes it, and the one after finds nothing to do.
TEST_F(AppConfigProxyTest, AFailedSectorWriteIsReportedAndTriedAgainAtTheNextSave) {
    OemDriver().SetSector(PatternSector());
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    proxy.GetData().dwBacklight = 50;

    OemDriver().FailWrites(true);
    TakeLog();
    EXPECT_FALSE(proxy.Save());
    // 29 is the system's code for a write fault, 30 in the tests below the one for a read fault.
    EXPECT_NE(TakeLog().find("APP:ERR:Oemsector: Set whole oemsector failed. err=29\r\n"), std::string::npos);
    EXPECT_EQ(OemDriver().Sector()[84], 60);

    OemDriver().FailWrites(false);
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().Sector()[84], 50);
    int writes = OemDriver().SectorWrites();
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().SectorWrites(), writes);
}

// The save reads the sector before changing it. If that read fails it has no base to write on, so
// it returns false and keeps the change for the next save.
TEST_F(AppConfigProxyTest, AFailedReadBeforeTheWriteIsReportedAndTriedAgain) {
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    proxy.GetData().iPowerStatusBeforeACCOff = 1;
    OemDriver().FailReads(true);
    TakeLog();
    EXPECT_FALSE(proxy.Save());
    EXPECT_NE(TakeLog().find("APP:ERR:Oemsector: Get whole oemsector failed. err=30\r\n"), std::string::npos);
    OemDriver().FailReads(false);
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().Sector()[42], 1);
}

TEST_F(AppConfigProxyTest, AFailedStartUpReadKeepsTheRegistryValues) {
    // The key is filled before the proxy exists, because the registry is read during construction.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QUILLONUI\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD level = 45;
    RegSetValueExW(key, u"dwBacklight", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4);
    RegCloseKey(key);
    OemDriver().SetSector(PatternSector());
    OemDriver().FailReads(true);
    CAppConfigProxy proxy;
    TakeLog();
    EXPECT_FALSE(proxy.GetOemSector());
    EXPECT_NE(TakeLog().find("APP:ERROR:Oemsector: [GetOemSector] Get whole oemsector failed. err=30\r\n"),
              std::string::npos);
    // The level stays at the registry's 45, not the sector's 60, and the camera type at 0, not 2:
    // a failed read copies nothing.
    EXPECT_EQ(proxy.GetData().dwBacklight, 45u);
    EXPECT_EQ(proxy.GetData().dwCameraType, 0u);
}

// 300 needs more than a byte, so 300 - 256 = 44 is stored. The second save must see no change;
// comparing 300 with the stored 44 would write the sector at every save.
TEST_F(AppConfigProxyTest, ALevelAboveAByteIsWrittenAsItsLowByteOnce) {
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    proxy.GetData().dwBacklight = 300;
    ASSERT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().Sector()[84], 300 & 0xFF);
    int writes = OemDriver().SectorWrites();
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(OemDriver().SectorWrites(), writes);
}

TEST_F(AppConfigProxyTest, WithoutTheDriverTheSettingsStillSave) {
    // Must come before the proxy is made, since its constructor opens the device.
    velmora::DeviceManager::Unregister(u"OPD1:");
    TakeLog();
    CAppConfigProxy proxy;
    EXPECT_NE(TakeLog().find("APP:ERROR:Oemsector: [CAppConfigProxy] CreateFile[OPD1] Failed.\r\n"),
              std::string::npos);
    EXPECT_FALSE(proxy.GetOemSector());
    proxy.GetData().dwBacklight = 33;
    EXPECT_FALSE(proxy.SetOemSector());
    // Unlike a failed write, an absent driver does not make Save fail: the registry takes the 33,
    // and a new proxy reads it back.
    EXPECT_TRUE(proxy.Save());
    EXPECT_EQ(CAppConfigProxy().GetData().dwBacklight, 33u);
}

TEST_F(AppConfigProxyTest, SettingsChangesReachTheRegistryAlongsideTheSector) {
    CAppConfigProxy proxy;
    ASSERT_TRUE(proxy.GetOemSector());
    proxy.GetData().dwVolMedia = 14;
    proxy.GetData().dwBacklight = 80;
    ASSERT_TRUE(proxy.Save());
    // This second proxy never calls GetOemSector, so both values can only have come from the
    // registry.
    CAppConfigProxy again;
    EXPECT_EQ(again.GetData().dwVolMedia, 14u);
    EXPECT_EQ(again.GetData().dwBacklight, 80u);
    EXPECT_EQ(OemDriver().Sector()[84], 80);
}

TEST_F(AppConfigProxyTest, DestroyingTheProxyClosesTheDriver) {
    // The count is compared with what was open before, so contexts held by others don't matter.
    int before = OemDriver().OpenContexts();
    // Held by pointer so that the test can destroy it and then look at the driver.
    auto proxy = std::make_unique<CAppConfigProxy>();
    EXPECT_EQ(OemDriver().OpenContexts(), before + 1);
    proxy.reset();
    EXPECT_EQ(OemDriver().OpenContexts(), before);
}
