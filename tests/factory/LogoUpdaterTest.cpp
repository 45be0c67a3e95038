#include <gtest/gtest.h>

#include "base/AppConfig.h"
#include "factory/LogoUpdater.h"
#include "UpdateDriveFixture.h"

namespace {

class LogoUpdaterTest : public UpdateDriveTest {
protected:
    void SetUp() override {
        UpdateDriveTest::SetUp();
        std::filesystem::create_directories(Path("ResidentFlash/VelmoraUI/Car logo/IMAGES"));
        Write("ResidentFlash/VelmoraUI/Car logo/IMAGES/logo.tif", {1});
        Write("ResidentFlash/VelmoraUI/Car logo/IMAGES/logo2.tif", {2});
        Write("ResidentFlash/VelmoraUI/Car logo/IMAGES/logo.jpg", {0xAA});
        Write("USB Disk/logo.jpg", {0xFF, 0xD8, 1});
    }
    BOOL Run() {
        CLogoUpdater updater;
        return updater.Run(m_hUPD, &m_config, &m_message);
    }
    std::string Images(const std::string& name) const {
        return "ResidentFlash/VelmoraUI/Car logo/IMAGES/" + name;
    }

    CAppConfig m_config;
    std::u16string m_message;
};

} // namespace

// The screen's bitmap with a 40- or 124-byte header: the raw picture, both pictures, both settings.
TEST_F(LogoUpdaterTest, AScreenSizedBitmapBecomesTheBootLogo) {
    for (uint32_t info : {40u, 124u}) {
        BitmapShape shape;
        shape.infoBytes = info;
        Write("USB Disk/logo.bmp", BitmapBuilder::Build(shape));
        ASSERT_TRUE(Run()) << info;
        const auto logo = Store().Installed("bootlogo");
        ASSERT_TRUE(logo) << info;
        ASSERT_EQ(logo->size(), 1536000u) << info;
        uint8_t topLeft[4];
        BitmapBuilder::Pixel(0, 0, topLeft);
        EXPECT_EQ(Bytes(logo->begin(), logo->begin() + 4), (Bytes{topLeft[0], topLeft[1], topLeft[2], 0}))
            << info;
    }
    EXPECT_EQ(Read(Images("logo.jpg")), (Bytes{0xFF, 0xD8, 1}));
    EXPECT_EQ(Read(Images("logo2.jpg")), (Bytes{0xFF, 0xD8, 1})) << "logo.jpg serves for both";
    EXPECT_EQ(std::u16string(m_config.GetData().strLogoName.GetBuffer()),
              u"\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo.jpg");
    EXPECT_EQ(std::u16string(m_config.GetData().strLogoName2.GetBuffer()),
              u"\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo2.jpg");
    EXPECT_FALSE(std::filesystem::exists(Path(Images("logo.tif"))));
    EXPECT_FALSE(std::filesystem::exists(Path(Images("logo2.tif"))));
    EXPECT_TRUE(NothingLeftBehind());
}

// Every refused bitmap of the corpus: no control, the old pictures whole, the caption says why.
TEST_F(LogoUpdaterTest, ARefusedBitmapChangesNoPicture) {
    for (const BitmapCase& c : BitmapCases()) {
        if (c.logo)
            continue;
        Write("USB Disk/logo.bmp", c.bytes);
        EXPECT_FALSE(Run()) << c.name;
        EXPECT_NE(m_message.find(u"size is incorrect"), std::u16string::npos) << c.name;
        EXPECT_EQ(Store().StatusLines().front(), "received nothing") << c.name;
        EXPECT_EQ(Read(Images("logo.jpg")), Bytes{0xAA}) << c.name;
        EXPECT_TRUE(NothingLeftBehind()) << c.name;
    }
}

TEST_F(LogoUpdaterTest, TheTopDownPictureShowsItsStoredHeight) {
    BitmapShape shape;
    shape.height = -480;
    Write("USB Disk/logo.bmp", BitmapBuilder::Build(shape));
    EXPECT_FALSE(Run());
    EXPECT_EQ(m_message, u"Update failed. The logo[800 x -480] size is incorrect.");
}

// Without logo.jpg nothing is handed over: the checks come before the driver call.
TEST_F(LogoUpdaterTest, AMissingPictureIsFoundBeforeTheDriverIsCalled) {
    std::filesystem::remove(Path("USB Disk/logo.jpg"));
    Write("USB Disk/logo.bmp", BitmapBuilder::Build(BitmapShape()));
    EXPECT_FALSE(Run());
    EXPECT_EQ(m_message, u"Update failed.  Logo.bmp do not exist..");
    EXPECT_EQ(Store().StatusLines().front(), "received nothing");
}

// A linked "Temp" on the drive or a linked staging name changes nothing outside: the raw picture is
// written only as a new file of the unit's own staging folder.
TEST_F(LogoUpdaterTest, LinksOnTheDriveOrInTheStagingAreNotWrittenThrough) {
    Write("victim.bin", {7, 7});
    std::filesystem::create_directory_symlink(m_root, Path("USB Disk/Temp"));
    std::filesystem::create_directories(Path("Temp"));
    std::filesystem::create_symlink(Path("victim.bin"), Path("Temp/update-bootlogo.stage"));
    Write("USB Disk/logo.bmp", BitmapBuilder::Build(BitmapShape()));
    EXPECT_TRUE(Run());
    EXPECT_EQ(Read("victim.bin"), (Bytes{7, 7}));
    EXPECT_EQ(Store().Installed("bootlogo")->size(), 1536000u);
}

// A copy that fails leaves the old picture whole and its setting unchanged.
TEST_F(LogoUpdaterTest, AFailedCopyLeavesTheOldPictureWhole) {
    std::filesystem::create_directories(Path(Images("logo2.jpg.new")));
    Write("ResidentFlash/VelmoraUI/Car logo/IMAGES/logo2.jpg", {0xBB});
    Write("USB Disk/logo.bmp", BitmapBuilder::Build(BitmapShape()));
    Run();
    EXPECT_EQ(Read(Images("logo2.jpg")), Bytes{0xBB});
    EXPECT_EQ(m_config.GetData().strLogoName2.GetLength(), 0);
}
