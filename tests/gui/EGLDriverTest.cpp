// EGL on the UI window (headless: Mesa's pbuffer), the buffer swap and the screen capture.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "velmora/FrameCapture.h"

using guitest::TestDriver;
using guitest::TestWindow;

namespace {

// Each test starts a render driver on a window, fills the surface with flat colours through GL and
// presents it, then checks what comes back as a bitmap file, a captured frame or a copy from the
// screen DC. The driver has to be started first, because the drawing helpers and the GL queries
// work on the context it makes current. SwapBuffers is the step that turns a drawing into a frame
// that can be captured, so the tests differ mainly in what they draw, present or ask for, and in
// which order.
class EglDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration outlives a single test and nothing here restores it, so these values
        // are set again before every test makes its window or driver.
        velmora::Config().headless = true;
        velmora::Config().screenWidth = 800;
        velmora::Config().screenHeight = 480;
        velmora::Clock::UseManual(1000);
    }

    // The fixture is built anew for each test, so the counts start from an empty text. It also
    // exists before the driver in the test body and therefore catches its start-up messages.
    guitest::DebugLog log;
};

// Draws the top half of the screen in one colour and the bottom half in another, and presents it.
void DrawHalves(TestDriver* pDriver, int width, int height, const float top[3], const float bottom[3]) {
    pDriver->BeginFrame();
    glClearColor(bottom[0], bottom[1], bottom[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // With a height of 480 this covers GL rows 240 to 479, which are screen rows 0 to 239. With an
    // odd height the spare row goes to the top half.
    glScissor(0, height / 2, width, height - height / 2); // GL rows count from the bottom
    glClearColor(top[0], top[1], top[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor box and the setting outlasts the frame, so leaving it on would
    // confine the next frame's first clear to the top half.
    glDisable(GL_SCISSOR_TEST);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(pDriver->SwapBuffers());
}

// The RGB565 pixel at (x, y) of a bitmap file whose rows run bottom first.
uint16_t ShotPixel(const std::vector<uint8_t>& file, int width, int height, int x, int y) {
    size_t row = static_cast<size_t>(height - 1 - y);
    // The pixels start at byte 70 with two bytes each. For (0, 0) in an 800x480 file the row is
    // 479 and the offset 70 + 479 * 800 * 2 = 766470. The sum has no row padding, so it holds only
    // for even widths, whose rows are already multiples of four bytes.
    return guitest::U16At(file, 70 + (row * width + x) * 2);
}

// Starts a frame of one colour without presenting it.
void DrawOver(TestDriver* pDriver, const float colour[3]) {
    pDriver->BeginFrame();
    glClearColor(colour[0], colour[1], colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The RGB of the captured frame's pixel at (x, y), top row first.
std::vector<int> FramePixel(const velmora::CapturedFrame& frame, int x, int y) {
    // For (10, 470) in a frame 800 wide the index is (470 * 800 + 10) * 4 = 1504040. The alpha
    // byte is left out of the result.
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2]};
}

const float kYellow[3] = {1.0f, 1.0f, 0.0f};
const float kBlue[3] = {0.0f, 0.0f, 1.0f};
// Full red is 0xF800 and full green 0x07E0, together 0xFFE0. Using only full or zero channels
// keeps the comparison free of rounding from 8 bits to 5 or 6.
constexpr uint16_t kYellow565 = 0xFFE0;
constexpr uint16_t kBlue565 = 0x001F;

} // namespace

TEST_F(EglDriver, StartSetsUpEglAndThenTheGlStateHooks) {
    TestWindow window;
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    EXPECT_NE(driver.Display(), EGL_NO_DISPLAY);
    EXPECT_NE(driver.Context(), EGL_NO_CONTEXT);
    EXPECT_NE(driver.Surface(), EGL_NO_SURFACE);
    // Comparing the whole vector checks the order and also that each hook ran exactly once.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"InitGLState", "PostInitGLState"}));
    EXPECT_EQ(log.Count("eglChooseConfig numConfigs:"), 1);
    // The context is current on this thread.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(log.Count("ERROR"), 0);
}

TEST_F(EglDriver, AFailingWindowSurfaceLeavesNoContextAndStartReportsIt) {
    TestWindow window;
    // The handle is copied first because Destroy sets the window's own copy to null. The driver
    // thus gets a stale handle, not a null one.
    HWND hGone = window.Get();
    window.Destroy();
    TestDriver driver;
    EXPECT_FALSE(driver.StartAll(hGone));
    EXPECT_EQ(log.Count("ERROR: failed in eglCreateSurface\n"), 1);
    EXPECT_EQ(driver.Context(), EGL_NO_CONTEXT);
    EXPECT_EQ(driver.Surface(), EGL_NO_SURFACE);
    // No GL state on a context that is not there.
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_FALSE(driver.SwapBuffers());
}

TEST_F(EglDriver, ScreenshotOfAn800x480ScreenIsTheDrawnFrameIn768072Bytes) {
    guitest::TempRoot root;
    root.MakeDir("USB Disk");
    TestWindow window(800, 480);
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    DrawHalves(&driver, 800, 480, kYellow, kBlue);

    ASSERT_TRUE(driver.CaptureScreenToFile(u"\\USB Disk\\shot0000.bmp"));
    std::vector<uint8_t> file = root.Read("USB Disk/shot0000.bmp");
    // This has to stop the test on failure, since the readers below index the vector without a
    // bounds check. The size is 70 header bytes, 800 * 480 * 2 = 768000 pixel bytes and 2 more at
    // the end.
    ASSERT_EQ(file.size(), 768072u);
    EXPECT_EQ(guitest::U32At(file, 2), 768072u);
    EXPECT_EQ(guitest::U32At(file, 10), 70u);
    EXPECT_EQ(guitest::U32At(file, 18), 800u);
    // A positive height in a bitmap header means that the rows run bottom first, which is what
    // ShotPixel relies on.
    EXPECT_EQ(guitest::U32At(file, 22), 480u);
    EXPECT_EQ(guitest::U16At(file, 28), 16u);
    // Mismatches are added up and checked once, so a broken picture gives one failure and not up
    // to 384000.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            wrong += ShotPixel(file, 800, 480, x, y) != (y < 240 ? kYellow565 : kBlue565);
    EXPECT_EQ(wrong, 0);
    // The pixels end at 70 + 768000 = 768070, so these are the two bytes behind them.
    EXPECT_EQ(file[768070], 0);
    EXPECT_EQ(file[768071], 0);
}

TEST_F(EglDriver, ScreenshotCoversTheScreenWhenTheWindowIsNarrower) {
    // The UI window is one pixel narrower than the screen; the column it leaves is black.
    guitest::TempRoot root;
    root.MakeDir("USB Disk");
    TestWindow window(799, 480);
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    DrawHalves(&driver, 799, 480, kYellow, kBlue);

    ASSERT_TRUE(driver.CaptureScreenToFile(u"\\USB Disk\\shot0001.bmp"));
    std::vector<uint8_t> file = root.Read("USB Disk/shot0001.bmp");
    ASSERT_EQ(file.size(), 768072u);
    // The file is as wide as the screen, so the lookup uses 800 although only 799 columns were
    // drawn. Column 798 is the last one of the window and 799 the one beside it.
    EXPECT_EQ(ShotPixel(file, 800, 480, 798, 0), kYellow565);
    EXPECT_EQ(ShotPixel(file, 800, 480, 798, 479), kBlue565);
    EXPECT_EQ(ShotPixel(file, 800, 480, 799, 0), 0);
    EXPECT_EQ(ShotPixel(file, 800, 480, 799, 479), 0);
}

TEST_F(EglDriver, ScreenshotShowsTheLatestFrame) {
    guitest::TempRoot root;
    root.MakeDir("USB Disk");
    TestWindow window;
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    DrawHalves(&driver, 800, 480, kYellow, kBlue);
    // Only the top half changes between the two frames, so the pixel at (0, 0) tells which of them
    // was saved.
    DrawHalves(&driver, 800, 480, kBlue, kBlue);
    ASSERT_TRUE(driver.CaptureScreenToFile(u"\\USB Disk\\shot0002.bmp"));
    std::vector<uint8_t> file = root.Read("USB Disk/shot0002.bmp");
    ASSERT_EQ(file.size(), 768072u);
    EXPECT_EQ(ShotPixel(file, 800, 480, 0, 0), kBlue565);
}

TEST_F(EglDriver, NoScreenshotBeforeAFrameWasPresented) {
    guitest::TempRoot root;
    root.MakeDir("USB Disk");
    TestWindow window;
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    // The driver has started and the target folder exists, so what is lacking is a presented
    // frame. The refusal must not leave a file behind either.
    EXPECT_FALSE(driver.CaptureScreenToFile(u"\\USB Disk\\shot0003.bmp"));
    EXPECT_FALSE(root.Exists("USB Disk/shot0003.bmp"));
}

// Presented frames are not read back unless a capture asks for one: the surface holds the frame until
// the next is drawn over it.
TEST_F(EglDriver, ACaptureReadsThePresentedFrameFromTheSurfaceWhenItAsks) {
    TestWindow window;
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    velmora::CapturedFrame frame;
    DrawHalves(&driver, 800, 480, kYellow, kBlue);
    DrawOver(&driver, kYellow);
    EXPECT_FALSE(velmora::GetLastPresentedFrame(&frame)) << "no one asked before it was drawn over";

    // This presents the all-yellow frame drawn above. Row 470 would be blue in the earlier frame,
    // so the pixel check tells them apart.
    ASSERT_TRUE(driver.SwapBuffers());
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
    ASSERT_EQ(frame.width, 800);
    EXPECT_EQ(FramePixel(frame, 10, 470), (std::vector<int>{255, 255, 0}));
    // Once read, it stays while the next frame is drawn.
    DrawOver(&driver, kBlue);
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
    EXPECT_EQ(FramePixel(frame, 10, 470), (std::vector<int>{255, 255, 0}));
}

TEST_F(EglDriver, ThePresentedFrameStaysCapturableWhileSwapIsOffAndAfterTheDriverIsGone) {
    TestWindow window;
    velmora::CapturedFrame frame;
    {
        TestDriver driver;
        ASSERT_TRUE(driver.StartAll(window.Get()));
        DrawHalves(&driver, 800, 480, kYellow, kBlue);
        // Here too the presented frame is drawn over before anyone asks for it, but with the swap
        // off it must still be available, and the blue drawing must not take its place.
        driver.EnableSwap(FALSE);
        DrawOver(&driver, kBlue); // drawn, never shown
        ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame));
        EXPECT_EQ(FramePixel(frame, 10, 10), (std::vector<int>{255, 255, 0}));
        driver.EnableSwap(TRUE);
        // The colours change places, so this frame cannot be mistaken for the first one once the
        // driver has been destroyed at the end of the block.
        DrawHalves(&driver, 800, 480, kBlue, kYellow);
    }
    ASSERT_TRUE(velmora::GetLastPresentedFrame(&frame)) << "as --final-frame reads it at exit";
    EXPECT_EQ(FramePixel(frame, 10, 10), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(FramePixel(frame, 10, 470), (std::vector<int>{255, 255, 0}));
}

TEST_F(EglDriver, AScreenBitBltOnTheScreensThreadLeavesLaterFramesUnread) {
    TestWindow window;
    TestDriver driver;
    ASSERT_TRUE(driver.StartAll(window.Get()));
    DrawHalves(&driver, 800, 480, kYellow, kBlue);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    // A negative height makes the rows run top first.
    info.bmiHeader.biHeight = -8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC hShot = CreateCompatibleDC(nullptr);
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hShot, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // The old bitmap is kept to be selected again before the cleanup, as a bitmap must not be
    // deleted while a DC holds it.
    HGDIOBJ hOld = SelectObject(hShot, hBitmap);
    HDC hScreen = GetDC(nullptr);
    EXPECT_TRUE(BitBlt(hShot, 0, 0, 8, 8, hScreen, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(hShot, 3, 3), RGB(255, 255, 0));
    ReleaseDC(nullptr, hScreen);
    SelectObject(hShot, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hShot);

    // A new frame is presented and drawn over with no request in between. If the copy above had
    // switched on reading for later frames, the final call would succeed.
    DrawHalves(&driver, 800, 480, kBlue, kBlue);
    DrawOver(&driver, kYellow);
    velmora::CapturedFrame frame;
    EXPECT_FALSE(velmora::GetLastPresentedFrame(&frame)) << "the copy turned on no read-back of every frame";
}
