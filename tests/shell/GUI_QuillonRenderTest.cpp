// The controller's frames and its frame time-out, on a headless EGL surface and the manual clock.
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <fstream>

#include "fixtures/BmpTestFile.h"
#include "home/StatusBarEx.h"
#include "RenderControllerFixture.h"
#include "velmora/FrameCapture.h"

namespace {

using Timing = CGUI_Quillon::FrameTiming;

// ChooseFrameTimeout works from the given values alone, so no controller is needed. Reverse gives
// 500 and the logo 10, whatever the frame cost. Otherwise the panel's interval, 20 while animating
// or 1000 when the unit is not on is the start, and a busy status bar lowers it to at most 40. A
// cost above that result replaces it with cost plus 5: 150 against 100 gives 155, while 150
// against 500 leaves 500.
TEST(FrameTimeout, ChosenFromTheStateOfTheFrame) {
    struct Case {
        const char* what;
        Timing t;
        DWORD expected;
    } cases[] = {
        {"idle panel, default interval", {}, 500},
        {"idle panel with its own interval", {.dwPanelInterval = 100}, 100},
        {"animating", {.bAnimating = 1}, 20},
        {"not on, idle", {.idPowerState = 3}, 1000},
        {"off, idle", {.idPowerState = 0}, 1000},
        {"not on, animating", {.idPowerState = 3, .bAnimating = 1}, 20},
        {"not on but the idle screen shows",
         {.idPowerState = 3, .bIdleScreen = 1, .dwPanelInterval = 300},
         300},
        {"logo", {.bLogoShowing = 1, .dwCost = 150}, 10},
        {"reverse", {.bReverse = 1, .dwCost = 900}, 500},
        {"reverse wins over the logo", {.bLogoShowing = 1, .bReverse = 1}, 500},
        {"status bar busy caps an idle frame", {.bStatusBarBusy = 1}, 40},
        {"status bar busy caps the not-on frame", {.idPowerState = 3, .bStatusBarBusy = 1}, 40},
        {"status bar busy leaves a short interval", {.bStatusBarBusy = 1, .dwPanelInterval = 30}, 30},
        {"status bar busy while animating", {.bAnimating = 1, .bStatusBarBusy = 1}, 20},
        {"slow frame within the idle interval", {.dwCost = 150}, 500},
        {"slow frame past the 100 ms interval", {.dwPanelInterval = 100, .dwCost = 150}, 155},
        {"slow animating frame", {.bAnimating = 1, .dwCost = 30}, 35},
        {"slow frame over the status bar cap", {.bStatusBarBusy = 1, .dwCost = 50}, 55},
        {"cost just under the frame time", {.bAnimating = 1, .dwCost = 15}, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGUI_Quillon::ChooseFrameTimeout(c.t), c.expected) << c.what;
}

// The helpers read the frame last presented, so a test sees what reached the surface and not what
// a panel meant to draw.
class ControllerFrames : public RenderControllerFixture {
protected:
    static velmora::CapturedFrame Presented() {
        velmora::CapturedFrame frame;
        EXPECT_TRUE(velmora::GetLastPresentedFrame(&frame));
        return frame;
    }
    static std::array<int, 4> Pixel(const velmora::CapturedFrame& f, int x, int y) {
        // Four bytes per pixel, rows without padding: in a frame 800 wide, pixel (2, 1) starts at
        // byte (800 + 2) * 4 = 3208. The coordinates are not checked, so callers must stay inside
        // the frame.
        const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the rectangle that are near white (the status bar's clock caption).
    static int WhitePixels(const velmora::CapturedFrame& f, RECT rc) {
        int n = 0;
        // Right and bottom are exclusive and are cut to the frame's size, so a smaller frame is
        // not read past its end.
        for (int y = rc.top; y < rc.bottom && y < f.height; ++y)
            for (int x = rc.left; x < rc.right && x < f.width; ++x) {
                auto p = Pixel(f, x, y);
                // The limit of 200 on each channel also counts the slightly darker pixels at the
                // edges of the letters.
                n += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return n;
    }
};

// The clock caption is at the right end of the bar. The left half has no white text, so white
// there would mean something was drawn in the wrong place.
const RECT kClockArea = {700, 0, 800, 40};
const RECT kLeftOfBar = {0, 0, 400, 40};

TEST_F(ControllerFrames, PanelFrameWithTheStatusBarOverIt) {
    panel.SetShowStatusBar(TRUE);
    gui->RenderFrame();
    velmora::CapturedFrame frame = Presented();
    ASSERT_GT(frame.width, 0);
    EXPECT_EQ(Pixel(frame, 400, 300), (std::array<int, 4>{0, 0, 255, 255})) << "the panel's fill";
    EXPECT_GT(WhitePixels(frame, kClockArea), 20) << "the status bar's clock caption";
    EXPECT_EQ(WhitePixels(frame, kLeftOfBar), 0);
    EXPECT_EQ(gui->GetFrameTimeout(), 500u);

    // The same controller draws again, so this also shows that the caption of the frame before is
    // not left behind.
    panel.SetShowStatusBar(FALSE);
    gui->RenderFrame();
    EXPECT_EQ(WhitePixels(Presented(), kClockArea), 0) << "a panel that hides the bar draws without it";
}

// One unit on the panel plane is one window pixel, with the origin at the centre.
TEST_F(ControllerFrames, SceneMapsUnitsToPixels) {
    // Around the centre (400, 240), a width of 100 covers x 350 to 449 and a height of 50 covers y
    // 215 to 264.
    int size[2] = {100, 50};
    panel.SetSize(size, FALSE);
    gui->RenderFrame();
    velmora::CapturedFrame frame = Presented();
    const std::array<int, 4> blue = {0, 0, 255, 255}, clear = {0, 0, 0, 0};
    struct Probe {
        // The probes come in pairs on either side of each edge, so a shift or a size error of a
        // single pixel fails.
        int x, y;
        std::array<int, 4> rgba;
    } probes[] = {{349, 240, clear}, {350, 240, blue}, {449, 240, blue}, {450, 240, clear},
                  {400, 214, clear}, {400, 215, blue}, {400, 264, blue}, {400, 265, clear}};
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(frame, p.x, p.y), p.rgba) << p.x << "," << p.y;
}

TEST_F(ControllerFrames, ReverseGearFramesAreEmpty) {
    CGUI_Quillon::RenderTestState state;
    state.bOnReverseMode = 1;
    gui->SetStateForTest(state);
    panel.SetShowStatusBar(TRUE);
    int rendered = panel.nRendered;
    gui->RenderFrame();
    velmora::CapturedFrame frame = Presented();
    // Alpha bytes are counted too, so an opaque black frame would fail; the frame has to be fully
    // clear.
    size_t lit = 0;
    for (uint8_t b : frame.rgba)
        lit += b != 0;
    EXPECT_EQ(lit, 0u);
    EXPECT_EQ(panel.nRendered, rendered) << "the panel is not drawn";
    EXPECT_EQ(gui->GetFrameTimeout(), 500u);

    // The first drawn frame after reverse is logged once (the reverse bench times it).
    const std::string first = "MSG:[CGUI_Quillon::RenderFrame]: first GUI frame after reverse";
    EXPECT_FALSE(Logged(first));
    state.bOnReverseMode = 0;
    gui->SetStateForTest(state);
    // Two frames are drawn so that a line logged for every frame would show up twice.
    gui->RenderFrame();
    gui->RenderFrame();
    std::string log = TakeLog();
    size_t at = log.find(first);
    EXPECT_NE(at, std::string::npos) << log;
    // The search goes on one character after the first hit, so it finds only a second line.
    EXPECT_EQ(log.find(first, at + 1), std::string::npos) << log;
    EXPECT_EQ(panel.nRendered, rendered + 2);
    // A reverse too short for an empty frame counts too: the next frame is the first after it.
    gui->OnReverseModeChange(TRUE);
    gui->OnReverseModeChange(FALSE);
    gui->RenderFrame();
    EXPECT_TRUE(Logged(first)) << Log();
}

// Each row is one frame of the controller with the current panel as given.
TEST_F(ControllerFrames, TimeoutFollowsTheFrame) {
    // Here the inputs of the time-out come from real objects: the panel's readiness, interval and
    // cost, and the status bar's indicator. A panel that is not ready counts as animating, which
    // gives 20. A status bar that is not ready caps the time-out at 40, but only while the panel
    // shows it.
    struct Case {
        const char* what;
        DWORD idPowerState;
        DWORD dwInterval;
        DWORD dwCost;
        BOOL bReady;
        BOOL bShowStatusBar;
        int statusBarIndicator; // 1: the bar is not ready
        DWORD expected;
        BOOL bAnimating;
    } cases[] = {
        {"idle", 1, 500, 0, TRUE, FALSE, 0, 500, FALSE},
        {"own interval", 1, 100, 0, TRUE, FALSE, 0, 100, FALSE},
        {"frame cost 150 ms", 1, 100, 150, TRUE, FALSE, 0, 155, FALSE},
        {"panel not ready", 1, 500, 0, FALSE, FALSE, 0, 20, TRUE},
        {"status bar not ready", 1, 500, 0, TRUE, TRUE, 1, 40, FALSE},
        {"status bar not ready but not shown", 1, 500, 0, TRUE, FALSE, 1, 500, FALSE},
        {"status bar ready", 1, 500, 0, TRUE, TRUE, 0, 500, FALSE},
        {"unit idle", 3, 500, 0, TRUE, FALSE, 0, 1000, FALSE},
    };
    for (const Case& c : cases) {
        // Each row sets every input again, so nothing carries over from the row before.
        CGUI_Quillon::RenderTestState state;
        state.idPowerState = c.idPowerState;
        gui->SetStateForTest(state);
        panel.SetFrameInterval(c.dwInterval);
        panel.dwCostMs = c.dwCost;
        panel.bReady = c.bReady;
        panel.SetShowStatusBar(c.bShowStatusBar);
        gui->GetStatusBar()->SetIndicatorState(c.statusBarIndicator);
        gui->RenderFrame();
        EXPECT_EQ(gui->GetFrameTimeout(), c.expected) << c.what;
        // The cost can be compared exactly because the manual clock moves only by what the panel
        // spends.
        EXPECT_EQ(gui->GetLastFrameCost(), c.dwCost) << c.what;
        EXPECT_EQ(gui->IsRenderBusy(), c.bAnimating) << c.what;
    }
}

TEST_F(ControllerFrames, SlowAnimatingFramesAreLoggedOnceASecond) {
    // A panel that is not ready makes the frames animate, with a frame time of 20 ms. The cost of
    // 30 ms is over that, which makes them slow.
    panel.bReady = FALSE;
    panel.dwCostMs = 30;
    for (int i = 0; i < 40; ++i)
        gui->RenderFrame(); // 1.2 s of frames
    std::string log = Log();
    size_t first = log.find("## ft:");
    ASSERT_NE(first, std::string::npos) << log;
    // The search starts at the line's own prefix, so the values have to follow it.
    EXPECT_NE(log.find("cost:30,bAnimat:1,dwFrameTime:20\r\n", first), std::string::npos) << log;
    EXPECT_EQ(log.find("## ft:", first + 1), std::string::npos) << "one line a second";
}

// The missing picture is noticed only when a frame is drawn. Until then the logo counts as showing
// and asks for fast frames; that first frame ends it without drawing the panel, and the panel
// returns with the next one.
TEST_F(ControllerFrames, LogoWithoutPictureEndsAtItsFirstFrame) {
    gui->ActivateRenderLogo(0);
    EXPECT_TRUE(gui->IsLogoShowing());
    EXPECT_EQ(gui->GetFrameTimeout(), 10u) << "the logo asks for 10 ms frames at once";
    EXPECT_TRUE(Logged("CGUI_Quillon::ActivateRenderLogo: #@# m_idLogoShowStyle:0\r\n")) << Log();
    int rendered = panel.nRendered;
    gui->RenderFrame();
    EXPECT_FALSE(gui->IsLogoShowing());
    EXPECT_EQ(panel.nRendered, rendered) << "the logo's frame does not draw the panel";
    EXPECT_EQ(gui->GetFrameTimeout(), 500u);
    gui->RenderFrame();
    EXPECT_EQ(panel.nRendered, rendered + 1);
}

// The test above passes the same 0 and has style 0 logged. With bManualPowerOn cleared, the
// controller turns it into style 1, so the argument alone does not decide the style.
TEST_F(ControllerFrames, LogoStyleFollowsManualPowerOn) {
    CGUI_Quillon::RenderTestState state;
    state.bManualPowerOn = 0;
    gui->SetStateForTest(state);
    gui->ActivateRenderLogo(0);
    EXPECT_TRUE(Logged("m_idLogoShowStyle:1\r\n")) << Log();
}

// A red logo picture under the data root, named in the settings before start-up.
class ControllerLogo : public ControllerFrames {
protected:
    void BeforeStart() override {
        // One solid colour, so the centre pixel is red at whatever size the picture is drawn.
        std::vector<std::vector<uint8_t>> rows(4, bmptest::Row24({0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}));
        std::vector<uint8_t> bmp = bmptest::BuildBmp(bmptest::BmpSpec(4, 4, 24), rows);
        std::ofstream(m_root / "logo.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        StoreString(u"strLogoName", u"\\logo.bmp");
    }
};

// The two seconds include their last millisecond: at 2000 the logo still shows, at 2001 it is
// over. Its end is decided in a frame that has the picture in it, so the panel's blue appears one
// frame later.
TEST_F(ControllerLogo, LogoShowsForTwoSecondsInTenMillisecondFrames) {
    gui->ActivateRenderLogo(0);
    const std::array<int, 4> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    struct Step {
        DWORD dwAfterMs; // since the logo started
        std::array<int, 4> centre;
        BOOL bShowing;
        DWORD dwTimeout;
    } steps[] = {
        {0, red, TRUE, 10},
        {2000, red, TRUE, 10},
        {2001, red, FALSE, 500}, // the frame that ends it still shows it
        {2010, blue, FALSE, 500},
    };
    DWORD at = 0;
    for (const Step& s : steps) {
        // The steps hold times since the start, but the clock takes a difference: it moves by 0,
        // 2000, 1 and 9 ms.
        velmora::Clock::Advance(s.dwAfterMs - at);
        at = s.dwAfterMs;
        gui->RenderFrame();
        EXPECT_EQ(Pixel(Presented(), 400, 240), s.centre) << s.dwAfterMs;
        EXPECT_EQ(gui->IsLogoShowing(), s.bShowing) << s.dwAfterMs;
        EXPECT_EQ(gui->GetFrameTimeout(), s.dwTimeout) << s.dwAfterMs;
    }
}

// The second logo picture, named in the settings; each reset reads the file anew.
class ControllerResetLogo : public ControllerFrames {
protected:
    void SetUp() override {
        ControllerFrames::SetUp();
        // Set once the base class has made the controller, and cleared before the base class takes
        // it down, so window messages do not reach it after that.
        g_pGUI = gui; // the UI window's messages reach this controller
    }
    void TearDown() override {
        g_pGUI = nullptr;
        ControllerFrames::TearDown();
    }
    void BeforeStart() override {
        // The file and its setting have to be in place before the controller starts, so this runs
        // from BeforeStart and not from SetUp.
        WriteLogo(0xFF0000);
        StoreString(u"strLogoName2", u"\\reset.bmp");
    }
    // Runs work on this (the GUI) thread while another moves the manual clock on, for its sleeps.
    static void WhileTheClockRuns(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread clock([&] {
            while (!done) {
                velmora::Clock::Advance(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        work();
        done = true;
        // The thread uses local variables by reference, so it has to end before this function
        // returns.
        clock.join();
    }
    void WriteLogo(uint32_t rgb) {
        std::vector<uint8_t> row;
        // BMP stores blue, green, red, so the low byte of rgb goes first: 0xFF0000 becomes 00 00
        // FF. A row of 16 pixels is 48 bytes, already a multiple of four, and needs no padding.
        for (int i = 0; i < 16 * 3; ++i)
            row.push_back(static_cast<uint8_t>(rgb >> (i % 3 * 8)));
        std::vector<std::vector<uint8_t>> rows(16, row);
        std::vector<uint8_t> bmp = bmptest::BuildBmp(bmptest::BmpSpec(16, 16, 24), rows);
        // The stream is a temporary that closes at the end of this statement, so the whole picture
        // is on disk before a reset reads it.
        std::ofstream(m_root / "reset.bmp", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    }
    static std::array<int, 3> Rgb(const velmora::CapturedFrame& f, int x, int y) {
        auto p = Pixel(f, x, y);
        return {p[0], p[1], p[2]};
    }
};

// Each of the three resets puts the picture on the screen at once, centred on black, and the frames
// that follow draw nothing over it.
TEST_F(ControllerResetLogo, EachResetShowsThePictureAtOnce) {
    gui->RenderFrame();
    // The panel's blue is confirmed first, so the colours found later must come from the reset
    // picture.
    ASSERT_EQ(Rgb(Presented(), 400, 240), (std::array<int, 3>{0, 0, 255})) << "the panel before";
    const struct {
        DWORD state;
        // Each state gets a picture of its own colour, so one kept from an earlier reset would be
        // noticed.
        uint32_t rgb;
    } cases[] = {{2, 0xFF0000}, {4, 0x00FF00}, {5, 0xFFFFFF}};
    for (const auto& c : cases) {
        WriteLogo(c.rgb);
        // The reset sleeps on the manual clock, so calling it directly would never return.
        WhileTheClockRuns([&] { gui->OnSystemPowerState(c.state); });
        velmora::CapturedFrame frame = Presented();
        std::array<int, 3> want = {int(c.rgb >> 16), int(c.rgb >> 8 & 0xFF), int(c.rgb & 0xFF)};
        EXPECT_EQ(Rgb(frame, 400, 240), want) << c.state;
        // The 16 by 16 picture centred on (400, 240) covers x 392 to 407 and y 232 to 247. This
        // point is just inside its top left corner, and x 390 is two pixels outside its left edge;
        // together they show that it is not stretched.
        EXPECT_EQ(Rgb(frame, 393, 233), want) << c.state;
        EXPECT_EQ(Rgb(frame, 390, 240), (std::array<int, 3>{0, 0, 0})) << c.state;
        EXPECT_EQ(Rgb(frame, 100, 100), (std::array<int, 3>{0, 0, 0})) << c.state;
        gui->RenderFrame();
        EXPECT_EQ(Rgb(Presented(), 400, 240), want) << "no frame over it after " << c.state;
    }
}

// Called from another thread, the picture is drawn on the GUI thread before the call returns.
TEST_F(ControllerResetLogo, AnotherThreadsCallIsDrawnOnTheGuiThread) {
    gui->EnableSwap(FALSE); // the frames painted meanwhile present nothing; the picture is swapped itself
    std::atomic<bool> done{false};
    std::thread other([&] {
        gui->ShowResetLogo();
        done = true;
    });
    // ShowResetLogo on the other thread waits for this one to draw, so messages have to be handled
    // until it returns; joining straight away would leave both threads waiting. The time limit
    // ends the loop if the call never comes back.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (MSG msg; !done && std::chrono::steady_clock::now() < end;) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    other.join();
    EXPECT_EQ(Rgb(Presented(), 400, 240), (std::array<int, 3>{255, 0, 0}));
}

} // namespace
