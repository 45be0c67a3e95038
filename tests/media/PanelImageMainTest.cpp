// The picture viewer on the manual clock: the fit of each size and format, the zoom steps, pinch,
// double tap, drag and swipe, rotation, the slide show, the overlay's hiding, the buttons and gestures,
// and the frame it draws.
#include "PictureFixture.h"

namespace {

using V = CPanelImageMain;
using Commands = std::vector<std::pair<int, LPARAM>>;
const Commands kNext = {{4, 3}};
const Commands kPrev = {{4, 4}};

// The viewer alone: its picture commands are recorded, not answered.
class ViewerTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        s_pWrapper = nullptr;
    }
    // A picture shown; the messages of showing it dropped.
    void Show(int width, int height, const char* format = "png") {
        const std::u16string path =
            Picture("MEDIA CARD/" + std::to_string(width) + "x" + std::to_string(height) + "." + format,
                    width, height);
        ASSERT_TRUE(viewer->ShowImage(path.c_str()));
        s_messages.clear();
    }
    // Hides the overlay with a tap in the middle, and waits out the double-tap time.
    void HideOverlay() {
        if (viewer->IsOverlayShown())
            Tap(400, 240);
        Run(400);
        ASSERT_FALSE(viewer->IsOverlayShown());
    }
};

} // namespace

// Shrunk to fit, never enlarged; above 2048 a side refused; above 1024 loaded at most 1024.
TEST_F(ViewerTest, EachSizeAndFormatIsFittedOrRefused) {
    if (!screen->IsReady())
        GTEST_SKIP() << "no GL screen";
    const struct {
        int width, height;
        const char16_t* info;
        float scale;
    } cases[] = {
        {640, 480, u"640 x 480", 1.0f},          {1600, 1200, u"1024 x 768", 0.625f},
        {2048, 2048, u"1024 x 1024", 0.46875f},  {16, 16, u"16 x 16", 1.0f},
        {2049, 16, u"Invalid Media file", 0.0f},
    };
    for (const char* format : {"jpg", "png", "bmp", "gif"})
        for (const auto& c : cases) {
            const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "." + format;
            const std::u16string path = Picture("MEDIA CARD/" + name, c.width, c.height);
            const BOOL shown = viewer->ShowImage(path.c_str());
            EXPECT_EQ(shown, c.scale > 0.0f) << name;
            EXPECT_EQ(viewer->IsPictureReady(), shown) << name;
            EXPECT_EQ(std::u16string(viewer->GetInfo()), c.info) << name;
            EXPECT_EQ(velmora::Utf16ToUtf8(viewer->GetTitle()), name);
            EXPECT_FLOAT_EQ(viewer->GetPictureScale(), c.scale) << name;
            if (shown) {
                EXPECT_FLOAT_EQ(viewer->GetZoom(), c.scale) << name;
            }
            EXPECT_EQ(viewer->IsReady(), shown) << name;
        }
}

TEST_F(ViewerTest, ANullPathOrABrokenFileShowsInvalidMediaFile) {
    Show(640, 480);
    EXPECT_FALSE(viewer->ShowImage(nullptr));
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"Invalid Media file");
    EXPECT_EQ(std::u16string(viewer->GetInfo()), u"");
    EXPECT_TRUE(viewer->IsOverlayShown());
    const std::u16string text = File("MEDIA CARD/notes.jpg", "not a picture");
    EXPECT_FALSE(viewer->ShowImage(text.c_str()));
    EXPECT_FALSE(viewer->IsPictureReady()) << "the previous picture is gone";
    EXPECT_EQ(viewer->GetPicture(), nullptr);
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"notes.jpg");
    EXPECT_EQ(std::u16string(viewer->GetInfo()), u"Invalid Media file");
    viewer->ZoomOut();
    EXPECT_TRUE(Logged("ERR:[CPanelImageMain::ZoomOut] Not ready"));
    Tap(400, 240);
    EXPECT_TRUE(viewer->IsOverlayShown()) << "a picture that is not ready takes no touch";
}

