// Where the screen's pixels go: an X11 window or an off-screen buffer. Chosen once per process.
#pragma once

#include <memory>

#include "EglHeaders.h"

namespace velmora {

class X11Display;

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    virtual const char* Name() const = 0;
    virtual bool IsWindowed() const = 0;
    // The EGL display of this backend; EGL_NO_DISPLAY when there is none.
    virtual EGLDisplay Display() = 0;
    // The surface kind the screen's configurations must support (EGL_WINDOW_BIT, EGL_PBUFFER_BIT).
    virtual EGLint SurfaceBit() const = 0;
    // A surface of the screen rectangle (x, y, width, height) showing the window of that handle.
    virtual EGLSurface CreateSurface(EGLDisplay dpy, EGLConfig config, void* window, int x, int y, int width,
                                     int height) = 0;
    // Called after eglDestroySurface so the backend can drop what stood behind the surface.
    virtual void SurfaceDestroyed(EGLSurface /*surface*/) {}
    // Called on the rendering thread after each frame was presented.
    virtual void FramePresented() {}

    // Windowed when DISPLAY is set, the configuration is not headless and the X server answers.
    static DisplayBackend& Current();
    // Maps and unmaps x11's windows as the windows they show are shown and hidden (a hidden
    // top-level window lets another program's window be seen); the window system's listener id.
    static int FollowShownWindows(X11Display* x11);
    static void StopFollowing(int listenerId);

protected:
    // Keeps Mesa's driver loaded after eglTerminate: reloading it for every display costs time, and
    // memory it still points at stays visible to leak checking. Call once EGL has loaded its vendor.
    static void PinGlDriver();
};

} // namespace velmora
