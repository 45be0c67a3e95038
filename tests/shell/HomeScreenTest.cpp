// The home screen in the controller, drawn headless with the default skin and wallpaper: the tiles
// and the clock on the screen, a tap on each tile asking for its page with the zoom, the wallpaper's
// fallbacks, and OperateWidget from another thread.
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "home/PanelHome.h"
#include "home/Widget.h"
#include "home/WidgetTile.h"
#include "RenderControllerFixture.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"

namespace {

class HomeScreen : public RenderControllerFixture {
protected:
    void BeforeStart() override { InstallDefaultLook(wallpaper); }
    void SetUp() override {
        RenderControllerFixture::SetUp();
        gui->PostInitialize(); // touches reach the panels from here on
        home = dynamic_cast<CPanelHome*>(gui->FindPanel(0x1ffff));
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(gui->OnPanelChange(0x1ffff, 0, 0, nullptr, 0));
        Frames(5);
        TakeRequests();
    }
    std::vector<SwitchPageRequest> TakeRequests() {
        std::vector<SwitchPageRequest> out;
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE)) {
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(msg.lParam));
            out.push_back(*r);
        }
        return out;
    }
    static TouchPoint CentreOf(CObjectGL* object) {
        RECT rc;
        object->GetScreenRect(rc);
        return TouchPoint{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Pixels brighter than a dark ground in a screen area.
    static int Lit(RECT rc, int level = 60) {
        velmora::CapturedFrame f;
        velmora::ComposeScreen(&f);
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < f.height; ++y)
            for (int x = rc.left; x < rc.right && x < f.width; ++x) {
                const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
                n += p[0] > level || p[1] > level || p[2] > level;
            }
        return n;
    }

    const char* wallpaper = VELMORA_WALLPAPER;
    CPanelHome* home = nullptr;
};

class HomeScreenWithoutWallpaper : public HomeScreen {
protected:
    void BeforeStart() override {
        wallpaper = nullptr;
        HomeScreen::BeforeStart();
        // A wallpaper setting naming a file that is no picture.
        std::filesystem::path bad = m_root / "ResidentFlash" / "broken.jpg";
        std::ofstream(bad) << "not a picture";
        StoreString(u"strTexBackgroundName", u"\\ResidentFlash\\broken.jpg");
    }
};

} // namespace

TEST_F(HomeScreen, ShowsTheWallpaperTheTilesAndTheClock) {
    EXPECT_TRUE(home->GetWallpaper().IsVisible());
    EXPECT_GT(Lit({668, 334, 796, 468}, 20), 5000) << "the wallpaper in the empty grid cell";
    EXPECT_GT(Lit({400, 52, 530, 190}, 100), 300) << "the phone tile's frame and icon";
    EXPECT_GT(Lit({700, 0, 800, 40}, 150), 30) << "the status bar's clock";
    // A setting naming no file took the default picture, in memory.
    EXPECT_EQ(std::u16string(gui->GetAppConfig()->GetData().strTexBackgroundName.GetBuffer()),
              u"\\ResidentFlash\\VelmoraUI\\background\\IMAGES\\VELMORA.jpg");
    gui->GetAppConfig()->GetData().fBackLuminance = 1.0f;
    EXPECT_FLOAT_EQ(home->WallpaperBrightness(), 1.0f) << "1.2 is held at 1";
}

// A tap on each placed tile, through the controller's touch path, asks for the tile's page with the zoom
// from that tile (a fresh root: Bluetooth off, nothing plugged in).
TEST_F(HomeScreen, ATapOnEachTileRequestsItsPage) {
    const struct {
        int id;
        int idClass, idPanel, para; // idClass 0: no request
    } tiles[] = {{60, 2, 0, -1},  {61, 3, 0, 0}, {62, 10, -1, 5}, {63, 7, 0, 0}, {68, 10, -1, 0},
                 {74, 10, -1, 5}, {71, 0, 0, 0}, {70, 0, 0, 0},   {73, 0, 0, 0}, {80, 0, 0, 0}};
    for (const auto& t : tiles) {
        CObjectGL* widget = home->GetWidget(t.id);
        ASSERT_NE(widget, nullptr);
        TouchPoint pt = CentreOf(widget);
        gui->OnTouchDown(pt);
        velmora::Clock::Advance(80);
        gui->OnTouchUp(pt);
        Frames(3);
        std::vector<SwitchPageRequest> got = TakeRequests();
        if (!t.idClass) {
            EXPECT_TRUE(got.empty()) << t.id << " reports nothing before its source is there";
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << t.id;
        EXPECT_EQ(got[0].idClass, t.idClass) << t.id;
        EXPECT_EQ(got[0].idPanel, t.idPanel) << t.id;
        EXPECT_EQ(got[0].para, t.para) << t.id;
        EXPECT_EQ(got[0].animationType, 7) << t.id;
        EXPECT_EQ(got[0].ptr, widget) << t.id << ": zoom from the tile";
        EXPECT_EQ(got[0].flag, 1) << t.id;
    }
    // The controller takes the navigation tile's request with its zoom.
    TakeLog();
    ASSERT_TRUE(gui->OnPanelChange(0x70000, 0, 7, home->GetWidget(63), 1));
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x70000],[0x0,7,")) << Log();
}

TEST_F(HomeScreen, OperateWidgetFromAnotherThreadRunsOnTheGuiThread) {
    g_pGUI = gui; // the UI window hands its messages to the controller
    int plugged = 1;
    std::thread other([&] { gui->OperateHomeWidget(73, 0, WIDGET_OP_PLUGIN, &plugged); });
    // The call waits for this thread to take the sent message.
    auto* usb = static_cast<CWidgetTile*>(home->GetWidget(73));
    for (int i = 0; i < 6000 && !usb->IsPlugged(); ++i) {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // handles the sent message
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    other.join();
    g_pGUI = nullptr;
    EXPECT_TRUE(usb->IsPlugged());
}

TEST_F(HomeScreenWithoutWallpaper, AWallpaperThatCannotBeLoadedIsNotDrawn) {
    EXPECT_FALSE(home->GetWallpaper().IsVisible());
    EXPECT_LT(Lit({0, 42, 800, 48}, 20), 50) << "black where the wallpaper would be, above the tiles";
    EXPECT_GT(Lit({400, 52, 530, 190}, 100), 300) << "the tiles still drawn";
}