// ZoomIn makes smaller down to the fit, ZoomOut larger up to 3.0, in steps of 0.05.
TEST_F(ViewerTest, ZoomStepsStopAtTheFitAndAtThree) {
    const struct {
        int width, height;
        std::vector<int> steps; // +1 ZoomOut, -1 ZoomIn
        float zoom, scale;
        BOOL zoomed;
    } cases[] = {
        {1600, 1200, {+1}, 0.675f, 0.675f, TRUE},
        {1600, 1200, {+1, -1}, 1.0f, 0.625f, FALSE}, // below 1.05 the fit returns
        {640, 480, {+1, +1, +1}, 1.15f, 1.15f, TRUE},
        {640, 480, {+1, +1, -1}, 1.05f, 1.05f, TRUE},
        {640, 480, {-1}, 1.0f, 1.0f, FALSE},
        {640, 480, std::vector<int>(45, +1), 3.0f, 3.0f, TRUE},
    };
    for (const auto& c : cases) {
        Show(c.width, c.height);
        for (int step : c.steps)
            step > 0 ? viewer->ZoomOut() : viewer->ZoomIn();
        EXPECT_NEAR(viewer->GetZoom(), c.zoom, 1e-5) << c.width << " " << c.steps.size();
        EXPECT_NEAR(viewer->GetPictureScale(), c.scale, 1e-5) << c.width << " " << c.steps.size();
        EXPECT_EQ(viewer->IsZoomed(), c.zoomed) << c.width << " " << c.steps.size();
    }
}

// The first two-finger record sets the distance; each later one zooms by 0.05 a whole 10 px of change,
// changes below 21 px do nothing.
TEST_F(ViewerTest, PinchZoomsByTheFingersDistance) {
    const struct {
        std::vector<int> distances; // of the two-finger records after the first at 100 px
        float zoom;
        int slider;
    } cases[] = {
        {{160}, 1.3f, 3},      {{120}, 1.0f, 0},      {{121}, 1.1f, 1},  {{110, 130}, 1.15f, 1},
        {{160, 100}, 1.0f, 0}, {{220, 180}, 1.4f, 4}, {{500}, 3.0f, 20}, {{40}, 1.0f, 0},
    };
    for (const auto& c : cases) {
        Show(640, 480);
        HideOverlay();
        Touch('/', 300, 240);
        TwoFingers(300, 240, 400, 240);
        for (int d : c.distances)
            TwoFingers(300, 240, 300 + d, 240);
        Touch(' ', 300, 240);
        EXPECT_NEAR(viewer->GetZoom(), c.zoom, 1e-5) << c.distances.front();
        EXPECT_EQ(viewer->IsZoomed(), c.zoom != 1.0f) << c.distances.front();
        EXPECT_EQ(viewer->GetZoomSlider().GetValue(), c.slider) << c.distances.front();
        Run(400);
    }
}

// Two downs within 300 ms and 50 px in the middle band reset zoom and position; the third does not
// count again, nor do downs too late, too far or on a bar.
TEST_F(ViewerTest, DoubleTapResetsOnceInTheMiddleBand) {
    const struct {
        DWORD gap;
        LONG x2, y2;
        BOOL reset;
    } cases[] = {
        {100, 400, 240, TRUE},  {100, 430, 260, TRUE},  {299, 400, 240, TRUE}, {300, 400, 240, FALSE},
        {100, 460, 240, FALSE}, {100, 400, 390, FALSE}, {100, 400, 80, FALSE},
    };
    for (const auto& c : cases) {
        Show(640, 480);
        viewer->ZoomOut();
        Touch('/', 400, c.y2);
        Touch(' ', 400, c.y2);
        Run(c.gap);
        Touch('/', c.x2, c.y2);
        Touch(' ', c.x2, c.y2);
        EXPECT_EQ(viewer->IsZoomed(), !c.reset) << c.gap << " " << c.x2 << " " << c.y2;
        if (c.reset) {
            EXPECT_FLOAT_EQ(viewer->GetZoom(), 1.0f);
        }
        Run(1000);
    }
    Show(640, 480);
    Tap(400, 240);
    Run(50);
    Tap(400, 240); // the double tap
    viewer->ZoomOut();
    Run(50);
    Tap(400, 240); // a third quick tap
    EXPECT_TRUE(viewer->IsZoomed()) << "the third tap is no second double tap";
}

// Released past 250 px the picture leaves the screen and the next (to the right) or previous picture
// is asked for 200 ms later; up to 250 px it snaps back.
TEST_F(ViewerTest, SwipesChangeThePictureOrSnapBack) {
    const struct {
        LONG dx;
        float leftAt;
        Commands sent;
    } cases[] = {
        {300, 1500.0f, kNext}, {-300, -1500.0f, kPrev}, {200, 0.0f, {}}, {250, 0.0f, {}}, {-250, 0.0f, {}},
    };
    for (const auto& c : cases) {
        Show(640, 480);
        HideOverlay();
        Drag(400, 240, 400 + c.dx, 240, 400);
        EXPECT_FLOAT_EQ(viewer->GetPictureX(), c.leftAt) << c.dx;
        Run(199);
        EXPECT_TRUE(TakePictureCommands().empty()) << c.dx;
        Run(1);
        EXPECT_EQ(TakePictureCommands(), c.sent) << c.dx;
        Run(400);
        EXPECT_TRUE(TakePictureCommands().empty()) << "one-shot " << c.dx;
    }
}

