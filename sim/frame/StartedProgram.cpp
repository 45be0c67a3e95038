/*
 * Copies the root and screen from the environment into Config(), so it must run before anything
 * relies on those values.
 */
#include "sim/frame/StartedProgram.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "velmora/PlatformConfig.h"

namespace velmora::sim {

void StartedProgram::JoinStarter() {
    if (const char* root = std::getenv("VELMORA_ROOT"))
        Config().root = root;
    int w = 0, h = 0;
    const char* screen = std::getenv("VELMORA_SCREEN");
    // "800x480,headless" sets 800 by 480; an unreadable or non-positive size leaves the configured
    // one.
    if (screen && std::sscanf(screen, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        Config().screenWidth = w;
        Config().screenHeight = h;
    }
    Config().headless = screen && std::string(screen).find(",headless") != std::string::npos;
    Config().crossProcessWindows = true;
}

} // namespace velmora::sim
