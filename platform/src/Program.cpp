/*
 * Sets up what the shell needs around it, runs WinMain and takes everything down again. The
 * command line fills the shared config first, and the later steps read it. A bad command line or a
 * data root that cannot be made ends the run early, while a simulator or input socket that fails
 * to start is only logged. Whether the message pump took a WM_QUIT during WinMain decides if the
 * shell counts as started, and with it the final frame and the exit code.
 */
#include "Program.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "InputChannel.h"
#include "MessagePump.h"
#include "PointerRouter.h"
#include "QuitSignal.h"
#include "QuitTimer.h"
#include "SimulatorProcess.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "winstring.h"
#include "winuser.h"

namespace velmora {
namespace {

void Log(const std::string& line) {
    OutputDebugStringA((line + "\n").c_str());
}

const char kUsage[] = "usage: velmoraui [--root DIR] [--headless] [--screen WxH] [--quit-after SECONDS]\n"
                      "                 [--final-frame FILE.png] [--no-sim] [shell arguments]\n";

bool PrepareRoot(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        Log("velmoraui: cannot create the data root " + root);
        return false;
    }
    return true;
}

void StartSimulator(SimulatorProcess* sim, const std::string& root) {
    std::string why;
    if (sim->Start(SimulatorProcess::DefaultProgram(), root, Program::SimulatorReadyMs, &why))
        Log("velmoraui: simulated car ready");
    else
        Log("velmoraui: running without the simulated car: " + why);
}

void WriteFinalFrame(const std::string& path) {
    std::string why;
    if (WriteScreenAsPng(path, &why))
        Log("velmoraui: final frame written to " + path);
    else
        Log("velmoraui: no final frame written: " + why);
}

} // namespace

int Program::Run(int argc, char** argv, WinMainProc winMain) {
    PlatformConfig& config = Config();
    std::string rest, error;
    if (!ParseCommandLine(argc, argv, &config, &rest, &error)) {
        std::fprintf(stderr, "velmoraui: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!PrepareRoot(config.root))
        return 1;
    config.crossProcessWindows = true;
    SimulatorProcess sim;
    if (config.startSimulator)
        StartSimulator(&sim, config.root);
    InputChannel input(PointerRouter::Carry);
    if (!input.Start(config.root, &error))
        Log("velmoraui: no input socket: " + error);
    QuitTimer quit;
    // Zero leaves the timer unarmed; a quit signal can still arm it later.
    if (config.quitAfterSeconds > 0)
        quit.Arm(config.quitAfterSeconds);
    // Held by pointer so that it can be destroyed before quit, which its callback uses by
    // reference. The callback runs on the watcher's thread, not inside the signal handler, so it
    // may do ordinary work such as arming a timer.
    auto stopSignals = std::make_unique<QuitSignal>(
        [&quit](int) { quit.Arm(0, "velmoraui: asked to quit, closing the shell"); });

    std::u16string commandLine = Utf8ToUtf16(rest);
    unsigned quitsBefore = MessagePump::QuitsTaken();
    int code = winMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    // A WinMain that returns before its message loop took WM_QUIT failed to start (it answers 0 then,
    // as on the unit) and has logged why: that line stays the last one.
    bool started = MessagePump::QuitsTaken() != quitsBefore;

    stopSignals.reset(); // before the timer it arms goes
    quit.Cancel();
    // The frame is written while the simulator and the input channel are still up, and not at all
    // after a failed start.
    if (!config.finalFramePath.empty() && started)
        WriteFinalFrame(config.finalFramePath);
    sim.Stop();
    input.Stop();
    // A failed start gives 1 even where WinMain returned 0, so the caller can tell it from an
    // orderly end.
    return started ? code : StartFailedExitCode;
}

} // namespace velmora
