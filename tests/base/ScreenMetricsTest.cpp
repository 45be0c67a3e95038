// Screen metrics: the screen size and its scale against the 800 x 480 design grid.
#include <gtest/gtest.h>

#include "base/ScreenMetrics.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

// Read by a static initialiser, before main: the metrics must already be right here.
const int g_nWidthSeenBeforeMain = ScreenWidth;
const float g_fScaleSeenBeforeMain = ScreenScaleY;

} // namespace

TEST(ScreenMetrics, ScaleAgainstTheDesignGrid) {
    struct Case {
        int width, height;
        float scaleX, scaleY;
    };
    const Case cases[] = {{800, 480, 1.0f, 1.0f}, {1024, 600, 1.28f, 1.25f}, {1280, 720, 1.6f, 1.5f}};
    for (const Case& c : cases) {
        ScreenMetrics m = ScreenMetrics::For(c.width, c.height);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_FLOAT_EQ(m.scaleX, c.scaleX) << c.width;
        EXPECT_FLOAT_EQ(m.scaleY, c.scaleY) << c.height;
    }
}

TEST(ScreenMetrics, StaticInitialisersSeeTheSystemMetrics) {
    EXPECT_EQ(g_nWidthSeenBeforeMain, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_FLOAT_EQ(g_fScaleSeenBeforeMain, GetSystemMetrics(SM_CYSCREEN) / 480.0f);
    EXPECT_EQ(static_cast<int>(ScreenWidth), g_nWidthSeenBeforeMain);
    EXPECT_EQ(static_cast<int>(ScreenHeight), GetSystemMetrics(SM_CYSCREEN));
}

TEST(ScreenMetrics, TakenOnceForTheLifeOfTheProcess) {
    int nWidth = ScreenWidth;
    float fScale = ScreenScaleX;
    velmora::Config().screenWidth = nWidth + 224;
    EXPECT_EQ(static_cast<int>(ScreenWidth), nWidth);
    EXPECT_EQ(static_cast<float>(ScreenScaleX), fScale);
}
