#include "DisplayBackend.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "HeadlessDisplay.h"
#include "PointerRouter.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "WindowSystem.h"
#include "X11Display.h"

namespace velmora {
namespace {

// The heap that glibc keeps rather than hands back to the kernel when its top is freed.
constexpr int kKeptHeapTop = 16 << 20;

DisplayBackend* Choose() {
    // The software renderer takes megabytes of heap for every frame and frees them at its end; handed
    // back each time, they would be faulted in afresh by the next frame.
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
    const char* name = std::getenv("DISPLAY");
    if (!Config().headless && name && *name) {
        X11Display::Sinks sinks;
        sinks.pointer = [](PointerAction action, int x, int y) { PointerRouter::Route(action, x, y); };
        sinks.close = PointerRouter::Close;
        std::unique_ptr<X11Display> x11 = X11Display::Open(name, sinks);
        if (x11) {
            DisplayBackend::FollowShownWindows(x11.get());
            return x11.release();
        }
        OutputDebugStringA(
            ("display: cannot open X display " + std::string(name) + ", running headless\n").c_str());
    }
    return new HeadlessDisplay();
}

} // namespace

int DisplayBackend::FollowShownWindows(X11Display* x11) {
    return WindowSystem::AddShownListener([x11] {
        x11->FollowWindows([](void* window, bool* shown) {
            HWND hwnd = static_cast<HWND>(window);
            if (!IsWindow(hwnd))
                return false;
            *shown = IsWindowVisible(hwnd) != FALSE;
            return true;
        });
    });
}

void DisplayBackend::StopFollowing(int listenerId) {
    WindowSystem::RemoveShownListener(listenerId);
}

void DisplayBackend::PinGlDriver() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* vendor = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        if (!vendor)
            return;
        char origin[4096] = {};
        if (dlinfo(vendor, RTLD_DI_ORIGIN, origin) == 0) {
            for (const char* name : {"/dri/swrast_dri.so", "/dri/kms_swrast_dri.so"}) {
                if (dlopen((std::string(origin) + name).c_str(), RTLD_NOW | RTLD_NODELETE))
                    break;
            }
        }
        dlclose(vendor);
    });
}

DisplayBackend& DisplayBackend::Current() {
    // Lives as long as the process: EGL may use its connection until the very end.
    static DisplayBackend* backend = Choose();
    return *backend;
}

} // namespace velmora
