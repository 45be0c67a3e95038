// The windowed display on a private X server (Xvfb), and the fall-back when there is none.
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "winuser.h"

// After gtest: Xlib's macros (None, Bool ...) would break its headers.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "DisplayBackend.h"
#include "EglBridge.h"
#include "velmora/FrameCapture.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "X11Display.h"

// Drives a windowed display on an X server started for each test and judges it from outside,
// through a second client connection that reads window geometry, tree, map state and pixels and
// sends synthetic input. What the display reports through its sinks is gathered in a locked list
// that the test thread waits on. Tests that draw or show overlays share one path: open the
// display, initialise EGL, create the surface, check, destroy the surface in EGL, then tell the
// display so, and terminate EGL. The two tests without a server work through the process-wide
// configuration and the DISPLAY variable instead.
extern char** environ;

using velmora::PointerAction;
using velmora::X11Display;

namespace {

// An Xvfb on a free display number, for the length of one test.
class Xvfb {
public:
    // The server picks a free display number itself and writes it to the pipe once it is ready, so
    // the blocking read below both learns the name and waits for start-up. A false return makes
    // the tests skip.
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // The child inherits the pipe under the same descriptor number, as pipe() sets no
        // close-on-exec flag, so the number can be passed as text.
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until the
        // spawn has returned.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ);
        // The parent must drop its copy of the write end: otherwise a server that dies without
        // writing would leave the read waiting for ever instead of giving end of file.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            // After a failed spawn the pid is unspecified; -1 keeps the destructor from signalling
            // some other process.
            pid_ = -1;
            return false;
        }
        // Zero-filled, and read one byte short of its size, so the text is always terminated for
        // atoi. "99" and a newline, for example, becomes ":99".
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        // pid_ stays set here, so the destructor still ends and reaps a child that reported no
        // number.
        if (n <= 0)
            return false;
        name_ = ":" + std::to_string(std::atoi(buf));
        return true;
    }
    // Waiting after the signal reaps the child, so no zombie is left and the server is gone before
    // the next test starts. Tests declare the server before the display, so the display is
    // destroyed first.
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Lets sinks report from another thread than the one that checks: events is touched only with lock
// held.
struct Seen {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;

    void Add(const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        events.push_back(e);
        changed.notify_all();
    }
    // Waits (a generous real-time bound, only so a fault cannot hang the run) for n events.
    std::vector<std::string> WaitFor(size_t n) {
        std::unique_lock<std::mutex> g(lock);
        // The predicate is tested before sleeping, so events that came earlier are not missed. On
        // a timeout the shorter list is returned, and the caller's comparison shows what did
        // arrive.
        changed.wait_for(g, std::chrono::seconds(60), [&] { return events.size() >= n; });
        return events;
    }
};

// Attribute pairs closed by EGL_NONE. Sizes are minimums, so the zeros for depth and stencil
// demand neither but also match a configuration that has them.
const EGLint kShellAttribs[] = {
    EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,   8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE,    8,
    EGL_ALPHA_SIZE,  8,  EGL_DEPTH_SIZE, 0, EGL_STENCIL_SIZE, 0, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
    EGL_NONE};

// The event goes to the clients that selected this mask on the window. As in the X protocol, state
// holds the buttons down before the event: 0 for a first press, Button1Mask for its release.
void SendButton(Display* x, Window w, int type, unsigned button, int px, int py, unsigned state) {
    XEvent ev = {};
    ev.type = type;
    ev.xbutton.window = w;
    ev.xbutton.button = button;
    ev.xbutton.x = px;
    ev.xbutton.y = py;
    ev.xbutton.state = state;
    long mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    XSendEvent(x, w, False, mask, &ev);
}

// The mask only chooses the receiving clients; it does not check state. A motion with state 0 is
// therefore delivered too, and the receiver has to drop it.
void SendMotion(Display* x, Window w, int px, int py, unsigned state) {
    XEvent ev = {};
    ev.type = MotionNotify;
    ev.xmotion.window = w;
    ev.xmotion.x = px;
    ev.xmotion.y = py;
    ev.xmotion.state = state;
    XSendEvent(x, w, False, Button1MotionMask, &ev);
}

const char* ActionName(PointerAction a) {
    return a == PointerAction::Down ? "down" : a == PointerAction::Move ? "move" : "up";
}

} // namespace

