// bench-frames [FRAMES] [--scale N]: draws FRAMES frames (300 by default) of a busy panel with the status
// bar through the GUI controller on a headless surface, N panels' worth of tiles and captions in each
// (1 by default), and prints the median and 95th-percentile frame time, each frame timed until the
// rasteriser has finished it, with the frame rate. The data root is a temporary folder, removed at the end.
#include <GLES/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchPanel.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/WinMain.h"
#include "velmora/PlatformConfig.h"

namespace {

struct Options {
    long frames = 300;
    long scale = 1;
};

int Usage() {
    std::fprintf(stderr, "usage: bench-frames [FRAMES] [--scale N]\n");
    return 2;
}

bool ParseCount(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *text && !*end && *value >= 1;
}

bool Parse(int argc, char** argv, Options* options) {
    bool haveFrames = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) {
            if (++i == argc || !ParseCount(argv[i], &options->scale))
                return false;
        } else if (haveFrames || !ParseCount(argv[i], &options->frames)) {
            return false;
        } else {
            haveFrames = true;
        }
    }
    return true;
}

// The value below which the given share of the sorted times lies (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void Report(const Options& options, std::vector<double> times, double totalMs) {
    std::sort(times.begin(), times.end());
    std::printf("frames: %ld\ncontent scale: %ld\nmedian frame time: %.2f ms\n"
                "95th-percentile frame time: %.2f ms\nframes per second: %.1f\n",
                options.frames, options.scale, Percentile(times, 0.5), Percentile(times, 0.95),
                1000.0 * static_cast<double>(options.frames) / totalMs);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, &options))
        return Usage();
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    velmora::Config().root = root.string();
    velmora::Config().headless = true;
    velmora::SetDebugToStderr(false);
    RegisterStringTable();
    if (!InitInstance(GetModuleHandle(nullptr)))
        return 1;
    auto* gui = new CGUI_Quillon();
    gui->Initialize(g_hUIWnd, g_hInstance, nullptr, nullptr, SW_SHOW, kShellThreadPriority);
    gui->PostInitialize();
    CBenchPanel panel;
    panel.Initialize(0x20000, nullptr, gui->GetTexManager(), gui->GetText(), g_hUIWnd, g_hInstance, nullptr,
                     nullptr, SW_SHOW);
    panel.SetStatusBar(gui->GetStatusBar());
    panel.SetShowStatusBar(TRUE);
    panel.SetContentScale(static_cast<int>(options.scale));
    gui->SetCurPanelForTest(&panel);

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(options.frames));
    auto start = Clock::now();
    for (long i = 0; i < options.frames; ++i) {
        auto before = Clock::now();
        gui->RenderFrame();
        // A frame costs until the rasteriser has finished it, whether or not anything waited for it.
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    Report(options, std::move(times), elapsed.count());

    gui->SetCurPanelForTest(nullptr);
    delete gui;
    std::filesystem::remove_all(root);
    return 0;
}
