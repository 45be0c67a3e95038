// The program around the shell: options, data root, simulated car, input socket, --quit-after,
// WinMain, and --final-frame at the end.
#pragma once

#include "wintypes.h"

namespace velmora {

using WinMainProc = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

class Program {
public:
    // Returns the process exit code: WinMain's, 1 when the shell did not start (WinMain returned before
    // its message loop ended) or 2 for a bad command line.
    static int Run(int argc, char** argv, WinMainProc winMain);

    static constexpr int StartFailedExitCode = 1;

    // Long enough for a slow start on a loaded machine; a simulator that fails ends sooner and is seen then.
    static constexpr int SimulatorReadyMs = 30000;
};

} // namespace velmora