TEST(X11Display, ShowsTheSurfaceAndPassesButtonOneAndCloseOn) {
    Xvfb server;
    if (!server.Start())
        GTEST_SKIP() << "Xvfb is not installed";
    // The sinks capture seen and windowTag by reference, so both are declared before the display
    // and outlive it.
    Seen seen;
    // Only the address matters: the close sink must get back the very pointer given to
    // CreateSurface.
    int windowTag = 7;
    X11Display::Sinks sinks;
    sinks.pointer = [&](PointerAction a, int x, int y) {
        seen.Add(std::string(ActionName(a)) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    sinks.close = [&](void* window) { seen.Add(window == &windowTag ? "close" : "close of a stranger"); };
    std::unique_ptr<X11Display> display = X11Display::Open(server.Name(), sinks);
    ASSERT_TRUE(display);

    EGLDisplay dpy = display->Display();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    ASSERT_TRUE(eglInitialize(dpy, nullptr, nullptr));
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    EGLConfig config;
    EGLint count = 0;
    ASSERT_TRUE(eglChooseConfig(dpy, kShellAttribs, &config, 1, &count));
    ASSERT_EQ(count, 1);
    EGLSurface surface = display->CreateSurface(dpy, config, &windowTag, 100, 50, 320, 200);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    ASSERT_TRUE(eglMakeCurrent(dpy, surface, surface, ctx));
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte px[4];
    // Read before the swap, since the back buffer's content is undefined afterwards. Yellow gives
    // red 255 and blue 0.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    EXPECT_TRUE(eglSwapBuffers(dpy, surface));

    Window win = display->WindowOf(surface);
    ASSERT_NE(win, 0u);
    Display* peer = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(peer, nullptr);
    Window root;
    int gx, gy;
    unsigned gw, gh, border, depth;
    ASSERT_TRUE(XGetGeometry(peer, win, &root, &gx, &gy, &gw, &gh, &border, &depth));
    EXPECT_EQ(gw, 320u);
    EXPECT_EQ(gh, 200u);

    // Window-relative X coordinates come out in screen pixels, offset by the window's place.
    SendButton(peer, win, ButtonPress, Button3, 1, 1, 0); // not button 1: ignored
    // With the window at 100,50 the point 10,20 is reported as 110,70.
    SendButton(peer, win, ButtonPress, Button1, 10, 20, 0);
    SendMotion(peer, win, 11, 21, Button1Mask);
    SendMotion(peer, win, 12, 22, 0); // not pressed: ignored
    SendButton(peer, win, ButtonRelease, Button1, 13, 23, Button1Mask);
    // Dragged off the window, the button lets go at its edge, as a finger leaves a screen.
    SendButton(peer, win, ButtonPress, Button1, 5, 5, 0);
    // The point is clamped to the 320x200 window before the offset is added: x 400 becomes 319 and
    // gives 419, y -7 becomes 0 and gives 50.
    SendMotion(peer, win, 400, -7, Button1Mask);
    SendButton(peer, win, ButtonRelease, Button1, 400, -7, Button1Mask);
    // The close request as a window manager sends it: a WM_PROTOCOLS message whose first long is
    // the WM_DELETE_WINDOW atom. With an empty event mask it goes to the client that created the
    // window.
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.window = win;
    close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    XSendEvent(peer, win, False, NoEventMask, &close);
    // Xlib buffers the requests; unflushed, they would not reach the server and the wait below
    // would run into its time limit.
    XFlush(peer);
    // Nine events were sent and seven are due. The close comes last, so a wrongly reported button
    // 3 or unpressed motion would already stand in the list before it.
    EXPECT_EQ(seen.WaitFor(7),
              (std::vector<std::string>{"down 110 70", "move 111 71", "up 113 73", "down 105 55",
                                        "move 419 50", "up 419 50", "close"}));

    // A surface or context that is still current is only marked for deletion, so both are released
    // first.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, ctx);
    ASSERT_TRUE(eglDestroySurface(dpy, surface));
    display->SurfaceDestroyed(surface);
    EXPECT_EQ(display->WindowOf(surface), 0u);
    eglTerminate(dpy);
    XCloseDisplay(peer);
}

// EGL on the display and the screen's surface at `at`; false when either cannot be had.
bool OpenScreen(X11Display& display, RECT at, int* tag, EGLDisplay* dpy, EGLConfig* config,
                EGLSurface* surface) {
    *dpy = display.Display();
    // eglChooseConfig can succeed with no match, hence the separate test of count.
    EGLint count = 0;
    if (!eglInitialize(*dpy, nullptr, nullptr) || !eglChooseConfig(*dpy, kShellAttribs, config, 1, &count) ||
        count < 1)
        return false;
    *surface =
        display.CreateSurface(*dpy, *config, tag, at.left, at.top, at.right - at.left, at.bottom - at.top);
    return *surface != EGL_NO_SURFACE;
}

// A shown overlay is a child window over the screen's window at its place, showing its covered pixels
// and passing the rest through; hiding it takes the window away.
TEST(X11Display, ShowsOverlaysOverTheScreensWindow) {
    Xvfb server;
    if (!server.Start())
        GTEST_SKIP() << "Xvfb is not installed";
    std::unique_ptr<X11Display> display = X11Display::Open(server.Name(), X11Display::Sinks{});
    ASSERT_TRUE(display);
    EGLDisplay dpy;
    EGLConfig config;
    EGLSurface surface;
    int windowTag = 0;
    ASSERT_TRUE(OpenScreen(*display, RECT{100, 50, 420, 250}, &windowTag, &dpy, &config, &surface));

    TestOverlay overlay(40, 20);
    // Only the left 20 of the 40 columns are filled, and the pixel sampled later at 5,5 lies among
    // them.
    RECT left = {0, 0, 20, 20};
    ASSERT_EQ(overlay.Fill(0xFF00FF00, &left), DD_OK); // opaque green
    ASSERT_EQ(overlay.Show(RECT{120, 60, 160, 80}), DD_OK);

    std::vector<unsigned long> windows = display->OverlayWindows();
    ASSERT_EQ(windows.size(), 1u);
    Display* peer = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(peer, nullptr);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(peer, windows[0], &root, &parent, &children, &n));
    // Only the parent is wanted, but Xlib allocates the child list and the caller must free it.
    XFree(children);
    EXPECT_EQ(parent, display->WindowOf(surface));
    int gx, gy;
    unsigned gw, gh, border, depth;
    ASSERT_TRUE(XGetGeometry(peer, windows[0], &root, &gx, &gy, &gw, &gh, &border, &depth));
    // 120 - 100 = 20 across, and 60 - 50 = 10 down.
    EXPECT_EQ(gx, 20) << "at its screen place, in the window's coordinates";
    EXPECT_EQ(gy, 10);
    XSync(peer, False);
    XImage* image = XGetImage(peer, windows[0], 5, 5, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // The mask keeps the 24 colour bits, since the byte above them need not be defined.
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0x00FF00u);
    XDestroyImage(image);

    ASSERT_EQ(overlay.Hide(), DD_OK);
    EXPECT_TRUE(display->OverlayWindows().empty());
    XCloseDisplay(peer);
    ASSERT_TRUE(eglDestroySurface(dpy, surface));
    display->SurfaceDestroyed(surface);
    eglTerminate(dpy);
}

TEST(X11Display, UnreachableServerFallsBackToHeadlessWithALogLine) {
    std::string log;
    int hook = velmora::AddDebugHook([&](const std::string& s) { log += s; });
    // This changes the whole process; the Xvfb tests are unaffected, as they pass their server's
    // name to Open.
    setenv("DISPLAY", ":4093", 1);
    velmora::Config().headless = false;
    EXPECT_FALSE(velmora::DisplayBackend::Current().IsWindowed());
    // The hook writes to the local log by reference, so it must be gone before the test returns.
    velmora::RemoveDebugHook(hook);
    EXPECT_NE(log.find("cannot open X display :4093, running headless"), std::string::npos) << log;
}

TEST(X11Display, HeadlessOptionWinsOverDisplay) {
    setenv("DISPLAY", ":4093", 1);
    velmora::Config().headless = true;
    EXPECT_FALSE(velmora::DisplayBackend::Current().IsWindowed());
    EXPECT_STREQ(velmora::DisplayBackend::Current().Name(), "headless");
}

// A translucent overlay pixel shows blended over the GL picture under it, and an overlay keeps its
// window while its pixels change and it moves, so that a redrawn bar does not flicker.
TEST(X11Display, OverlaysBlendOverTheGlPictureAndKeepTheirWindows) {
    Xvfb server;
    if (!server.Start())
        GTEST_SKIP() << "Xvfb is not installed";
    std::unique_ptr<X11Display> display = X11Display::Open(server.Name(), X11Display::Sinks{});
    ASSERT_TRUE(display);
    EGLDisplay dpy;
    EGLConfig config;
    EGLSurface surface;
    int windowTag = 0;
    ASSERT_TRUE(OpenScreen(*display, RECT{0, 0, 320, 200}, &windowTag, &dpy, &config, &surface));
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    ASSERT_TRUE(eglMakeCurrent(dpy, surface, surface, ctx));
    // Capture is switched on before the swap, and the swap goes through the bridge rather than
    // straight to EGL. The lambda returns nothing because ASSERT_TRUE needs a void function.
    auto present = [&](float r, float g, float b) {
        velmora::RequestFrameCapture(true);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(velmora::EglBridge::SwapBuffers(dpy, surface));
        velmora::RequestFrameCapture(false);
    };
    present(1.0f, 0.0f, 0.0f);

    Display* peer = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(peer, nullptr);
    auto pixelOf = [&](unsigned long window, int x, int y) {
        XSync(peer, False);
        XImage* image = XGetImage(peer, window, x, y, 1, 1, AllPlanes, ZPixmap);
        // 0xDEAD marks a failed read and equals none of the colours expected below.
        unsigned long p = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xDEAD;
        if (image)
            XDestroyImage(image);
        return p;
    };
    TestOverlay overlay(40, 20);
    ASSERT_EQ(overlay.Fill(0x80808080), DD_OK); // half-covering white, premultiplied
    ASSERT_EQ(overlay.Show(RECT{100, 60, 140, 80}), DD_OK);
    std::vector<unsigned long> windows = display->OverlayWindows();
    ASSERT_EQ(windows.size(), 1u);
    // Premultiplied blending adds the source to the picture scaled by 1 - alpha: red is 0x80 +
    // 0x7F = 0xFF, while green and blue stay 0x80 as the picture has none.
    EXPECT_EQ(pixelOf(windows[0], 5, 5), 0xFF8080u) << "half white over red";

    // A new GL frame under the bar shows through it, in the same window.
    present(0.0f, 0.0f, 1.0f);
    display->FramePresented();
    EXPECT_EQ(display->OverlayWindows(), windows);
    // The same sum over blue: now only the blue channel reaches 0xFF.
    EXPECT_EQ(pixelOf(windows[0], 5, 5), 0x8080FFu);
    // New pixels and a new place keep the window too.
    ASSERT_EQ(overlay.Fill(0xFF00FF00), DD_OK);
    ASSERT_EQ(overlay.Show(RECT{150, 60, 190, 80}), DD_OK);
    // Equal window ids show that the window was kept, not destroyed and made again.
    EXPECT_EQ(display->OverlayWindows(), windows);
    EXPECT_EQ(pixelOf(windows[0], 5, 5), 0x00FF00u);
    Window root;
    int gx, gy;
    unsigned gw, gh, border, depth;
    ASSERT_TRUE(XGetGeometry(peer, windows[0], &root, &gx, &gy, &gw, &gh, &border, &depth));
    EXPECT_EQ(gx, 150);

    ASSERT_EQ(overlay.Hide(), DD_OK);
    EXPECT_TRUE(display->OverlayWindows().empty());
    XCloseDisplay(peer);
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, ctx);
    ASSERT_TRUE(eglDestroySurface(dpy, surface));
    display->SurfaceDestroyed(surface);
    eglTerminate(dpy);
}

