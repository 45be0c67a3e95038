/*
 * Shows EGL surfaces in X windows, turns button 1 and close requests into calls to the sinks, and
 * lays overlays over the screen as child windows. One X connection carries windows and input, the
 * other is handed to EGL. CreateSurface records each surface in shown_, which input handling,
 * FollowWindows and the overlays look up under lock_. The input thread runs from the constructor
 * until the destructor writes to the wake pipe. Overlays are drawn again when the compositor
 * reports a change and, while any are shown, after each presented frame.
 */
#include "X11Display.h"

#include <poll.h>
#include <unistd.h>
#include <X11/extensions/shape.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "OverlayCompositor.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"

#include "windebug.h"

namespace velmora {

std::unique_ptr<X11Display> X11Display::Open(const std::string& name, Sinks sinks) {
    // The GUI thread makes windows while the input thread reads events on the same connection.
    XInitThreads();
    _XDisplay* events = XOpenDisplay(name.c_str());
    if (!events)
        return nullptr;
    // EGL gets a connection of its own, apart from the one whose events the input thread reads.
    _XDisplay* egl = XOpenDisplay(name.c_str());
    if (!egl) {
        XCloseDisplay(events);
        return nullptr;
    }
    return std::unique_ptr<X11Display>(new X11Display(events, egl, std::move(sinks)));
}

X11Display::X11Display(_XDisplay* events, _XDisplay* egl, Sinks sinks)
    : events_(events), egl_(egl), sinks_(std::move(sinks)) {
    deleteAtom_ = XInternAtom(events_, "WM_DELETE_WINDOW", False);
    if (pipe(wakeFds_) != 0)
        wakeFds_[0] = wakeFds_[1] = -1;
    // Started after the atom and the pipe are set, since the thread reads both without a lock.
    thread_ = std::thread([this] { RunEvents(); });
    overlayListener_ = OverlayCompositor::Instance().AddListener([this] { ShowOverlays(); });
}

X11Display::~X11Display() {
    // Removed first, so that later overlay changes are not sent to a display being taken down.
    OverlayCompositor::Instance().RemoveListener(overlayListener_);
    if (wakeFds_[1] >= 0 && write(wakeFds_[1], "q", 1) < 0)
        OutputDebugStringA("display: cannot stop the X input thread\n");
    // Joined before lock_ is taken: HandleEvent locks it too, and joining with it held could wait
    // forever.
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard<std::mutex> g(lock_);
        // These are children of a shown window and would vanish with it; destroying them
        // afterwards would name windows the server no longer knows.
        DropOverlayWindows();
        WatchFrames(false);
        for (auto& [surface, shown] : shown_)
            XDestroyWindow(events_, shown.xwindow);
        shown_.clear();
    }
    XCloseDisplay(events_);
    // EGL may still hold the rendering connection when the display was not terminated.
    if (display_ == EGL_NO_DISPLAY)
        XCloseDisplay(egl_);
    for (int fd : wakeFds_) {
        if (fd >= 0)
            close(fd);
    }
}

EGLDisplay X11Display::Display() {
    // The result is kept, and the destructor also goes by it to decide whether egl_ is still ours
    // to close.
    if (display_ != EGL_NO_DISPLAY)
        return display_;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        display_ = getPlatformDisplay(EGL_PLATFORM_X11_EXT, egl_, nullptr);
    // Reached both when the extension's entry point is absent and when it gave no display.
    if (display_ == EGL_NO_DISPLAY)
        display_ = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(egl_));
    PinGlDriver();
    return display_;
}