TEST_F(ViewerTest, ASmallDragMovesThePictureOnlyWithTheOverlayHidden) {
    Show(640, 480);
    ASSERT_TRUE(viewer->IsOverlayShown());
    Touch('/', 300, 240);
    Touch('.', 340, 240);
    EXPECT_FLOAT_EQ(viewer->GetPictureX(), 0.0f);
    Touch(' ', 340, 240);
    Run(400);
    HideOverlay();
    Touch('/', 300, 240);
    Touch('.', 340, 250);
    EXPECT_FLOAT_EQ(viewer->GetPictureX(), 40.0f);
    EXPECT_FLOAT_EQ(viewer->GetPictureY(), 0.0f) << "a fitted picture moves sideways only";
    Touch(' ', 340, 250);
    EXPECT_FLOAT_EQ(viewer->GetPictureX(), 0.0f) << "and snaps back";
    Run(400);
    viewer->ZoomOut();
    Touch('/', 300, 240);
    Touch('.', 340, 280);
    EXPECT_FLOAT_EQ(viewer->GetPictureX(), 40.0f);
    EXPECT_FLOAT_EQ(viewer->GetPictureY(), -40.0f) << "a zoomed picture follows the finger down";
}

TEST_F(ViewerTest, RotationRunsToThreeSixtyAndBackAndANewPictureStartsUpright) {
    Show(640, 480);
    std::vector<float> angles;
    for (int i = 0; i < 5; ++i) {
        viewer->HandleControlMSG(V::IDC_ROTATE, 1, 0, 0);
        angles.push_back(viewer->GetPictureRotation());
    }
    EXPECT_EQ(angles, (std::vector<float>{90, 180, 270, 360, 0}));
    viewer->HandleControlMSG(V::IDC_ROTATE, 1, 0, 0);
    Show(16, 16);
    EXPECT_EQ(viewer->GetPictureRotation(), 0.0f);
}

// Every 4 s the next picture is asked for; the play button again, a finger's move and the abort stop it;
// leaving the viewer kills its timer but keeps the flag.
TEST_F(ViewerTest, SlideShowAdvancesEveryFourSecondsUntilStopped) {
    Show(640, 480);
    viewer->HandleControlMSG(V::IDC_PLAY, 1, 0, 0);
    ASSERT_TRUE(viewer->IsImagePlaying());
    Run(3999);
    EXPECT_TRUE(TakePictureCommands().empty());
    Run(1);
    EXPECT_EQ(TakePictureCommands(), kNext);
    Run(4000);
    EXPECT_EQ(TakePictureCommands(), kNext);
    viewer->OnQuitPanel(0, 0, nullptr);
    Run(8000);
    EXPECT_TRUE(TakePictureCommands().empty());
    EXPECT_TRUE(viewer->IsImagePlaying()) << "the flag stays when the viewer is left";
    viewer->HandleControlMSG(V::IDC_PLAY, 1, 0, 0);
    EXPECT_FALSE(viewer->IsImagePlaying());
    viewer->HandleControlMSG(V::IDC_PLAY, 1, 0, 0);
    Touch('/', 300, 240);
    Touch('.', 310, 240);
    EXPECT_FALSE(viewer->IsImagePlaying()) << "a finger's move stops it";
    Touch(' ', 310, 240);
    Run(8000);
    EXPECT_TRUE(TakePictureCommands().empty());
}

TEST_F(ViewerTest, TheOverlayHidesFiveSecondsAfterItsLastUseAndATapBringsItBack) {
    if (!screen->IsReady())
        GTEST_SKIP() << "no GL screen";
    Show(640, 480);
    viewer->OnEnterPanel(0, 0, nullptr);
    Run(3000);
    viewer->HandleControlMSG(V::IDC_ZOOM_SWITCH, 1, 0, 0);
    EXPECT_TRUE(viewer->IsZoomSliderShown());
    Run(5000);
    viewer->Render();
    EXPECT_TRUE(viewer->IsOverlayShown()) << "used 5000 ms ago";
    Run(1);
    viewer->Render();
    EXPECT_FALSE(viewer->IsOverlayShown());
    EXPECT_FALSE(viewer->IsZoomSliderShown());
    Tap(400, 240);
    EXPECT_TRUE(viewer->IsOverlayShown());
    Run(400);
    Tap(400, 420);
    EXPECT_TRUE(viewer->IsOverlayShown()) << "a tap on the bottom bar keeps it";
    Run(400);
    Tap(400, 240);
    EXPECT_FALSE(viewer->IsOverlayShown());
}

