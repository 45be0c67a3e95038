// BitBlt from the screen's DC: the last frame the GL surface presented, in the bitmap's format.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "EglBridge.h"
#include "GdiTestSupport.h"
#include "velmora/FrameCapture.h"
#include "velmora/PlatformConfig.h"
#include "wingdi.h"
#include "winuser.h"

using gditest::Info;
using gditest::Rgb565;
using velmora::EglBridge;

namespace {

// Pairs of attribute and value, ended by EGL_NONE: 8 bits for each channel, with no depth, stencil
// or multisampling.
const EGLint kShellAttribs[] = {
    EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,      8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE,  0,  EGL_STENCIL_SIZE, 0, EGL_SAMPLES,    0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};

constexpr int kWidth = 800;
constexpr int kHeight = 480;

// The screen as the render driver leaves it: an 800 x 480 surface, one frame presented at a time.
class GdiScreenTest : public ::testing::Test {
protected:
    // Each step needs the one before it: the display is initialised before a config is chosen, and
    // the context and surface exist before they are made current. A failed ASSERT here skips the
    // test body, but TearDown still runs, which is why the handles start as the EGL_NO_ values.
    void SetUp() override {
        velmora::Config().headless = true;
        dpy = EglBridge::GetDisplay();
        ASSERT_TRUE(EglBridge::Initialize(dpy, nullptr, nullptr));
        ASSERT_TRUE(EglBridge::BindApi(EGL_OPENGL_ES_API));
        EglBridge::Handle config = nullptr;
        EGLint count = 0;
        ASSERT_TRUE(EglBridge::ChooseConfig(dpy, kShellAttribs, &config, 1, &count));
        ASSERT_EQ(count, 1);
        ctx = EglBridge::CreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
        surface = EglBridge::CreateWindowSurface(dpy, config, nullptr, 0, 0, kWidth, kHeight);
        ASSERT_NE(surface, EGL_NO_SURFACE);
        ASSERT_TRUE(EglBridge::MakeCurrent(dpy, surface, surface, ctx));
    }
    void TearDown() override {
        // Unbinds first, because EGL puts off destroying a context or surface that is still
        // current.
        EglBridge::MakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        EglBridge::DestroyContext(dpy, ctx);
        EglBridge::DestroySurface(dpy, surface);
        EglBridge::Terminate(dpy);
        EglBridge::ReleaseThread();
    }

    // Red, with a blue block of 200 x 100 at the top-left corner (GL counts rows from the bottom).
    void PresentFrame() {
        // glClear obeys the scissor box, so the test must be off for red to reach the whole
        // surface.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The box starts at GL row 380 and ends at row 479, which are rows 0 to 99 counted from
        // the top.
        glScissor(0, kHeight - 100, 200, 100);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // Until the swap the frame is only drawn, not presented. A failed ASSERT leaves just this
        // helper, not the test that called it.
        ASSERT_TRUE(EglBridge::SwapBuffers(dpy, surface));
    }