unsigned long X11Display::CreateXWindow(EGLDisplay dpy, EGLConfig config, int x, int y, int width,
                                        int height) {
    EGLint visualId = 0;
    // The configuration dictates the X visual. A window made with another one could be refused
    // when EGL creates the surface on it.
    if (!eglGetConfigAttrib(dpy, config, EGL_NATIVE_VISUAL_ID, &visualId))
        return 0;
    XVisualInfo wanted = {};
    wanted.visualid = static_cast<VisualID>(visualId);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(events_, VisualIDMask, &wanted, &count);
    if (!visual)
        return 0;
    Window root = DefaultRootWindow(events_);
    XSetWindowAttributes attrs = {};
    // A window whose visual or depth differs from the root's needs its own colormap and border
    // pixel, or the server rejects it with BadMatch.
    attrs.colormap = XCreateColormap(events_, root, visual->visual, AllocNone);
    attrs.background_pixel = 0;
    attrs.border_pixel = 0;
    // Button1MotionMask reports movement only while button 1 is held, so mere hovering sends
    // nothing.
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
    Window win = XCreateWindow(events_, root, x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
    XFree(visual);
    // The unit's screen does not resize: ask the window manager for a fixed size.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(events_, win, hints);
    XFree(hints);
    XStoreName(events_, win, "VelmoraUI");
    Atom protocols[] = {static_cast<Atom>(deleteAtom_)};
    // With this protocol announced, the window manager asks for a close by ClientMessage, which
    // HandleEvent passes on, instead of cutting the connection.
    XSetWMProtocols(events_, win, protocols, 1);
    XMapWindow(events_, win);
    // Waits until the server has made the window. EGL names it over the other connection, where it
    // might otherwise not exist yet.
    XSync(events_, False);
    return win;
}

EGLSurface X11Display::CreateSurface(EGLDisplay dpy, EGLConfig config, void* window, int x, int y, int width,
                                     int height) {
    unsigned long win = CreateXWindow(dpy, config, x, y, width, height);
    if (!win) {
        OutputDebugStringA("display: no X visual for the EGL configuration\n");
        return EGL_NO_SURFACE;
    }
    EGLSurface surface = eglCreateWindowSurface(dpy, config, static_cast<EGLNativeWindowType>(win), nullptr);
    if (surface == EGL_NO_SURFACE) {
        // Nothing has recorded the window yet, so it has to be destroyed here or it would stay on
        // the screen.
        XDestroyWindow(events_, win);
        XFlush(events_);
        return EGL_NO_SURFACE;
    }
    // Input arriving before this entry is made finds no match in HandleEvent and is dropped.
    std::lock_guard<std::mutex> g(lock_);
    shown_[surface] = Shown{win, window, x, y, width, height};
    return surface;
}

void X11Display::SurfaceDestroyed(EGLSurface surface) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = shown_.find(surface);
    // A surface that has no window here, or was already removed, is ignored.
    if (it == shown_.end())
        return;
    DropOverlayWindows(); // children of the screen's window; the next change makes them again
    XDestroyWindow(events_, it->second.xwindow);
    XFlush(events_);
    shown_.erase(it);
}

void X11Display::FollowWindows(const std::function<bool(void* window, bool* shown)>& state) {
    std::vector<std::pair<EGLSurface, void*>> surfaces;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const auto& [surface, s] : shown_)
            surfaces.emplace_back(surface, s.window);
    }
    // Asked without the lock: the window system may be busy with a thread that waits for ours.
    std::vector<std::pair<EGLSurface, bool>> wanted;
    for (const auto& [surface, window] : surfaces) {
        bool shown = false;
        // When state returns false the window is left mapped or unmapped as it was.
        if (state(window, &shown))
            wanted.emplace_back(surface, shown);
    }
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [surface, shown] : wanted) {
        // Looked up again, because the surface may have been destroyed while the lock was free.
        // Unchanged windows are skipped, so they are not raised anew.
        auto it = shown_.find(surface);
        if (it == shown_.end() || it->second.mapped == shown)
            continue;
        it->second.mapped = shown;
        if (shown)
            XMapRaised(events_, it->second.xwindow);
        else
            XUnmapWindow(events_, it->second.xwindow);
    }
    XSync(events_, False);
}

unsigned long X11Display::WindowOf(EGLSurface surface) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = shown_.find(surface);
    return it == shown_.end() ? 0 : it->second.xwindow;
}

std::vector<unsigned long> X11Display::OverlayWindows() const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<unsigned long> windows;
    for (const auto& [id, w] : overlayWindows_)
        windows.push_back(w);
    return windows;
}

// Call with lock_ held. The requests are only queued; the callers flush or close the connection.
void X11Display::DropOverlayWindows() {
    for (const auto& [id, w] : overlayWindows_)
        XDestroyWindow(events_, w);
    overlayWindows_.clear();
}

