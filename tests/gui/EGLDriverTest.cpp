// EGL on the UI window (headless: Mesa's pbuffer), the buffer swap and the screen capture.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

using guitest::TestDriver;
using guitest::TestWindow;

namespace {

class EglDriver : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Config().headless = true;
        velmora::Config().screenWidth = 800;
        velmora::Config().screenHeight = 480;
        velmora::Clock::UseManual(1000);
    }

    guitest::DebugLog log;
};

// Draws the top half of the screen in one colour and the bottom half in another, and presents it.
void DrawHalves(TestDriver* pDriver, int width, int height, const float top[3], const float bottom[3]) {
    glClearColor(bottom[0], bottom[1], bottom[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height / 2, width, height - height / 2); // GL rows count from the bottom
    glClearColor(top[0], top[1], top[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(pDriver->SwapBuffers());
}

// The RGB565 pixel at (x, y) of a bitmap file whose rows run bottom first.
uint16_t ShotPixel(const std::vector<uint8_t>& file, int width, int height, int x, int y) {
    size_t row = static_cast<size_t>(height - 1 - y);
    return guitest::U16At(file, 70 + (row * width + x) * 2);
}

const float kYellow[3] = {1.0f, 1.0f, 0.0f};
const float kBlue[3] = {0.0f, 0.0f, 1.0f};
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
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"InitGLState", "PostInitGLState"}));
    EXPECT_EQ(log.Count("eglChooseConfig numConfigs:"), 1);
    // The context is current on this thread.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(log.Count("ERROR"), 0);
}

TEST_F(EglDriver, AFailingWindowSurfaceLeavesNoContextAndStartReportsIt) {
    TestWindow window;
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
    ASSERT_EQ(file.size(), 768072u);
    EXPECT_EQ(guitest::U32At(file, 2), 768072u);
    EXPECT_EQ(guitest::U32At(file, 10), 70u);
    EXPECT_EQ(guitest::U32At(file, 18), 800u);
    EXPECT_EQ(guitest::U32At(file, 22), 480u);
    EXPECT_EQ(guitest::U16At(file, 28), 16u);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            wrong += ShotPixel(file, 800, 480, x, y) != (y < 240 ? kYellow565 : kBlue565);
    EXPECT_EQ(wrong, 0);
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
    EXPECT_FALSE(driver.CaptureScreenToFile(u"\\USB Disk\\shot0003.bmp"));
    EXPECT_FALSE(root.Exists("USB Disk/shot0003.bmp"));
}
