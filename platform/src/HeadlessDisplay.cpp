/*
 * Finds an EGL display that needs no window and makes pbuffer surfaces on it. Display() tries the
 * surfaceless platform, then the first EGL device, and remembers a display once found. A failed
 * search is not remembered, so the next call tries again.
 */
#include "HeadlessDisplay.h"

#include <cstring>

#include "windebug.h"

namespace velmora {
namespace {

bool HasClientExtension(const char* name) {
    // Asking without a display returns the client extensions, or null where EGL cannot list them.
    const char* all = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!all)
        return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
        // The match must be a whole word in the space-separated list, so a longer extension name
        // that merely contains this one does not count; the search then continues one character
        // on.
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    }
    return false;
}

EGLDisplay DeviceDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (!queryDevices || !HasClientExtension("EGL_EXT_platform_device"))
        return EGL_NO_DISPLAY;
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    // Up to eight devices are listed, but only the first is used.
    if (!queryDevices(8, devices, &count) || count < 1)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
}

} // namespace

EGLDisplay HeadlessDisplay::Display() {
    if (display_ != EGL_NO_DISPLAY)
        return display_;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        OutputDebugStringA("display: EGL has no platform displays, no off-screen rendering\n");
        return EGL_NO_DISPLAY;
    }
    if (HasClientExtension("EGL_MESA_platform_surfaceless"))
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) {
        OutputDebugStringA("display: no surfaceless EGL platform, trying the device platform\n");
        display_ = DeviceDisplay(getPlatformDisplay);
    }
    if (display_ == EGL_NO_DISPLAY)
        OutputDebugStringA("display: no off-screen EGL display\n");
    // Reached after a search even if it found nothing; a remembered display returns before this.
    PinGlDriver();
    return display_;
}

EGLSurface HeadlessDisplay::CreateSurface(EGLDisplay dpy, EGLConfig config, void* /*window*/, int /*x*/,
                                          int /*y*/, int width, int height) {
    // A pbuffer has only a size, so the window and position go unused.
    const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(dpy, config, attribs);
}

} // namespace velmora
