// Pictures in a running shell, touched with velmora-sim: the browser lists the SD card's pictures, a row
// shows one in the viewer, two fingers from outside zoom it and a swipe shows the next, each read back
// from the screen.
#include <filesystem>

#include "BtProgramFixture.h"
#include "PictureCorpus.h"

namespace {

class PictureProgram : public BtProgram {
protected:
    void SetUp() override {
        BtProgram::SetUp();
        root = dir + "/root";
        sd = dir + "/sd";
        std::filesystem::create_directories(sd);
        InstallSkin();
    }
    // A picture of the corpus as build/test-pictures holds it (its CTest fixture), or written here.
    void OnCard(const std::string& corpusPath, const std::string& name) {
        const std::string from = std::string(VELMORA_PICTURE_CORPUS) + "/" + corpusPath;
        if (std::filesystem::exists(from)) {
            std::filesystem::copy_file(from, sd + "/" + name);
            return;
        }
        const size_t x = corpusPath.find('x'), dot = corpusPath.find('.');
        const int width = std::stoi(corpusPath.substr(5, x - 5)),
                  height = std::stoi(corpusPath.substr(x + 1, dot - x - 1));
        std::string why;
        ASSERT_TRUE(PictureCorpus::WritePicture(sd + "/" + name, width, height, &why)) << why;
    }
    // The pixel's RGB at (x, y) of a screen read back.
    static std::array<int, 3> At(const std::vector<uint8_t>& rgba, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 800 + x) * 4;
        return rgba.size() > i + 2 ? std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]}
                                   : std::array<int, 3>{};
    }
    static bool Red(std::array<int, 3> c) { return c[0] > 160 && c[1] < 90 && c[2] < 90; }
    // Waits until the screen shows red at (x, y), or until it no longer does.
    bool ScreenRedAt(int x, int y, bool red) {
        return Eventually([&] { return Red(At(Screen("picture.png"), x, y)) == red; });
    }

    std::string sd;
};

} // namespace

TEST_F(PictureProgram, APinchAndASwipeFromOutsideZoomAndChangeThePicture) {
    OnCard("quad-640x480.png", "a.png");
    OnCard("quad-16x16.png", "b.png");
    Start();
    if (HasFatalFailure() || !Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"))
        return;
    Sim("storage insert sd '" + sd + "'");
    if (!Logged("MSG:[CPanelImageLibrary::SelectDevice]: 9"))
        return Abandon("the browser did not take the card");
    Sim("page 0x110001");
    if (!Logged("->0x110001]"))
        return Abandon("the browser did not open");
    // The first row (a.png) once it is drawn: its name at x 235..315 of the row at y 80..160.
    const auto rowDrawn = [&] {
        const std::vector<uint8_t> rgba = Screen("browser.png");
        for (int x = 235; x < 315; ++x)
            for (int y = 100; y < 140; ++y)
                if (At(rgba, x, y)[0] > 200)
                    return true;
        return false;
    };
    if (!Eventually(rowDrawn))
        return Abandon("the browser did not list the card's pictures");
    Sim("touch tap 493 120");
    if (!Logged("->0x110000]"))
        return Abandon("the viewer did not open");
    // 640 x 480 at scale 1: red from x 80, black left of it.
    EXPECT_TRUE(ScreenRedAt(240, 150, true)) << "the top left quadrant, upright";
    EXPECT_FALSE(Red(At(Screen("fitted.png"), 40, 150))) << "not enlarged";
    // Two fingers 100 px apart, then 160: the zoom grows by 0.3 and the picture passes x 80.
    Sim("touch down 300 240");
    Sim("touch move 300 240 400 240");
    Sim("touch move 270 240 430 240");
    Sim("touch up 270 240");
    EXPECT_TRUE(ScreenRedAt(40, 150, true)) << "zoomed to 1.3";
    // Together again by 60 px: back to the fit, then a swipe to the right shows the next picture.
    Sim("touch down 270 240");
    Sim("touch move 270 240 430 240");
    Sim("touch move 300 240 400 240");
    Sim("touch up 300 240");
    EXPECT_TRUE(ScreenRedAt(40, 150, false)) << "fitted again";
    Sim("touch swipe 150 240 550 240 300");
    EXPECT_TRUE(ScreenRedAt(395, 235, true)) << "b.png's top left quadrant at the centre";
    EXPECT_FALSE(Red(At(Screen("next.png"), 240, 150))) << "the 16 x 16 picture instead of a.png";
}
