// Start-up settings of the platform: the data root, the display mode and the program options.
#pragma once

#include <string>

namespace velmora {

struct PlatformConfig {
    std::string root = "."; // host folder holding the unit's storage
    bool headless = false;  // no X11 window even when a display is there
    int screenWidth = 800;
    int screenHeight = 480;
    double quitAfterSeconds = 0;      // 0: run until the shell closes
    std::string finalFramePath;       // PNG of the last presented frame, written at exit
    bool startSimulator = true;       // the simulated car runs beside the shell
    bool crossProcessWindows = false; // other processes of the root find and message our windows
    bool registryDefaults = true; // a store made new starts with a new unit's keys (off: tests of its pages)
};

// The settings in force. Tests set them directly; the program parses its command line.
PlatformConfig& Config();

// Parses --root DIR, --headless, --screen WxH, --quit-after S, --final-frame FILE, --no-sim.
// Returns false with a message in *error for an unknown option or a bad value; the rest of the
// arguments (those the platform does not know) are left in *rest, space-separated, for WinMain.
bool ParseCommandLine(int argc, char** argv, PlatformConfig* config, std::string* rest, std::string* error);

} // namespace velmora
