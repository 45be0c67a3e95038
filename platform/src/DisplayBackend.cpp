#include "DisplayBackend.h"

#include <cstdlib>
#include <string>

#include "HeadlessDisplay.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "X11Display.h"

namespace velmora {
namespace {

DisplayBackend* Choose() {
    const char* name = std::getenv("DISPLAY");
    if (!Config().headless && name && *name) {
        std::unique_ptr<X11Display> x11 = X11Display::Open(name, X11Display::Sinks());
        if (x11)
            return x11.release();
        OutputDebugStringA(
            ("display: cannot open X display " + std::string(name) + ", running headless\n").c_str());
    }
    return new HeadlessDisplay();
}

} // namespace

DisplayBackend& DisplayBackend::Current() {
    // Lives as long as the process: EGL may use its connection until the very end.
    static DisplayBackend* backend = Choose();
    return *backend;
}

} // namespace velmora
