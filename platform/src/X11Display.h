// The screen as X11 windows: one per window surface, at the window's place and size. Button 1 and
// the close button of each reach the window system through the sinks.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DisplayBackend.h"
#include "OverlayCompositor.h"
#include "PointerAction.h"

struct _XDisplay; // Xlib's Display

namespace velmora {

class X11Display : public DisplayBackend {
public:
    struct Sinks {
        std::function<void(PointerAction action, int screenX, int screenY)> pointer;
        std::function<void(void* window)> close; // the window behind the X window whose close button was hit
    };

    // Null when the X server cannot be reached.
    static std::unique_ptr<X11Display> Open(const std::string& name, Sinks sinks);
    ~X11Display() override;

    const char* Name() const override { return "x11"; }
    bool IsWindowed() const override { return true; }
    EGLDisplay Display() override;
    EGLint SurfaceBit() const override { return EGL_WINDOW_BIT; }
    EGLSurface CreateSurface(EGLDisplay dpy, EGLConfig config, void* window, int x, int y, int width,
                             int height) override;
    void SurfaceDestroyed(EGLSurface surface) override;
    void FramePresented() override;

    // Maps the X window of each surface whose window state() says is shown, unmaps the others; a
    // surface whose window state() does not know (false) keeps its map state.
    void FollowWindows(const std::function<bool(void* window, bool* shown)>& state);

    // The X window behind a surface (0 when none), for tests that drive the server.
    unsigned long WindowOf(EGLSurface surface) const;
    // The X windows that show the overlays, in the order shown.
    std::vector<unsigned long> OverlayWindows() const;

private:
    struct Shown {
        unsigned long xwindow = 0;
        void* window = nullptr;
        int x = 0;
        int y = 0;
        int width = 1;
        int height = 1;
        bool mapped = true;
    };
    X11Display(_XDisplay* events, _XDisplay* egl, Sinks sinks);
    unsigned long CreateXWindow(EGLDisplay dpy, EGLConfig config, int x, int y, int width, int height);
    void RunEvents();
    // Each shown overlay is a child window of the screen's window, shaped to its covered pixels and
    // showing the screen composed there: the overlay blended over the GL picture and the overlays
    // under it. Clicks pass through to the screen.
    void ShowOverlays();
    unsigned long ShowOverlay(unsigned long win, const OverlayCompositor::Picture& p,
                              const CapturedFrame& screen);
    // Every frame is read back while overlays show; under lock_.
    void WatchFrames(bool watch);
    void DropOverlayWindows();
    void HandleEvent(const void* xevent);

    _XDisplay* events_; // makes the windows and reads their input
    _XDisplay* egl_;    // the connection EGL renders through
    Sinks sinks_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    mutable std::mutex lock_;
    std::map<EGLSurface, Shown> shown_;
    std::vector<std::pair<const void*, unsigned long>> overlayWindows_; // by overlay, in the order shown
    std::atomic<bool> capturing_{false};
    int overlayListener_ = 0;
    unsigned long deleteAtom_ = 0;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace velmora
