#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "TexManagerGL.h"
#include "velmora/PlatformConfig.h"

namespace {

class TexManagerGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / ("velmora-tex-" + std::to_string(random()));
        std::filesystem::create_directories(m_root / "ResidentFlash");
        velmora::Config().root = m_root.string();
        m_hook = velmora::AddDebugHook([this](const std::string& s) { m_log += s; });
    }
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
    std::string m_log;
    int m_hook = 0;
};

} // namespace

TEST_F(TexManagerGLTest, MissingSkinIsReported) {
    CTexManagerGL manager(nullptr, nullptr);
    EXPECT_FALSE(manager.LoadSkin(nullptr));
    EXPECT_FALSE(manager.LoadSkin(u"\\ResidentFlash\\none.skn"));
    EXPECT_NE(m_log.find("Skin file not found \\ResidentFlash\\none.skn.\n"), std::string::npos) << m_log;
    EXPECT_EQ(manager.GetSkinPath().GetBuffer(), nullptr);
}

TEST_F(TexManagerGLTest, PresentSkinIsTaken) {
    std::ofstream(m_root / "ResidentFlash" / "a.skn") << "skin";
    CTexManagerGL manager(nullptr, nullptr);
    EXPECT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\A.SKN")) << "unit paths are case-insensitive";
    EXPECT_EQ(std::u16string(manager.GetSkinPath().GetBuffer()), u"\\ResidentFlash\\A.SKN");
    EXPECT_NE(m_log.find("--Bengin to read Skin file....\\ResidentFlash\\A.SKN\n"), std::string::npos)
        << m_log;
}
