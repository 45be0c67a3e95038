// The EGL bridge on the off-screen display, driven as the shell's render driver drives it.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "EglBridge.h"
#include "fixtures/SavedConfig.h"
#include "OverlayTestSupport.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"
#include "velmora/PlatformConfig.h"

using velmora::EglBridge;

namespace {

const EGLint kShellAttribs[] = {
    EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,      8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE,  0,  EGL_STENCIL_SIZE, 0, EGL_SAMPLES,    0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};

// Brings up the display, a configuration and a context, but no surface. A test that draws calls
// MakeScreen first, since GL calls need a current context; the empty-window test leaves surface
// unset, and TearDown allows for that.
class EglBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before GetDisplay, so that it is in force when the bridge picks its display.
        velmora::Config().headless = true;
        dpy = EglBridge::GetDisplay();
        ASSERT_NE(dpy, EGL_NO_DISPLAY);
        ASSERT_TRUE(EglBridge::Initialize(dpy, &major, &minor));
        ASSERT_TRUE(EglBridge::BindApi(EGL_OPENGL_ES_API));
        EGLint count = 0;
        // Asked twice: with no array the call reports how many configurations match, and the
        // second call fills an array of that size.
        ASSERT_TRUE(EglBridge::ChooseConfig(dpy, kShellAttribs, nullptr, 0, &count));
        ASSERT_GT(count, 0);
        std::vector<EglBridge::Handle> configs(count);
        ASSERT_TRUE(EglBridge::ChooseConfig(dpy, kShellAttribs, configs.data(), count, &count));
        config = configs[0];
        ctx = EglBridge::CreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
        ASSERT_NE(ctx, EGL_NO_CONTEXT);
    }

    void TearDown() override {
        // EGL puts off destroying a context or surface that is still current, so both are let go
        // before they are destroyed.
        EXPECT_TRUE(EglBridge::MakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
        EXPECT_TRUE(EglBridge::DestroyContext(dpy, ctx));
        if (surface != EGL_NO_SURFACE) {
            EXPECT_TRUE(EglBridge::DestroySurface(dpy, surface));
        }
        EXPECT_TRUE(EglBridge::Terminate(dpy));
        EXPECT_TRUE(EglBridge::ReleaseThread());
    }

    // Creates the window surface at 0,0 and makes it current for drawing and reading. Call it once
    // per test: surface holds one handle, and TearDown destroys just that one.
    void MakeScreen(int width, int height) {
        surface = EglBridge::CreateWindowSurface(dpy, config, nullptr, 0, 0, width, height);
        ASSERT_NE(surface, EGL_NO_SURFACE);
        ASSERT_TRUE(EglBridge::MakeCurrent(dpy, surface, surface, ctx));
    }

    EglBridge::Handle dpy = EGL_NO_DISPLAY;
    EglBridge::Handle config = nullptr;
    EglBridge::Handle ctx = EGL_NO_CONTEXT;
    EglBridge::Handle surface = EGL_NO_SURFACE;
    EGLint major = 0, minor = 0;
    velmora::test::SavedConfig savedConfig;
};

// Coordinates are GL's, with row 0 at the bottom, unlike those of a captured frame.
void Pixel(int x, int y, GLubyte out[4]) {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

} // namespace

TEST_F(EglBridgeTest, GivesOpenGlEs11WithTheShellsConfiguration) {
    MakeScreen(800, 480);
    // Major and minor are folded into one number, so 1.4 becomes 14 and 1.5 becomes 15.
    EXPECT_GE(major * 10 + minor, 14);
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES-CM 1.1", 0), 0u) << version;
    EXPECT_NE(EglBridge::QueryString(dpy, EGL_VERSION), nullptr);
    EXPECT_EQ(EglBridge::GetError(), EGL_SUCCESS);
}

