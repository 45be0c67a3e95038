// The factory menu of a running shell, touched through velmora-sim: the monitor's lines, the touch
// recalibration against the simulated driver, the MCU's UART tests, the explorer, the hub reset, the
// CarPlay and USB rows in the library stand-in's records, and Delete MAC ending in the soft reset. And
// the MAC keypad that a unit without an address shows alone.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "VelmoraUiFixture.h"

namespace {

class FactoryMenuProgram : public VelmoraUiOnRoot {
protected:
    void Tap(int x, int y) {
        ASSERT_EQ(Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y)), "");
    }
    // The page follows a slow drag down the left margin, which holds no row, to its last move: four
    // fifths of the way (the lift moves nothing). At most 320 px a drag.
    void ScrollBy(int pixels) {
        const int start = pixels > 0 ? 440 : 40, end = start - pixels * 5 / 4;
        ASSERT_EQ(
            Sim(root, "touch swipe 200 " + std::to_string(start) + " 200 " + std::to_string(end) + " 1500"),
            "");
        scrolled += pixels;
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the drag's last frame drawn
    }
    // Cells of the three-column rows: 170 px wide around x 313, 493 and 673; row k's centre 128 + 72 k
    // below the page's top.
    static int CellX(int column) { return 313 + 180 * column; }
    int RowY(int k) const { return 128 + 72 * k - scrolled; }
    void TapCell(int k, int column) { Tap(CellX(column), RowY(k)); }
    void ScrollTo(int top) {
        while (scrolled != top)
            ScrollBy(std::clamp(top - scrolled, -320, 320));
    }
    std::string Records() { return Sim(root, "carplay records"); }
    // The page's control lines, for a failure's message.
    std::string Controls() {
        std::string out, text = ShellLog();
        for (size_t at = text.find("HandleControlMSG] idControl"); at != std::string::npos;
             at = text.find("HandleControlMSG] idControl", at + 1))
            out += text.substr(at, text.find('\n', at) - at) + "\n";
        return out;
    }
    bool Recorded(const std::string& line) {
        return Eventually([&] { return Contains(Records(), line); });
    }
    // The figures of each monitor line logged after mark: load, memory load, user and system KB.
    std::vector<std::array<long, 4>> CpuLines(size_t mark) {
        std::vector<std::array<long, 4>> lines;
        const std::string text = ShellLog();
        for (size_t at = text.find("CPU:", mark); at != std::string::npos; at = text.find("CPU:", at + 1)) {
            std::array<long, 4> f{};
            if (std::sscanf(text.c_str() + at, "CPU:%ld%% MEM:%ld%% User used:%ldKB System used:%ldKB", &f[0],
                            &f[1], &f[2], &f[3]) == 4)
                lines.push_back(f);
        }
        return lines;
    }

    // velmora-reg's line for the stored "MacAddress", empty when there is none.
    std::string StoredMac() {
        const std::string out = dir + "/reg.out";
        const std::string command = std::string(VELMORA_REG_TOOL) + " '" + root +
                                    "' get 'HKLM\\Drivers\\USB\\FunctionDrivers\\ncmfn' MacAddress >'" + out +
                                    "' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? ReadFile(out) : std::string();
    }
    // The screen as it shows now, RGBA top row first (empty when it could not be taken).
    std::vector<uint8_t> Screen(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        Sim(root, "screen '" + dir + "/" + name + "'");
        if (!ReadPng(dir + "/" + name, &w, &h, &rgba) || w != 800 || h != 480)
            rgba.clear();
        return rgba;
    }
    // The sockets bound to port 5001 on this machine, one "proto local-address" a line.
    static std::string Port5001() {
        std::string out;
        if (FILE* pipe = popen("ss -ltnuH 'sport = :5001' 2>/dev/null", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, pipe)) {
                char proto[16], state[32], local[128];
                int recv = 0, send = 0;
                if (std::sscanf(line, "%15s %31s %d %d %127s", proto, state, &recv, &send, local) == 5)
                    out += std::string(proto) + " " + local + "\n";
            }
            pclose(pipe);
        }
        return out;
    }
    // Debian's iperf 2 client against the unit's server: its report.
    static std::string IperfClient(const std::string& arguments) {
        std::string out;
        const std::string command = "iperf -c 127.0.0.1 -t 1 " + arguments + " 2>&1";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char chunk[512];
            while (std::fgets(chunk, sizeof chunk, pipe))
                out += chunk;
            pclose(pipe);
        }
        return out;
    }
    // Debian's iperf 2 as the phone's server on its side of the link, its output in a file of the test's.
    void StartPhoneServer(const std::string& name, const std::string& arguments) {
        const std::string command = "iperf -s -B 127.0.0.2 " + arguments + " >'" + dir + "/" + name +
                                    ".txt' 2>&1 & echo $! >>'" + dir + "/servers.pid'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Gone, not only told to go: the next test on the port binds it at once.
    void StopPhoneServers() {
        const std::string command = "kill $(cat '" + dir + "/servers.pid') 2>/dev/null; true";
        std::system(command.c_str());
        EXPECT_TRUE(Eventually([] { return !Contains(Port5001(), "127.0.0.2:5001"); })) << Port5001();
    }
    // Black (result-coloured) pixels of a result field, x 500–770 around the row's y; the field's ground
    // is navy, "Testing.." and "Timed Out" are grey.
    int DarkPixels(const std::vector<uint8_t>& rgba, int y) {
        int n = 0;
        for (int row = y - 16; row < y + 16; ++row)
            for (int x = 500; x < 770; ++x) {
                const size_t i = (static_cast<size_t>(row) * 800 + x) * 4;
                n += rgba.size() > i + 2 && rgba[i] < 8 && rgba[i + 1] < 8 && rgba[i + 2] < 8;
            }
        return n;
    }
    static long HostMemoryKb() {
        std::ifstream in("/proc/meminfo");
        std::string name;
        long kb = 0;
        in >> name >> kb;
        return kb;
    }

    int scrolled = 0;
};

} // namespace