// The GL picture under translucent bar pixels changes with every frame: while overlays show, each
// frame is read back and the overlays' pixels are composed over it again.
void X11Display::FramePresented() {
    if (capturing_)
        ShowOverlays();
}

// One X window per shown overlay, kept while the overlay stays shown: a change of its pixels or place
// updates the window instead of making a new one, so a bar does not flicker as it redraws.
void X11Display::ShowOverlays() {
    std::vector<OverlayCompositor::Picture> pictures = OverlayCompositor::Instance().Snapshot();
    CapturedFrame screen;
    if (!pictures.empty())
        ComposeScreen(&screen);
    std::lock_guard<std::mutex> g(lock_);
    // Capturing starts with the first overlay and stops with the last, so frames are not read back
    // for nothing.
    WatchFrames(!pictures.empty());
    // Overlay windows need a shown window as their parent.
    if (shown_.empty()) {
        DropOverlayWindows();
        XFlush(events_);
        return;
    }
    std::vector<std::pair<const void*, unsigned long>> kept;
    for (const OverlayCompositor::Picture& p : pictures) {
        auto it = std::find_if(overlayWindows_.begin(), overlayWindows_.end(),
                               [&p](const auto& w) { return w.first == p.id; });
        unsigned long win = it == overlayWindows_.end() ? 0 : it->second;
        // What is still in overlayWindows_ after the loop belongs to overlays no longer shown.
        // With windows for A and B and a picture list of B and C, B is reused, C is made and A is
        // dropped below.
        if (it != overlayWindows_.end())
            overlayWindows_.erase(it);
        kept.emplace_back(p.id, ShowOverlay(win, p, screen));
    }
    DropOverlayWindows();
    overlayWindows_ = std::move(kept);
    for (const auto& [id, w] : overlayWindows_)
        XRaiseWindow(events_, w); // in the order shown, the last on top
    XFlush(events_);
}

void X11Display::WatchFrames(bool watch) {
    // Passes on changes only, so requests to start and to stop capturing alternate.
    if (watch == capturing_)
        return;
    capturing_ = watch;
    RequestFrameCapture(watch);
}

