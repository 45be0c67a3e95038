// The vehicle screen and the MHL panel of a running shell, opened from outside: the home page's vehicle
// tile tapped through the touch driver, the MHL panel by velmora-sim page; then the CAN box behind the
// simulated MCU, the box's radar and keys, and the MHL input's picture read back with screen.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

// The MHL panel's status line, 70 px below the screen's centre.
const RECT kStatusText = {10, 298, 790, 322};
const char* const kConnectRequest = "can type 90 data 41 02 check ok sum ok: F8 7D 06 2E 90 02 41 02 2A 33";

class VehicleScreenProgram : public VelmoraUi {
protected:
    // Starts the shell headless on a fresh root and waits until it is up.
    void Launch(std::vector<std::string> extra, const std::string& volume = "15") {
        root = dir + "/root";
        std::filesystem::create_directories(root);
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "dwVolMedia", "dword", volume}), 0);
        ASSERT_TRUE(StartShell(root, extra, "110"));
    }
    // The lines of mcu frames [times].
    std::vector<std::string> Frames(const std::string& how = "") {
        std::istringstream in(Sim(root, "mcu frames " + how));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // mcu frames holds these lines in this order, others between them.
    bool FramesShow(const std::vector<std::string>& want) {
        return Eventually([&] {
            size_t next = 0;
            for (const std::string& line : Frames())
                next += next < want.size() && line == want[next];
            return next == want.size();
        });
    }
    // The simulator's arrival times of the data requests so far.
    std::vector<long> RequestTimes() {
        std::vector<long> times;
        for (const std::string& line : Frames("times"))
            if (line.find(kConnectRequest) != std::string::npos)
                times.push_back(std::atol(line.c_str()));
        return times;
    }
    // The screen now, 8-bit RGBA of 800 x 480; empty when it cannot be had.
    std::vector<uint8_t> Screen() {
        std::string png = dir + "/screen.png";
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!Sim(root, "screen '" + png + "'").empty() || !ReadPng(png, &width, &height, &rgba) ||
            width != 800 || height != 480)
            rgba.clear();
        return rgba;
    }
    // The pixel at (x, y) as 0xRRGGBB; -1 when there is none.
    static long At(const std::vector<uint8_t>& rgba, int x, int y) {
        size_t at = (static_cast<size_t>(y) * 800 + x) * 4;
        if (at + 3 >= rgba.size())
            return -1;
        return long{rgba[at]} << 16 | long{rgba[at + 1]} << 8 | rgba[at + 2];
    }
    long ScreenPixel(int x, int y) { return At(Screen(), x, y); }
    // Near-white pixels inside the rectangle.
    static int WhiteIn(const std::vector<uint8_t>& rgba, const RECT& rc) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                long p = At(rgba, x, y);
                n += p >= 0 && (p >> 16) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200;
            }
        return n;
    }

    std::string root;
};

} // namespace

// The vehicle tile opens the screen, whose controller asks the box for its data; once the box has
// answered, a data request goes out every 200 ms. The box's messages are answered FF or, with a wrong
// check, F0; its radar reaches VEHICLE_INFO_EVENT and its key presses the raw key of its code.
TEST_F(VehicleScreenProgram, TheVehicleTileOpensTheScreenThatSpeaksToTheBox) {
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::PowerOn]"));
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up source opening
    EXPECT_TRUE(RequestTimes().empty()) << "no request before the screen exists";
    ASSERT_EQ(Sim(root, "touch tap 731 401"), "");
    ASSERT_TRUE(Logged("----CPanelVehicleInfoWrapper:: begin to Connect:1"));
    ASSERT_TRUE(FramesShow({kConnectRequest}));
    ASSERT_TRUE(Logged("### CPanelVehicleInfoWrapper:: Connect: SUCCEED!!!  ###"));

    // The polls, by the simulator's clock: a request every second tick of the 100 ms timer.
    ASSERT_TRUE(Eventually([&] { return RequestTimes().size() >= 8; }));
    std::vector<long> times = RequestTimes(), gaps;
    for (size_t i = 2; i < times.size(); ++i) // the connect request and the first tick come close
        gaps.push_back(times[i] - times[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    long median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 150) << "a request every 200 ms";
    EXPECT_LE(median, 400) << "a request every 200 ms";

    ASSERT_EQ(Sim(root, "mcu canbox send 41 01 13"), "");
    ASSERT_EQ(Sim(root, "mcu can 2E 41 02 01 13 A9"), ""); // the check broken
    EXPECT_TRUE(FramesShow({"can answer FF sum ok: F8 7D 01 FF 00", "can answer F0 sum ok: F8 7D 01 F0 F1"}));

    ASSERT_EQ(Sim(root, "mcu canbox send 22 01 02 03 04"), "");
    EXPECT_EQ(Sim(root, "event wait VEHICLE_INFO_EVENT 30000"), "17185\n") << "0x4321";

    // Key 0x20 (volume down) pressed and released by the box, in one frame: one step, no repeat.
    ASSERT_EQ(Sim(root, "mcu can 2E 20 02 20 01 BC 2E 20 02 20 00 BD"), "");
    ASSERT_TRUE(Logged("MSG: MCU vol:14+(0)"));
    std::this_thread::sleep_for(std::chrono::seconds(1)); // a repeat left running would go on
    QuitShell();
    EXPECT_EQ(LastSaved(log, "dwVolMedia"), 14) << log;
}

// The MHL panel, opened as the device page would, shows the MHL input's bars full screen while the
// driver reports a connection, and its status screen again after the disconnection.
TEST_F(VehicleScreenProgram, TheMhlPanelShowsTheInputWhileConnected) {
    ASSERT_NO_FATAL_FAILURE(Launch({"--no-sim"}));
    EXPECT_NE(Sim(root, "page").find("exit 1: velmora-sim: usage: page PANELID [PARA]"), std::string::npos);
    EXPECT_NE(Sim(root, "page 0x80000 x").find("exit 1"), std::string::npos);
    ASSERT_EQ(Sim(root, "page 0x80000"), "");
    // The status screen, read from outside with the GL picture under the overlays: its text shows.
    EXPECT_TRUE(Eventually([&] { return WhiteIn(Screen(), kStatusText) > 200; }));
    // The notification reaches the panel only once it exists: tell it until the bars show.
    const long red = 0xFF0000, grey = 0x808080;
    EXPECT_TRUE(Eventually(
        [&] { return Sim(root, "mhl connect").empty() && ScreenPixel(800 * 5 / 8 + 20, 240) == red; }));
    EXPECT_EQ(ScreenPixel(797, 2), grey) << "the MHL receiver's corner mark";
    EXPECT_NE(ScreenPixel(2, 2), grey) << "not the camera's";
    std::string status = Sim(root, "video status");
    EXPECT_NE(status.find("running 1\ninput mhl\n"), std::string::npos) << status;
    ASSERT_EQ(Sim(root, "mhl disconnect"), "");
    EXPECT_TRUE(Eventually([&] {
        std::vector<uint8_t> screen = Screen();
        return At(screen, 800 * 5 / 8 + 20, 240) != red && WhiteIn(screen, kStatusText) > 200;
    }));
    QuitShell();
}