TEST_F(ViewerTest, ButtonsAndGesturesAskForTheirPicturesAndPages) {
    Show(640, 480);
    const struct {
        int id;
        Commands sent;
        std::vector<DWORD> pages;
    } buttons[] = {
        {V::IDC_PREV, kPrev, {}},
        {V::IDC_NEXT, kNext, {}},
        {V::IDC_BACK, {}, {0x110001 | (1u << 24)}},
    };
    for (const auto& b : buttons) {
        viewer->HandleControlMSG(b.id, 1, 0, 0);
        EXPECT_TRUE(TakePictureCommands().empty()) << b.id;
        Run(10);
        EXPECT_EQ(TakePictureCommands(), b.sent) << b.id;
        EXPECT_EQ(TakePages(), b.pages) << b.id;
        EXPECT_EQ(TakeBeeps(), 1u) << b.id;
        Run(200);
    }
    viewer->OnGestureMsg(52, 0);
    viewer->OnGestureMsg(60, 0);
    EXPECT_EQ(TakePages(),
              (std::vector<DWORD>{MAKE_PANEL_ID(UI_CLASS_HOME, -1) | (3u << 24), 0x110001 | (2u << 24)}));
    viewer->OnGestureMsg(73, 0);
    EXPECT_NEAR(viewer->GetZoom(), 1.05f, 1e-5);
    viewer->OnGestureMsg(72, 0);
    EXPECT_FALSE(viewer->IsZoomed());
    viewer->HandleControlMSG(V::IDC_ZOOM_SLIDER, 5, 7, 0);
    EXPECT_NEAR(viewer->GetPictureScale(), 1.7f, 1e-5);
    viewer->HandleControlMSG(V::IDC_ZOOM_SLIDER, 5, 0, 0);
    EXPECT_FALSE(viewer->IsZoomed());
}

TEST_F(ViewerTest, AbortStopsTheSlideShowAndLeavesOnlyTheShownViewer) {
    Show(640, 480);
    for (DWORD current : {0x110000u, 0x110001u}) {
        config.GetData().idCurPanel = current;
        viewer->HandleControlMSG(V::IDC_PLAY, 1, 0, 0);
        viewer->ImagePlayAbort();
        EXPECT_FALSE(viewer->IsImagePlaying());
        EXPECT_EQ(TakePages(),
                  current == 0x110000u ? std::vector<DWORD>{0x110001u | (1u << 24)} : std::vector<DWORD>{});
    }
    EXPECT_TRUE(Logged("MSG:[CPanelImageMain::ImagePlayAbort]: m_bImagePlaying[1]"));
}

// The 640 x 480 picture at scale 1, centred with its quadrants upright; the 1600 x 1200 one, loaded at
// 1024 x 768, fills the screen's height at 0.625 as does a tall one.
TEST_F(ViewerTest, TheFrameShowsThePictureUprightAndFitted) {
    if (!screen->IsReady())
        GTEST_SKIP() << "no GL screen";
    const struct {
        int width, height;
        int left, right; // the picture's columns on the 800 x 480 screen
    } cases[] = {{640, 480, 80, 720}, {1600, 1200, 80, 720}, {480, 960, 280, 520}};
    for (const auto& c : cases) {
        Show(c.width, c.height);
        viewer->OnEnterPanel(0, 0, nullptr);
        Run(6000); // the overlay hides
        for (int i = 0; i < 3; ++i) {
            screen->BeginFrame();
            viewer->Render();
        }
        ASSERT_FALSE(viewer->IsOverlayShown());
        const auto near = [](std::array<int, 3> got, const uint8_t* want) {
            for (int k = 0; k < 3; ++k)
                if (std::abs(got[k] - want[k]) > 40)
                    return false;
            return true;
        };
        const int l = c.left, r = c.right, w = r - l;
        EXPECT_TRUE(near(screen->Pixel(l + w / 4, 120), QuadrantColours::kTopLeft)) << c.width;
        EXPECT_TRUE(near(screen->Pixel(l + 3 * w / 4, 120), QuadrantColours::kTopRight)) << c.width;
        EXPECT_TRUE(near(screen->Pixel(l + w / 4, 360), QuadrantColours::kBottomLeft)) << c.width;
        EXPECT_TRUE(near(screen->Pixel(l + 3 * w / 4, 360), QuadrantColours::kBottomRight)) << c.width;
        EXPECT_TRUE(near(screen->Pixel(l + 4, 4), QuadrantColours::kMark)) << "the mark top left " << c.width;
        if (l > 0) {
            EXPECT_EQ(screen->Pixel(l - 4, 240), (std::array<int, 3>{0, 0, 0})) << "no enlargement";
        }
    }
}
