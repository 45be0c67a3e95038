// A reset asked of a running shell from outside (the top-level window's power-state message) puts the
// second logo picture on the screen at once, read back with velmora-sim screen.
#include "fixtures/BmpTestFile.h"
#include "VelmoraUiFixture.h"

namespace {

class ResetLogoProgram : public VelmoraUi {};

} // namespace

TEST_F(ResetLogoProgram, ASoftResetShowsTheSecondLogoPicture) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root + "/ResidentFlash");
    std::vector<uint8_t> row;
    for (int i = 0; i < 64 * 3; ++i)
        row.push_back(i % 3 == 1 ? 0xFF : 0); // B, G, R: green
    std::vector<uint8_t> bmp = bmptest::BuildBmp(bmptest::BmpSpec(64, 64, 24), {64, row});
    std::ofstream(root + "/ResidentFlash/reset.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    ASSERT_EQ(
        Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "strLogoName2", "sz", "\\ResidentFlash\\reset.bmp"}),
        0);
    ASSERT_TRUE(StartShell(root, {}, "240"));
    std::string png = dir + "/screen.png";
    auto pixel = [&](int x, int y) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!SimOutput(root, "screen '" + png + "'").empty() || !ReadPng(png, &width, &height, &rgba))
            return -1L;
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return long{p[0]} << 16 | long{p[1]} << 8 | p[2];
    };
    EXPECT_NE(pixel(400, 240), 0x00FF00);
    EXPECT_EQ(SimOutput(root, "window post VELMORAUI 0x8982 2 0"), "");
    EXPECT_TRUE(Eventually([&] { return pixel(400, 240) == 0x00FF00; }));
    EXPECT_EQ(pixel(100, 100), 0x000000) << "on black";
    QuitShell();
    EXPECT_TRUE(Contains(log, "MSG:[CGUI_Quillon::PowerSoftReset] SetLedParam(0) 5")) << log;
}
