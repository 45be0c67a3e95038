// bench-camera [RUNS]: reverse gear by the rear-view driver's path RUNS times (10 by default) through
// the GUI controller, headless: from the report ("EVT_REARVIEW_NOTIFY" set) to the camera's picture
// on the screen with the backlight at 30 or more, and prints the median and the slowest time. The data
// root is a temporary folder, removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/EventWatch.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/WinMain.h"
#include "sim/drivers/DeviceDrivers.h"
#include "velmora/PlatformConfig.h"
#include "velmora/VideoInput.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kReverseOn = 0x2222;
constexpr DWORD kReverseOff = 0x3333;
constexpr DWORD kCameraBacklight = 30;
constexpr auto kGiveUp = std::chrono::seconds(10);

// Handles the GUI thread's messages until done() holds; false when it does not within the bound.
bool PumpUntil(const std::function<bool()>& done) {
    for (auto end = Clock::now() + kGiveUp; !done();) {
        if (Clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        Sleep(1);
    }
    return true;
}

bool CameraLit() {
    std::vector<DWORD> levels = velmora::sim::RegisterDeviceDrivers().backlight->Levels();
    return velmora::CameraPictureShown() && !levels.empty() && levels.back() >= kCameraBacklight;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 10;
    if (argc > 2 || (argc == 2 && (runs = std::strtol(argv[1], nullptr, 10)) < 1)) {
        std::fprintf(stderr, "usage: bench-camera [RUNS]\n");
        return 2;
    }
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("velmora-bench-camera-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    velmora::Config().root = root.string();
    velmora::Config().headless = true;
    velmora::SetDebugToStderr(getenv("BENCH_LOG") != nullptr);
    RegisterStringTable();
    velmora::sim::RegisterDeviceDrivers();
    if (!InitInstance(GetModuleHandle(nullptr)))
        return 1;
    auto* gui = new CGUI_Quillon();
    g_pGUI = gui;
    gui->Initialize(g_hUIWnd, g_hInstance, nullptr, nullptr, SW_SHOW, kShellThreadPriority);
    gui->PostInitialize();
    CreateDriverEvents();
    StartEventWatch();

    std::vector<double> times;
    bool ok = true;
    for (long i = 0; i < runs && ok; ++i) {
        HANDLE event = g_hDriverEvents[DRIVER_EVENT_REARVIEW];
        auto before = Clock::now();
        SetEventData(event, kReverseOn);
        SetEvent(event);
        ok = PumpUntil(CameraLit);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        SetEventData(event, kReverseOff);
        SetEvent(event);
        ok = ok && PumpUntil([gui] { return !gui->IsReverseMode() && !velmora::CameraPictureShown(); });
    }
    StopEventWatch();
    g_pGUI = nullptr;
    delete gui;
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "bench-camera: the camera did not light within %lld s\n",
                     static_cast<long long>(kGiveUp.count()));
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("runs: %ld\nreport to camera picture, backlight >= %u: median %.1f ms, slowest %.1f ms "
                "(goal: 200 ms)\n",
                runs, static_cast<unsigned>(kCameraBacklight), times[times.size() / 2], times.back());
    return 0;
}
