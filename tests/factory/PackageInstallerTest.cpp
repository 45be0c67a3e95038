#include <gtest/gtest.h>

#include <cstring>

#include "factory/PackageInstaller.h"
#include "UpdateDriveFixture.h"

namespace {

class PackageInstallerTest : public UpdateDriveTest {
protected:
    BOOL Install(const std::function<bool()>& keepGoing = {}) {
        CPackageInstaller installer(m_hUPD, m_hOPD, &m_staged);
        return installer.Install(u"\\USB Disk\\update.bin", keepGoing, &m_error);
    }
    BYTE m_error = 0xEE;
};

Bytes EntryData(const Bytes& package, const std::u16string& name) {
    // The cases' valid package: the data of the first entry of that name.
    const Bytes key = PackageBuilder::Utf16(name);
    for (size_t at = 12; at + key.size() + 8 <= package.size(); ++at)
        if (std::equal(key.begin(), key.end(), package.begin() + static_cast<long>(at))) {
            uint32_t length;
            std::memcpy(&length, package.data() + at + key.size(), 4);
            const auto begin = package.begin() + static_cast<long>(at + key.size() + 4);
            return Bytes(begin, begin + length);
        }
    return {};
}

} // namespace

// Each refused package: no control reaches "UPD1:", the sector is unchanged, no staging is left.
TEST_F(PackageInstallerTest, ARefusedPackageChangesNothing) {
    for (const PackageCase& c : PackageCases()) {
        if (c.installs)
            continue;
        Write("USB Disk/update.bin", c.bytes);
        EXPECT_FALSE(Install()) << c.name;
        EXPECT_EQ(m_error, c.error) << c.name;
        EXPECT_EQ(Store().StatusLines().front(), "received nothing") << c.name;
        EXPECT_EQ(Sector(), m_sectorBefore) << c.name;
        EXPECT_TRUE(NothingLeftBehind()) << c.name;
    }
}

// The valid package: each image as its entry, the sector's version and erase flag from "oem.cfg" and
// the flags of the delivered images.
TEST_F(PackageInstallerTest, AValidPackageHandsOverEachImageAndSwitchesTheSector) {
    const Bytes package = ValidPackage();
    Write("USB Disk/update.bin", package);
    ASSERT_TRUE(Install());
    EXPECT_EQ(m_error, 0);
    EXPECT_EQ(Store().Staged("eboot"), EntryData(package, u"EBOOT.nb0"));
    EXPECT_EQ(Store().Staged("logo"), EntryData(package, u"startup.raw"));
    EXPECT_EQ(Store().Staged("image"), EntryData(package, u"manifest.bin"));
    const std::vector<BYTE> sector = Sector();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sector.data())), "VELMORA-2.1.7");
    EXPECT_EQ(sector[36], 1) << "EraseFlsah";
    EXPECT_EQ((std::vector<BYTE>{sector[32], sector[33], sector[34], sector[35]}),
              (std::vector<BYTE>{0, 1, 1, 1}));
    EXPECT_EQ(sector[84], m_sectorBefore[84]) << "the rest stays as the driver held it";
    EXPECT_TRUE(NothingLeftBehind());
}

// Only the images the package carried are flagged for the boot loader.
TEST_F(PackageInstallerTest, OnlyDeliveredImagesAreFlagged) {
    Write("USB Disk/update.bin", PackageBuilder().Header(1).Entry(u"manifest.bin", Bytes(5, 9)).Get());
    ASSERT_TRUE(Install());
    const std::vector<BYTE> sector = Sector();
    EXPECT_EQ((std::vector<BYTE>{sector[33], sector[34], sector[35]}), (std::vector<BYTE>{0, 1, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sector.data())), "OLD-VERSION")
        << "without oem.cfg the version stays";
    EXPECT_FALSE(Store().Staged("eboot"));
}

// A stop asked in either pass (the drive pulled): nothing more reaches the driver and the sector stays.
TEST_F(PackageInstallerTest, AStopInEitherPassLeavesTheSectorAlone) {
    Write("USB Disk/update.bin", ValidPackage());
    for (int allowed : {2, 7}) {
        int asked = 0;
        EXPECT_FALSE(Install([&] { return asked++ < allowed; })) << allowed;
        EXPECT_EQ(Sector(), m_sectorBefore) << allowed;
        EXPECT_TRUE(NothingLeftBehind()) << allowed;
    }
}

// A driver that refuses an image: no switch.
TEST_F(PackageInstallerTest, ARefusedImageLeavesTheSectorAlone) {
    Store().SetFailing(velmora::sim::UpdateStore::kImage);
    Write("USB Disk/update.bin", ValidPackage());
    EXPECT_FALSE(Install());
    EXPECT_EQ(Sector(), m_sectorBefore);
}

// The drive's file is read, never followed out or taken when it is no plain file.
TEST_F(PackageInstallerTest, APackageThatIsNoPlainFileIsNotOpened) {
    std::filesystem::create_directories(Path("USB Disk/update.bin"));
    EXPECT_FALSE(Install());
    EXPECT_EQ(m_error, 1);
    std::filesystem::remove(Path("USB Disk/update.bin"));
    const auto outside =
        std::filesystem::temp_directory_path() / ("velmora-outside-" + std::to_string(getpid()));
    std::ofstream(outside) << "INS";
    std::filesystem::create_symlink(outside, Path("USB Disk/update.bin"));
    EXPECT_FALSE(Install());
    EXPECT_EQ(m_error, 1);
    std::filesystem::remove(outside);
    EXPECT_EQ(Sector(), m_sectorBefore);
}