// Makes or updates the window of one overlay: its place, its shape (the pixels it covers) and as its
// background the screen's composed pixels there, which the server paints again whenever it is exposed.
unsigned long X11Display::ShowOverlay(unsigned long win, const OverlayCompositor::Picture& p,
                                      const CapturedFrame& screen) {
    // The caller holds lock_ and has checked that shown_ is not empty. Overlays go over its first
    // entry.
    const Shown& under = shown_.begin()->second;
    int w = p.dst.right - p.dst.left, h = p.dst.bottom - p.dst.top;
    if (!win) {
        // Child positions are relative to the parent: an overlay at 100 over a window at 20 is
        // placed at 80. No events are selected, so a press on the overlay passes up to the parent,
        // whose mask takes it.
        win = XCreateSimpleWindow(events_, under.xwindow, p.dst.left - under.x, p.dst.top - under.y,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0, 0);
        XMapRaised(events_, win);
    } else {
        XMoveResizeWindow(events_, win, p.dst.left - under.x, p.dst.top - under.y, static_cast<unsigned>(w),
                          static_cast<unsigned>(h));
    }
    // One bit per pixel with rows padded to whole bytes, the lowest bit leftmost, as
    // XCreateBitmapFromData expects. At w = 10 a row takes 2 bytes, and x = 9 is bit 1 of the
    // second.
    std::vector<char> mask(static_cast<size_t>((w + 7) / 8) * h, 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y) * w + x;
            // The top byte is alpha. Any value but 0 puts the pixel in the shape; elsewhere the
            // window has a hole and the picture beneath shows through.
            if (p.pixels[at] >> 24)
                mask[static_cast<size_t>(y) * ((w + 7) / 8) + x / 8] |= static_cast<char>(1 << (x % 8));
            int sx = p.dst.left + x, sy = p.dst.top + y;
            // An overlay may reach past the captured screen, or the capture may be empty; such
            // pixels take the overlay's own colour without its alpha.
            if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height) {
                const uint8_t* c = &screen.rgba[(static_cast<size_t>(sy) * screen.width + sx) * 4];
                // Reorders RGBA bytes into 0xRRGGBB: 10, 20, 30 in hex become 0x102030.
                pixels[at] = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
            } else {
                pixels[at] = p.pixels[at] & 0xFFFFFF;
            }
        }
    }
    Pixmap shape =
        XCreateBitmapFromData(events_, win, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XShapeCombineMask(events_, win, ShapeBounding, 0, 0, shape, ShapeSet);
    // The server has taken the shape over by the time it handles this request, so the bitmap is no
    // longer needed.
    XFreePixmap(events_, shape);
    XWindowAttributes attrs = {};
    // The overlay inherited its depth and visual from this parent. A background pixmap of another
    // depth would be refused.
    XGetWindowAttributes(events_, under.xwindow, &attrs);
    XImage* image = XCreateImage(events_, attrs.visual, static_cast<unsigned>(attrs.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 32, w * 4);
    if (image) {
        Pixmap picture = XCreatePixmap(events_, win, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                       static_cast<unsigned>(attrs.depth));
        GC gc = XCreateGC(events_, picture, 0, nullptr);
        XPutImage(events_, picture, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
        XFreeGC(events_, gc);
        // XDestroyImage frees the data it points to, which would release the vector's memory a
        // second time.
        image->data = nullptr; // the pixels are the vector's
        XDestroyImage(image);
        XSetWindowBackgroundPixmap(events_, win, picture);
        // Drops our id only; the server keeps the pixmap for as long as it is the window's
        // background.
        XFreePixmap(events_, picture);
        // Setting a background does not repaint what is already visible; clearing the window does.
        XClearWindow(events_, win);
    }
    return win;
}

void X11Display::RunEvents() {
    pollfd fds[2] = {{ConnectionNumber(events_), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    for (;;) {
        // XPending also counts events Xlib has already read into its queue, which poll on the
        // socket would not report.
        while (XPending(events_)) {
            XEvent event;
            XNextEvent(events_, &event);
            HandleEvent(&event);
        }
        // Another thread's Xlib call may have queued events already read off the socket: look again soon.
        if (poll(fds, wakeFds_[0] >= 0 ? 2 : 1, 50) < 0)
            continue;
        // Without a pipe this entry is not polled and its revents stays 0 from the initialiser.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP))
            return;
    }
}

void X11Display::HandleEvent(const void* xevent) {
    const XEvent& ev = *static_cast<const XEvent*>(xevent);
    Shown shown;
    {
        std::lock_guard<std::mutex> g(lock_);
        bool found = false;
        for (auto& [surface, s] : shown_) {
            if (s.xwindow == ev.xany.window) {
                // Copied, so that the sinks run without lock_ and may call methods here that take
                // it.
                shown = s;
                found = true;
            }
        }
        if (!found)
            return;
    }
    // A mouse dragged off the window lets go at its edge, as a finger can only leave a screen there.
    auto onScreen = [&](PointerAction action, int x, int y) {
        // Adds the window's place on the screen after clamping: in a window 800 wide at 0, x = 900
        // is reported as 799 and x = -5 as 0.
        sinks_.pointer(action, shown.x + std::clamp(x, 0, shown.width - 1),
                       shown.y + std::clamp(y, 0, shown.height - 1));
    };
    switch (ev.type) {
    case ButtonPress:
    case ButtonRelease:
        if (ev.xbutton.button == Button1 && sinks_.pointer)
            onScreen(ev.type == ButtonPress ? PointerAction::Down : PointerAction::Up, ev.xbutton.x,
                     ev.xbutton.y);
        break;
    case MotionNotify:
        if ((ev.xmotion.state & Button1Mask) && sinks_.pointer)
            onScreen(PointerAction::Move, ev.xmotion.x, ev.xmotion.y);
        break;
    case ClientMessage:
        // Other client messages may arrive too, so the atom is compared. The X window stays until
        // its surface is destroyed; the sink is only told.
        if (static_cast<unsigned long>(ev.xclient.data.l[0]) == deleteAtom_ && sinks_.close)
            sinks_.close(shown.window);
        break;
    default:
        break;
    }
}

} // namespace velmora
