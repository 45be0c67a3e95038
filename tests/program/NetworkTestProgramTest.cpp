// The connection test page of a running shell, opened from outside: the CarPlay library's tester
// answers as `carplay tester` set it, and the report is drawn one line per line feed, read back with
// screen as the bands of text rows inside the result box.
#include "VelmoraUiFixture.h"

namespace {

class NetworkTestProgram : public VelmoraUi {
protected:
    // Runs of screen rows with near-white text inside the result box (x 203–783, y 184–464), left of its
    // frame's edges.
    int TextLines() {
        const std::string png = dir + "/screen.png";
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!Sim(root, "screen '" + png + "'").empty() || !ReadPng(png, &width, &height, &rgba) ||
            width != 800)
            return -1;
        int bands = 0;
        bool inText = false;
        for (int y = 190; y < 456; ++y) {
            bool text = false;
            for (int x = 212; x < 774 && !text; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 800 + x) * 4];
                text = p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
            bands += text && !inText;
            inText = text;
        }
        return bands;
    }
    bool Test() {
        const size_t mark = ShellLog().size();
        return Sim(root, "touch tap 503 144").empty() &&
               LoggedAfter(mark, "MSG:[CPanelSettingConnectTest::HandleControlMSG] idControl:1236");
    }

    std::string root;
};

} // namespace

TEST_F(NetworkTestProgram, ConnectTestShowsTheReportLineByLineOrTheError) {
    root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_EQ(Sim(root, "carplay tester 'tester ok\\nphone 127.0.0.2\\nlink usb'"), "");
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));
    ASSERT_EQ(Sim(root, "page 0xaffff 23"), "");
    EXPECT_TRUE(Eventually([&] { return TextLines() == 0; })) << TextLines();
    ASSERT_TRUE(Test());
    EXPECT_TRUE(Eventually([&] { return TextLines() == 3; })) << TextLines();
    ASSERT_EQ(Sim(root, "carplay tester error -5"), "");
    ASSERT_TRUE(Test());
    EXPECT_TRUE(Eventually([&] { return TextLines() == 1; })) << TextLines();
    EXPECT_TRUE(Contains(Sim(root, "carplay records"), "CarplayAPIConnectTester 2048\n"));
    QuitShell();
}