TEST_F(EglBridgeTest, ClearsAndDrawsATriangle) {
    MakeScreen(64, 64);
    glViewport(0, 0, 64, 64);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLfloat triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 1.0f};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, triangle);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    GLubyte inside[4], corner[4];
    // With identity matrices the triangle spans the bottom edge and has its tip at the top centre.
    // Pixel 32,20 lies near the middle of its lower half; 1,62 is in the top left corner, outside
    // the slanted side.
    Pixel(32, 20, inside);
    Pixel(1, 62, corner);
    EXPECT_EQ((std::vector<int>{inside[0], inside[1], inside[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), (std::vector<int>{0, 0, 255}));
}

TEST_F(EglBridgeTest, CapturedFrameHasItsTopRowFirst) {
    MakeScreen(40, 30);
    // Capturing has to be on when SwapBuffers is called, as that is when the frame is read back.
    velmora::RequestFrameCapture(true);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom: paint the top ten rows red.
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box. GL rows 20 to 29 of 30 become rows 0 to 9 of the captured
    // frame, so row 0 must be red and row 29 green.
    glScissor(0, 20, 40, 10);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    velmora::RequestFrameCapture(false);

    velmora::CapturedFrame frame;
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 30);
    auto at = [&](int x, int y) { return &frame.rgba[(static_cast<size_t>(y) * 40 + x) * 4]; };
    EXPECT_EQ(at(5, 0)[0], 255);
    EXPECT_EQ(at(5, 0)[1], 0);
    EXPECT_EQ(at(5, 29)[0], 0);
    EXPECT_EQ(at(5, 29)[1], 255);
    EXPECT_EQ(at(5, 29)[3], 255);
}

TEST_F(EglBridgeTest, FrameWhoseDrawingLeftAnErrorIsStillReadBack) {
    MakeScreen(16, 16);
    velmora::RequestFrameCapture(true);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A GL error stays pending until glGetError fetches it, so a read-back that checked for errors
    // afterwards without clearing old ones would take this one for its own.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, 0.0f); // GL_INVALID_ENUM, left pending
    ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    velmora::RequestFrameCapture(false);
    velmora::CapturedFrame frame;
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
    EXPECT_EQ(frame.rgba[2], 255);
}

TEST_F(EglBridgeTest, FrameShownWithoutReadBackIsNotKept) {
    MakeScreen(16, 16);
    uint64_t before = velmora::PresentedFrameCount();
    velmora::RequestFrameCapture(true);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    velmora::RequestFrameCapture(false);
    // This second frame is shown with capturing off. Afterwards no frame is available, so a caller
    // cannot mistake the older captured one for what is on the screen, yet both swaps are counted.
    ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    velmora::CapturedFrame frame;
    EXPECT_FALSE(velmora::GetLastPresentedFrame(&frame));
    EXPECT_EQ(velmora::PresentedFrameCount(), before + 2);
}

TEST_F(EglBridgeTest, EmptyWindowGetsNoSurfaceAndABadWindowError) {
    EXPECT_EQ(EglBridge::CreateWindowSurface(dpy, config, nullptr, 0, 0, 0, 480), EGL_NO_SURFACE);
    EXPECT_EQ(EglBridge::GetError(), EGL_BAD_NATIVE_WINDOW);
    // Reading the error clears it, so the second read reports success.
    EXPECT_EQ(EglBridge::GetError(), EGL_SUCCESS);
    // The next call starts afresh, as EGL's own error does.
    EXPECT_EQ(EglBridge::CreateWindowSurface(dpy, config, nullptr, 0, 0, -5, 480), EGL_NO_SURFACE);
    // GetError is not called after the failed creation, so the success read below comes from
    // BindApi replacing the old error.
    EXPECT_TRUE(EglBridge::BindApi(EGL_OPENGL_ES_API));
    EXPECT_EQ(EglBridge::GetError(), EGL_SUCCESS);
}

// The composed screen: the GL frame at its window's place, the column the 799-pixel window leaves
// black, and an overlay blended over both.
TEST_F(EglBridgeTest, ScreenShowsTheFrameTheUncoveredColumnAndOverlaysOverBoth) {
    MakeScreen(799, 480);
    velmora::RequestFrameCapture(true);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    velmora::RequestFrameCapture(false);

    TestOverlay overlay(20, 10);
    ASSERT_EQ(overlay.Fill(0x80808080), DD_OK); // half-covering white, premultiplied
    // The overlay covers columns 790 to 809 and so hangs over the right edge of the 800-pixel
    // screen. Its visible part lies over both the frame, up to column 798, and the bare column
    // 799.
    ASSERT_EQ(overlay.Show(RECT{790, 100, 810, 110}), DD_OK);

    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    ASSERT_EQ(screen.width, 800);
    ASSERT_EQ(screen.height, 480);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * 800 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(400, 300), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(799, 300), (std::vector<int>{0, 0, 0, 255})) << "the column the window leaves";
    // Source plus what lies beneath times 127 / 255: over red, the red channel is 128 + 127 = 255
    // and the others are 128 + 0. Over the black column below, all three colours stay 128, and
    // alpha is again 128 + 127 = 255.
    EXPECT_EQ(pixel(795, 105), (std::vector<int>{255, 128, 128, 255}));
    EXPECT_EQ(pixel(799, 105), (std::vector<int>{128, 128, 128, 255}));
}