TEST_F(FactoryMenuProgram, EveryRowActsFromOutside) {
    std::filesystem::create_directories(root + "/Windows");
    std::filesystem::copy_file("/bin/true", root + "/Windows/explorer.exe");
    ASSERT_TRUE(LaunchWith("bActiveFactory", "1"));
    ASSERT_EQ(Sim(root, "page 0xaffff 16"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's entry drawn

    // The monitor: a line about once a second, each figure within its range.
    size_t mark = ShellLog().size();
    Tap(251, RowY(0));
    ASSERT_TRUE(LoggedAfter(mark, "MSG:CPU Monitor Start\r\n"));
    ASSERT_TRUE(Eventually([&] { return CpuLines(mark).size() >= 3; })) << ShellLog().substr(mark);
    const auto started = std::chrono::steady_clock::now();
    const size_t counted = CpuLines(mark).size();
    ASSERT_TRUE(Eventually([&] { return CpuLines(mark).size() >= counted + 2; }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500))
        << "not faster than 1 s";
    for (const auto& f : CpuLines(mark)) {
        EXPECT_TRUE(f[0] >= 0 && f[0] <= 100 && f[1] >= 0 && f[1] <= 100) << f[0] << "% " << f[1] << "%";
        EXPECT_TRUE(f[2] >= 0 && f[3] >= 0) << f[2] << " " << f[3];
        EXPECT_LE(f[2], HostMemoryKb());
    }

    Tap(251, RowY(0));
    ASSERT_TRUE(Logged("idControl:1184 wMsg:1 wPara:0\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a sample under way ends
    mark = ShellLog().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(CpuLines(mark).empty()) << "switched off";

    // The TP row: the request 6 s after the press, and the driver's error code.
    ASSERT_TRUE(Contains(Sim(root, "touch calibrate code 7"), "calibrate code 7"));
    mark = ShellLog().size();
    const auto pressed = std::chrono::steady_clock::now();
    TapCell(3, 0);
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[TPAutoRecalibrateThread]: SetEvent[RESET_TOUCH_EVENT_NAME]\r\n"));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(6000));
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[TPAutoRecalibrateThread]: 整机校准失败 错误代码7\r\n"));

    // Rows 5 to 9 in view.
    ScrollTo(360);
    mark = ShellLog().size();
    ASSERT_EQ(Sim(root, "mcu frames clear"), "");
    TapCell(8, 0);
    ASSERT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 66 01 67"); })) << Controls();
    ASSERT_EQ(Sim(root, "mcu item 68 1"), "");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelSettingFactory::ShowUart]: UART0 接收成功\r\n"));
    TapCell(8, 1);
    ASSERT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 66 02 68"); })) << Sim(root, "mcu frames");
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[CPanelSettingFactory::ShowUart]: UART1 接收超时\r\n"));
    ASSERT_EQ(Sim(root, "mcu item 68 2"), "");
    ASSERT_EQ(Sim(root, "mcu item 68 1"), ""); // handled after the 2 before it
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(Contains(ShellLog().substr(mark), "UART1 接收成功")) << "too late";

    TapCell(5, 0);
    EXPECT_TRUE(Logged("CreateProcess SUCCEED:\\Windows\\explorer.exe\r\n"));
    TapCell(7, 2);
    EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "hub log"), "HUB1 0x84600008\n"); }));
    TapCell(6, 2);
    EXPECT_TRUE(Recorded("CarplayAPIRestart"));
    TapCell(7, 0);
    EXPECT_TRUE(Recorded("CarplayAPISwitchHost 1"));
    TapCell(7, 1);
    EXPECT_TRUE(Recorded("CarplayAPISwitchDevice 1"));

    // The USB section opens at its arrow (x 693 on row 17) and starts both servers, on the unit's side
    // of the link only, which Debian's iperf reaches.
    ScrollTo(1040);
    EXPECT_EQ(Port5001(), "") << "no server before the section opens";
    Tap(693, RowY(17));
    EXPECT_TRUE(Recorded("CarplayAPITestMode 1"));
    EXPECT_TRUE(Recorded("CarplayAPIIperfStart 9 -V -s -l 128k -w 128k -i 1\n")) << Records();
    EXPECT_TRUE(Recorded("CarplayAPIIperfStart 10 -V -s -u -l 1448 -w 256k -i 1\n")) << Records();
    const std::string bound = "tcp 127.0.0.1:5001\ntcp [::1]:5001\nudp 127.0.0.1:5001\nudp [::1]:5001\n";
    ASSERT_TRUE(Eventually([&] {
        std::string now = Port5001();
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = now.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(now.substr(at, end - at + 1));
        std::sort(lines.begin(), lines.end());
        now.clear();
        for (const std::string& line : lines)
            now += line;
        return now == bound;
    })) << Port5001();
    EXPECT_TRUE(Contains(IperfClient(""), "bits/sec")) << IperfClient("");
    const std::string udp = IperfClient("-u -b 10m");
    EXPECT_TRUE(Contains(udp, "Server Report")) << udp;
    Tap(493 - 70, RowY(18));
    EXPECT_TRUE(Recorded("CarplayAPISetTestMode 1 1")) << Records();

    // Delete MAC and Yes: the driver's delete, no address, the soft reset.
    ScrollTo(360);
    ASSERT_EQ(Sim(root, "mcu frames clear"), "");
    TapCell(6, 0);
    ASSERT_TRUE(Logged("idControl:1208"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the box takes the screen
    Tap(200, 380);
    EXPECT_TRUE(Recorded("CPD1 delete"));
    EXPECT_TRUE(Eventually([&] { return McuReceived(root, " F8 50 01 02 03"); })) << Sim(root, "mcu frames");
    QuitShell();
    EXPECT_EQ(StoredMac(), "") << "deleted";
}

// The workers end with the shell, in the middle of a sample and of a recalibration's countdown.
TEST_F(FactoryMenuProgram, TheShellQuitsCleanlyWhileTheMonitorAndARecalibrationRun) {
    ASSERT_TRUE(LaunchWith("bActiveFactory", "1"));
    ASSERT_EQ(Sim(root, "page 0xaffff 16"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's entry drawn
    Tap(251, RowY(0));
    TapCell(3, 0);
    ASSERT_TRUE(Logged("MSG:CPU Monitor Start\r\n"));
    ASSERT_TRUE(Logged("idControl:1195 wMsg:1 wPara:0\r\n"));
    QuitShell();
    EXPECT_FALSE(ShellLogged("SetEvent[RESET_TOUCH_EVENT_NAME]"));
}

TEST_F(FactoryMenuProgram, AUnitWithoutAnAddressTakesItFromTheKeypad) {
    ASSERT_EQ(Sim(root, "carplay cpd-mac none"), "");
    ASSERT_TRUE(StartShell(root));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnCarPlayMacState]: 0\r\n"));
    ASSERT_TRUE(Logged("MSG:[CPanelSetMAC::OnEnterPanel] \r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the keypad's fade
    // Keys 85 px apart from x 60: "0".."8" at y 290, "9".."F", delete and OK at y 400.
    for (char c : std::string("001122AABBCC")) {
        const int index = c <= '9' ? c - '0' : c - 'A' + 10;
        Tap(60 + 85 * (index % 9), index < 9 ? 290 : 400);
    }
    const std::vector<uint8_t> keypad = Screen("keypad.png");
    ASSERT_FALSE(keypad.empty());
    Tap(60 + 85 * 8, 400);
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnCarPlayMacState]: 1\r\n"));
    // The panel tree is drawn again: the home screen takes the keypad's place.
    EXPECT_TRUE(Eventually([&] { return Differing(keypad, Screen("home.png"), 0, 0, 800, 480) > 20000; }));
    EXPECT_TRUE(Recorded("CPD1 set 00:11:22:AA:BB:CC\n")) << Records();
    QuitShell();
    EXPECT_EQ(StoredMac(), "MacAddress  sz  001122AABBCC\n");
}

// The client pages from the menu: a TCP run and the UDP ladder against Debian's iperf as the phone's
// servers (127.0.0.2), each result drawn in its row.
TEST_F(FactoryMenuProgram, AnIperfRunFromTheMenuShowsThePhonesServerResultsInTheirRows) {
    const std::shared_ptr<void> servers(nullptr, [this](void*) { StopPhoneServers(); });
    StartPhoneServer("tcp", "");
    StartPhoneServer("udp", "-u");
    ASSERT_TRUE(Eventually([&] { return Contains(Port5001(), "127.0.0.2:5001"); })) << Port5001();
    ASSERT_TRUE(LaunchWith("bActiveFactory", "1"));
    ASSERT_EQ(Sim(root, "carplay session connect"), "");
    ASSERT_EQ(Sim(root, "page 0xaffff 16"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the page's entry drawn
    ScrollTo(1040);
    Tap(693, RowY(17));
    ASSERT_TRUE(Recorded("CarplayAPIIperfStart 10 -V -s -u")) << Records();
    ScrollTo(1200);
    Tap(CellX(1), RowY(21));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // the chooser's entry drawn
    // Run Tests (y 490) comes into view as the page follows a drag over the empty band beside "Address".
    ASSERT_EQ(Sim(root, "touch swipe 640 235 640 110 1500"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Tap(CellX(1), 390);
    EXPECT_TRUE(Recorded("-c 127.0.0.2 -t 10.0\n")) << Records();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const int testing = DarkPixels(Screen("testing.png"), 348);
    EXPECT_TRUE(Eventually([&] { return DarkPixels(Screen("tcp.png"), 348) > testing + 150; }))
        << testing << " " << DarkPixels(Screen("tcp.png"), 348);
    EXPECT_TRUE(Contains(ReadFile(dir + "/tcp.txt"), "connected with 127.0.0.1"))
        << ReadFile(dir + "/tcp.txt");

    // Back on the chooser, as it was scrolled: UDP, then Run Tests. The ladder's rows at y 348 and 432
    // are in view; the third run shows in the records and at the phone's server.
    Tap(725, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Tap(593, 50);
    Tap(CellX(1), 390);
    EXPECT_TRUE(Recorded("-c 127.0.0.2 -t 10.0 -b 50m\n")) << Records();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::vector<uint8_t> ladder = Screen("ladder.png");
    for (int y : {348, 432})
        EXPECT_TRUE(Eventually([&] {
            return DarkPixels(Screen("udp.png"), y) > DarkPixels(ladder, y) + 150;
        })) << y;
    EXPECT_TRUE(Recorded("-b 150m\n")) << Records();
    EXPECT_TRUE(Eventually([&] {
        const std::string out = ReadFile(dir + "/udp.txt");
        size_t runs = 0;
        for (size_t at = out.find("connected with 127.0.0.1"); at != std::string::npos;
             at = out.find("connected with 127.0.0.1", at + 1))
            ++runs;
        return runs == 3;
    })) << ReadFile(dir + "/udp.txt");
    QuitShell();
}
