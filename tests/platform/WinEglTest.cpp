// EGL as the shell sees it (winegl.h): window handles in, frames of the window's size out.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "fixtures/SavedConfig.h"
#include "fixtures/TestWindowClass.h"
#include "velmora/FrameCapture.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

// EGL reads these sizes as minimums, so a 0 asks for no depth or stencil but does not rule out a
// config that has them. EGL_NONE ends the list.
const EGLint kShellAttribs[] = {
    EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,      8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE,  0,  EGL_STENCIL_SIZE, 0, EGL_SAMPLES,    0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};

// Sets up a 320 by 200 window, its display, a config and a context. Surfaces are left to the
// tests, since some of them check that none can be made.
class WinEgl : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window is made. savedConfig is a member, so it was built before this
        // change to the shared configuration.
        velmora::Config().headless = true;
        ASSERT_TRUE(windowClass.Register(DefWindowProc, u"WinEglTest"));
        hwnd = CreateWindowEx(0, u"WinEglTest", u"ui", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                              nullptr);
        ASSERT_NE(hwnd, nullptr);
        dpy = eglGetDisplay(GetDC(hwnd));
        ASSERT_NE(dpy, EGL_NO_DISPLAY);
        ASSERT_TRUE(eglInitialize(dpy, nullptr, nullptr));
        eglBindAPI(EGL_OPENGL_ES_API);
        EGLint count = 0;
        // Without an array the call only reports how many configs match. The second call fills an
        // array of that size.
        ASSERT_TRUE(eglChooseConfig(dpy, kShellAttribs, nullptr, 0, &count));
        ASSERT_GT(count, 0);
        std::vector<EGLConfig> configs(count);
        ASSERT_TRUE(eglChooseConfig(dpy, kShellAttribs, configs.data(), count, &count));
        config = configs[0];
        // No attributes means an OpenGL ES 1 context, which fits the GLES/gl.h calls used here.
        ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
        ASSERT_EQ(eglGetError(), EGL_SUCCESS);
    }
    void TearDown() override {
        // A context or surface that is still current is not really destroyed until it is released,
        // so this comes first.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, ctx);
        // Stays EGL_NO_SURFACE in a test that makes none, and destroying that would be an EGL
        // error.
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(dpy, surface);
        }
        EXPECT_TRUE(eglTerminate(dpy));
        EXPECT_TRUE(eglReleaseThread());
        // The display was obtained from this window's device context, so the window goes last.
        DestroyWindow(hwnd);
    }

    HWND hwnd = nullptr;
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext ctx = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    velmora::test::SavedConfig savedConfig;
    velmora::test::TestWindowClass windowClass;
};

} // namespace

TEST_F(WinEgl, WindowSurfaceHasTheWindowsSizeAndFramesAreKept) {
    // Asked for before the swap, since it is the swap that presents the frame to be kept. Once
    // turned off again, the kept frame can still be read.
    velmora::RequestFrameCapture(true);
    surface = eglCreateWindowSurface(dpy, config, hwnd, nullptr);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    ASSERT_TRUE(eglMakeCurrent(dpy, surface, surface, ctx));
    EXPECT_NE(eglQueryString(dpy, EGL_VERSION), nullptr);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(eglSwapBuffers(dpy, surface));
    velmora::RequestFrameCapture(false);
    velmora::CapturedFrame frame;
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
    // No size was passed for the surface, so these numbers come from the window.
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    // The first pixel in the order red, green, blue: the magenta of the clear colour.
    EXPECT_EQ(frame.rgba[0], 255);
    EXPECT_EQ(frame.rgba[1], 0);
    EXPECT_EQ(frame.rgba[2], 255);
}

TEST_F(WinEgl, NoWindowOrAGoneOneGivesABadWindowError) {
    EXPECT_EQ(eglCreateWindowSurface(dpy, config, nullptr, nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);
    HWND gone =
        CreateWindowEx(0, u"WinEglTest", u"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The handle is not null but its window no longer exists, which must give the same error as no
    // window.
    DestroyWindow(gone);
    EXPECT_EQ(eglCreateWindowSurface(dpy, config, gone, nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);
    // Reading the error clears it, so the second read finds success.
    EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}
