// What the navigation simulator does when the shell starts it with no command line: read from a file
// beside the program, named after it ("Navi.exe" reads "Navi.behaviour"). One setting a line:
//   window yes|no        whether it shows a window at all (yes)
//   window-delay-ms N    how long it waits before showing it (0)
//   end-after-s N        ends by itself after N seconds (0: runs on)
// Empty lines and lines starting with # are skipped.
#pragma once

#include <string>

namespace velmora::sim {

struct NaviBehaviour {
    bool window = true;
    int windowDelayMs = 0;
    int endAfterS = 0;
    // Ends when the program that started it has gone (the shell's start; a start by hand runs on).
    bool followStarter = true;

    // False with the line's fault in *error; *behaviour keeps the settings read before it.
    static bool Parse(const std::string& text, NaviBehaviour* behaviour, std::string* error);
    // The behaviour file of the program at hostPath: its name without the extension, ".behaviour".
    static std::string FileFor(const std::string& hostPath);
};

} // namespace velmora::sim