    EglBridge::Handle dpy = EGL_NO_DISPLAY;
    EglBridge::Handle ctx = EGL_NO_CONTEXT;
    EglBridge::Handle surface = EGL_NO_SURFACE;
};

// A memory DC with a section of the given layout, used as the target of screen copies. The section
// is not checked for null here, so the layout passed in must be one that can be created.
struct Shot {
    explicit Shot(const gditest::BitmapInfo& info) {
        dc = CreateCompatibleDC(GetDC(nullptr));
        bitmap = CreateDIBSection(dc, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Shot() {
        // Puts the default bitmap back first, since a selected one cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    void* bits = nullptr;
};

} // namespace

TEST_F(GdiScreenTest, TheScreenshotGetsThePresentedFrameInRgb565) {
    // As the screen capture does it: a bottom-up 5-6-5 section of the screen's size.
    PresentFrame();
    Shot shot(Rgb565(kWidth, kHeight));
    // The first read of the screen starts keeping frames; the next presented one is there to read.
    BitBlt(shot.dc, 0, 0, kWidth, kHeight, GetDC(nullptr), 0, 0, SRCCOPY);
    PresentFrame();
    ASSERT_TRUE(BitBlt(shot.dc, 0, 0, kWidth, kHeight, GetDC(nullptr), 0, 0, SRCCOPY));
    auto* pixels = static_cast<const uint16_t*>(shot.bits);
    // Turns a position counted from the top into an index into bottom-up memory: (0, 0) is at 479
    // * 800 = 383200. Counting in whole pixels works because a row of 1600 bytes needs no padding.
    auto at = [&](int x, int y) { return pixels[(kHeight - 1 - y) * kWidth + x]; };
    EXPECT_EQ(at(0, 0), 0x001F);
    // The block ends at x = 199 and y = 99, so this pixel and the next two pin down its corner
    // exactly.
    EXPECT_EQ(at(199, 99), 0x001F);
    EXPECT_EQ(at(200, 99), 0xF800);
    EXPECT_EQ(at(199, 100), 0xF800);
    EXPECT_EQ(at(799, 479), 0xF800);
}

TEST_F(GdiScreenTest, BeforeAnyKeptFrameThereIsNothingToCopy) {
    // Frames are counted for the whole process, so when another test has already presented one,
    // the empty state can no longer be reached and the test is skipped.
    if (velmora::PresentedFrameCount() > 0)
        GTEST_SKIP() << "frames were presented earlier in this process";
    Shot shot(Rgb565(16, 16));
    EXPECT_FALSE(BitBlt(shot.dc, 0, 0, 16, 16, GetDC(nullptr), 0, 0, SRCCOPY));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(GdiScreenTest, PartsOfTheScreenIntoOtherFormats) {
    // Asking for capture before the frame is presented makes that frame readable at once, without
    // the throwaway first read used above.
    velmora::RequestFrameCapture(true);
    PresentFrame();
    Shot shot(Info(20, -20, 24, BI_RGB));
    // The 20 x 20 square across the block's bottom-right corner, and past the screen's edge.
    ASSERT_TRUE(BitBlt(shot.dc, 0, 0, 20, 20, GetDC(nullptr), 190, 90, SRCCOPY));
    // Target (9, 9) is screen (199, 99), the last blue pixel of the block; one step right or down
    // is red.
    EXPECT_EQ(GetPixel(shot.dc, 9, 9), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(shot.dc, 10, 9), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(shot.dc, 9, 10), RGB(255, 0, 0));
    // Starts at screen x = 790, so only target columns 0 to 9 have a source. Column 10 would be x
    // = 800 and comes out black.
    ASSERT_TRUE(BitBlt(shot.dc, 0, 0, 20, 20, GetDC(nullptr), kWidth - 10, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(shot.dc, 9, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(shot.dc, 10, 0), 0u);
    // The request outlives the fixture, so it is withdrawn here for the tests that follow.
    velmora::RequestFrameCapture(false);
}

TEST_F(GdiScreenTest, AWindowsDcReadsTheScreenUnderTheWindow) {
    velmora::RequestFrameCapture(true);
    PresentFrame();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"GdiScreenTest";
    ASSERT_NE(RegisterClass(&wc), 0);
    // With the window's corner at (150, 50), pixel (49, 49) of its DC is screen (199, 99), again
    // the last blue pixel of the block.
    HWND window =
        CreateWindow(u"GdiScreenTest", u"", WS_POPUP, 150, 50, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC windowDc = GetDC(window);
    Shot shot(Rgb565(100, 100));
    ASSERT_TRUE(BitBlt(shot.dc, 0, 0, 100, 100, windowDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(shot.dc, 49, 49), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(shot.dc, 50, 49), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(shot.dc, 49, 50), RGB(255, 0, 0));
    // The DC is given back while its window still exists.
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    velmora::RequestFrameCapture(false);
}
