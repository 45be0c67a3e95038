// bench-reverse [TIMES]: engages reverse TIMES (100) times by the rear-view driver and by the MCU and
// prints, for each path, median, p95 and maximum of: report -> every panel told; report -> backlight at
// 30 or more (the camera visible); release -> backlight back at its level before reverse; release -> the
// first GUI frame. Then it checks that 100 changes R-D-R 100 ms apart end in reverse. The backlight times
// are those at which the level the "bkl1:" driver holds is seen to change; the others those of the
// shell's log lines as they reach this program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BacklightWatch.h"
#include "ShellLog.h"
#include "sim/frame/SimCli.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

constexpr const char* kTold = "MSG:[CGUI_Quillon::OnReverseModeChange]: bReverse:";
constexpr long kCameraBacklight = 30;
constexpr const char* kFirstFrame = "MSG:[CGUI_Quillon::RenderFrame]: first GUI frame after reverse";
constexpr int kGiveUpMs = 10000;

struct Series {
    const char* name;
    std::vector<double> ms;
};

void Print(const char* path, const Series& s) {
    std::vector<double> v = s.ms;
    if (v.empty()) {
        std::printf("%-7s %-34s no samples\n", path, s.name);
        return;
    }
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
    };
    std::printf("%-7s %-34s median %7.1f ms  p95 %7.1f ms  max %7.1f ms  (%zu)\n", path, s.name, at(0.5),
                at(0.95), v.back(), v.size());
}

class Car {
public:
    explicit Car(std::string root) : m_root(std::move(root)) {
        velmora::Config().root = m_root;
        m_event = CreateEvent(nullptr, FALSE, FALSE, u"EVT_REARVIEW_NOTIFY");
    }
    ~Car() { CloseHandle(m_event); }
    void Driver(bool on) {
        SetEventData(m_event, on ? 0x2222 : 0x3333);
        SetEvent(m_event);
    }
    void Mcu(bool on) {
        std::vector<std::string> args = {m_root, "mcu", "item", "7", on ? "1" : "0"};
        std::ostream null(nullptr);
        velmora::sim::SimCli::Run(args, null, null);
    }

private:
    std::string m_root;
    HANDLE m_event;
};

} // namespace

int main(int argc, char** argv) {
    int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    char name[] = "/tmp/bench-reverse-XXXXXX";
    if (!mkdtemp(name))
        return 1;
    std::string root = name;
    ShellLog log;
    if (!log.Start({VELMORAUI_PATH, "--headless", "--root", root, "--quit-after", "3600"})) {
        std::cerr << "bench-reverse: cannot start " << VELMORAUI_PATH << "\n";
        return 1;
    }
    if (log.WaitFor("==>connect MCU succeed!", 0, 60000) < 0) {
        std::cerr << "bench-reverse: the shell did not come up\n";
        log.Stop();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // past the start-up source opening
    Car car(root);
    for (const char* path : {"driver", "mcu"}) {
        bool driver = path[0] == 'd';
        Series told{"report -> every panel told", {}}, lit{"report -> bkl1: level >= 30", {}},
            back{"release -> bkl1: level back", {}}, frame{"release -> first GUI frame", {}};
        for (int i = 0; i < times; ++i) {
            const long before = BacklightWatch::Level();
            auto dark = [](long level) { return level == 0; };
            BacklightWatch::Clear();
            size_t from = log.Lines();
            double t0 = ShellLog::NowMs();
            driver ? car.Driver(true) : car.Mcu(true);
            // The screen goes dark while the picture changes, then the camera shows lit.
            double b = BacklightWatch::WaitFor({dark, [](long level) { return level >= kCameraBacklight; }},
                                               kGiveUpMs);
            size_t at = 0;
            double a = log.WaitFor(std::string(kTold) + "1", from, kGiveUpMs, &at);
            if (a >= 0)
                told.ms.push_back(a - t0);
            if (b >= 0)
                lit.ms.push_back(b - t0);
            BacklightWatch::Clear();
            from = log.Lines();
            double t1 = ShellLog::NowMs();
            driver ? car.Driver(false) : car.Mcu(false);
            // Back at the level before reverse; a shell that had set none yet lights it at any level.
            auto relit = [before](long level) { return before > 0 ? level == before : level > 0; };
            double c = BacklightWatch::WaitFor({dark, relit}, kGiveUpMs);
            double d = log.WaitFor(kFirstFrame, from, kGiveUpMs);
            if (c >= 0)
                back.ms.push_back(c - t1);
            if (d >= 0)
                frame.ms.push_back(d - t1);
            log.WaitFor(std::string(kTold) + "0", from, kGiveUpMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Print(path, told);
        Print(path, lit);
        Print(path, back);
        Print(path, frame);
    }
    // R, D, R … 100 ms apart, ending in R: the shell must end in reverse.
    for (int i = 0; i < 100; ++i) {
        car.Driver(i % 2 == 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    car.Driver(true);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    size_t last = 0, found = 0;
    while (log.WaitFor(kTold, found ? found + 1 : 0, 0, &found) >= 0)
        last = found;
    std::string state;
    {
        // The last mode change the shell logged.
        size_t index = 0;
        if (log.WaitFor(std::string(kTold) + "1", last, 0, &index) >= 0 && index == last)
            state = "reverse";
        else
            state = "drive";
    }
    std::printf("101 changes R-D-R 100 ms apart ending in R: the shell ends in %s (%s)\n", state.c_str(),
                state == "reverse" ? "right" : "WRONG");
    car.Driver(false);
    log.Stop();
    std::filesystem::remove_all(root);
    return state == "reverse" ? 0 : 2;
}
