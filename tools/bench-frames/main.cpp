// bench-frames [FRAMES]: draws FRAMES frames (300 by default) of a busy panel with the status bar
// through the GUI controller on a headless surface and prints frames per second and the mean frame
// time. The data root is a temporary folder, removed at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchPanel.h"
#include "shell/GUI_Quillon.h"
#include "shell/StringTable.h"
#include "shell/WinMain.h"
#include "velmora/PlatformConfig.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bench-frames [FRAMES]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long frames = 300;
    if (argc > 2)
        return Usage();
    if (argc == 2) {
        char* end = nullptr;
        frames = std::strtol(argv[1], &end, 10);
        if (*end || frames < 1)
            return Usage();
    }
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
    gui->SetCurPanelForTest(&panel);

    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i)
        gui->RenderFrame();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("frames: %ld\nframes per second: %.1f\nmean frame time: %.2f ms\n", frames,
                1000.0 * static_cast<double>(frames) / elapsed.count(),
                elapsed.count() / static_cast<double>(frames));
    gui->SetCurPanelForTest(nullptr);
    delete gui;
    std::filesystem::remove_all(root);
    return 0;
}