// Hiding the shell's top-level window takes its screen off the display, so that another program's
// window shows; showing it again puts it back on top.
TEST(X11Display, HidingTheTopLevelWindowUnmapsTheScreenOfItsChild) {
    Xvfb server;
    if (!server.Start())
        GTEST_SKIP() << "Xvfb is not installed";
    std::unique_ptr<X11Display> display = X11Display::Open(server.Name(), {});
    ASSERT_TRUE(display);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"X11FollowTest";
    RegisterClass(&wc);
    HWND top = CreateWindow(u"X11FollowTest", u"top", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                            nullptr, nullptr);
    HWND ui = CreateWindow(u"X11FollowTest", u"ui", WS_CHILD | WS_VISIBLE, 0, 0, 320, 200, top, nullptr,
                           nullptr, nullptr);
    ASSERT_TRUE(top && ui);
    // Registered with a raw display pointer, so it has to be stopped before the display is
    // destroyed.
    int listener = velmora::DisplayBackend::FollowShownWindows(display.get());
    EGLDisplay dpy;
    EGLConfig config;
    EGLSurface surface;
    // The surface is tied to the child ui, not to top, so hiding top must work through the parent
    // link. OpenScreen only passes the cast handle on and never reads through it.
    ASSERT_TRUE(
        OpenScreen(*display, RECT{0, 0, 320, 200}, reinterpret_cast<int*>(ui), &dpy, &config, &surface));
    Display* peer = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(peer, nullptr);
    // IsViewable needs the window and all its ancestors mapped; IsUnmapped says that the window
    // itself is not.
    auto mapState = [&] {
        XWindowAttributes a = {};
        XGetWindowAttributes(peer, display->WindowOf(surface), &a);
        return a.map_state;
    };
    EXPECT_EQ(mapState(), IsViewable);
    ShowWindow(top, SW_HIDE);
    // Checked at once, without waiting, so the unmapping must have reached the server by the time
    // ShowWindow returns.
    EXPECT_EQ(mapState(), IsUnmapped);
    ShowWindow(top, SW_SHOW);
    EXPECT_EQ(mapState(), IsViewable);

    velmora::DisplayBackend::StopFollowing(listener);
    ASSERT_TRUE(eglDestroySurface(dpy, surface));
    display->SurfaceDestroyed(surface);
    eglTerminate(dpy);
    XCloseDisplay(peer);
    DestroyWindow(top);
}
