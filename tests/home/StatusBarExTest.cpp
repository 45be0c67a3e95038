#include <gtest/gtest.h>

#include "home/StatusBarEx.h"
#include "velmora/PlatformConfig.h"

// The clock and equaliser areas on the 800 × 480 grid, scaled to the screen.
TEST(StatusBarEx, TouchAreasFollowTheScreenScale) {
    struct Case {
        int screenW, screenH;
        TouchPoint pt;
        BOOL bClock, bEQ;
    } cases[] = {
        {800, 480, {700, 0}, TRUE, FALSE},    {800, 480, {799, 39}, TRUE, FALSE},
        {800, 480, {750, 40}, FALSE, FALSE},  {800, 480, {699, 20}, FALSE, FALSE},
        {800, 480, {620, 10}, FALSE, TRUE},   {800, 480, {690, 10}, FALSE, FALSE},
        {1024, 600, {900, 45}, TRUE, FALSE},  {1024, 600, {800, 20}, FALSE, TRUE},
        {1024, 600, {700, 20}, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        velmora::Config().screenWidth = c.screenW;
        velmora::Config().screenHeight = c.screenH;
        CStatusBarEx bar; // the areas are computed at a bar's first touch
        bar.OnTouchDown(&c.pt);
        EXPECT_EQ(bar.IsClockTouched(), c.bClock) << c.screenW << ": " << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(bar.IsEQTouched(), c.bEQ) << c.screenW << ": " << c.pt.x << "," << c.pt.y;
    }
}

TEST(StatusBarEx, NotReadyWhileTheIndicatorStateIsOne) {
    CStatusBarEx bar;
    EXPECT_TRUE(bar.IsReady());
    bar.SetIndicatorState(1);
    EXPECT_FALSE(bar.IsReady());
    bar.SetIndicatorState(2);
    EXPECT_TRUE(bar.IsReady());
}
