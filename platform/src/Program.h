// The program around the shell: options, data root, simulated car, input socket, --quit-after,
// WinMain, and --final-frame at the end.
#pragma once

#include "wintypes.h"

namespace velmora {

using WinMainProc = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

class Program {
public:
    // Returns the process exit code: WinMain's, or 2 for a bad command line.
    static int Run(int argc, char** argv, WinMainProc winMain);

    static constexpr int SimulatorReadyMs = 5000;
};

} // namespace velmora
