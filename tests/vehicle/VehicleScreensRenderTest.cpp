// The vehicle screens drawn headless and read back: radar sectors in their level's colour, the Drive
// page's warning seats, band and right-hand pictures, the Home caption, the boot, and the AC page's fan
// marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gui/FlatPictures.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "shell/WinMain.h"
#include "vehicle/PanelVehicleAC.h"
#include "vehicle/PanelVehicleBody.h"
#include "vehicle/PanelVehicleDrive.h"
#include "vehicle/PanelVehicleInfoWrapper.h"
#include "vehicle/PanelVehicleRadar.h"
#include "velmora/Resources.h"

namespace {

class VehicleScreensRender : public ::testing::Test {
protected:
    // Plain one-colour pictures take the place of the real ones, so a pixel's colour tells which
    // picture was drawn there. The pictures a test doesn't look for are a dark grey that none of
    // the colour tests below accepts.
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        const int white[] = {342, 362, 343, 359, 360, 361, 367, 327, 331, 335, 334, 333};
        for (int id : white)
            AddFlatPicture(textures, id, 40, 40, 40, 40, 40);
        AddFlatPicture(textures, 341, 60, 24, 255, 255, 255);
        AddFlatPicture(textures, 332, 100, 30, 0, 0, 200);   // battery seat: blue
        AddFlatPicture(textures, 338, 100, 30, 200, 0, 0);   // its warning: red
        AddFlatPicture(textures, 336, 100, 30, 200, 200, 0); // fuel warning: yellow
        AddFlatPicture(textures, 372, 120, 32, 0, 200, 0);   // the boot: green
        AddFlatPicture(textures, CPanelVehicleAC::kImageMarkOn, 10, 10, 0, 220, 220);
        AddFlatPicture(textures, CPanelVehicleAC::kImageMarkOff, 10, 10, 60, 60, 60);
    }
    // Only the textures are passed, with no text object, so no lettering can cover the pixels a
    // test reads.
    template <typename Panel> void Init(Panel& p) {
        p.Initialize(1, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    // Every frame is cleared and drawn anew, and it is the last one that is read back. Several
    // frames are needed where a panel moves its parts a little at each drawing.
    void Draw(CPanelGL& p, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            screen.BeginFrame();
            p.Render();
        }
    }
    // Where the matching pixels of the area lie, right and bottom exclusive.
    RECT Extent(const std::function<bool(std::array<int, 3>)>& match, RECT area = {0, 0, 800, 480}) {
        const std::vector<GLubyte> rgba = screen.Pixels();
        // The rectangle starts inside out, so the first match sets all four sides. When nothing
        // matches it stays that way, and its negative width and height fail the size checks.
        RECT r = {screen.Width(), screen.Height(), 0, 0};
        for (int row = 0; row < screen.Height(); ++row)
            for (int x = 0; x < screen.Width(); ++x) {
                const GLubyte* p = &rgba[(static_cast<size_t>(row) * screen.Width() + x) * 4];
                if (!match({p[0], p[1], p[2]}))
                    continue;
                // The pixels are read back with the bottom row first, while the rectangles count
                // from the top: row 0 becomes y 479 on a screen 480 high.
                const int y = screen.Height() - 1 - row;
                if (x < area.left || x >= area.right || y < area.top || y >= area.bottom)
                    continue;
                // The right and bottom are one past the last match, so right minus left is the
                // width in pixels.
                r.left = std::min<LONG>(r.left, x), r.right = std::max<LONG>(r.right, x + 1);
                r.top = std::min<LONG>(r.top, y), r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
        return r;
    }
    int Count(const std::function<bool(std::array<int, 3>)>& match) {
        int n = 0;
        // Every second pixel both ways is enough to tell whether an area is there, and it reads a
        // quarter of the screen. The result is a number of samples, not of pixels.
        for (int y = 0; y < screen.Height(); y += 2)
            for (int x = 0; x < screen.Width(); x += 2)
                n += match(screen.Pixel(x, y));
        return n;
    }

    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
};

bool Reddish(std::array<int, 3> p) {
    // The other channels are compared with a third of the main one, so darker and half-transparent
    // reds still pass. The floor of 60 keeps out nearly black pixels.
    return p[0] > 60 && p[1] < p[0] / 3 && p[2] < p[0] / 3;
}
bool Greenish(std::array<int, 3> p) {
    return p[1] > 60 && p[0] < p[1] / 3 && p[2] < p[1] / 3;
}
bool Whitish(std::array<int, 3> p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

} // namespace

TEST_F(VehicleScreensRender, RadarSectorsShowInTheirLevelsColour) {
    CPanelVehicleRadar radar;
    Init(radar);
    // Before any level is set no sector may show. This also proves that the background itself has
    // nothing the colour counts would pick up.
    Draw(radar);
    EXPECT_EQ(Count(Reddish), 0);
    EXPECT_EQ(Count(Greenish), 0);
    radar.SetLevel(4, 2);
    Draw(radar);
    EXPECT_GT(Count(Reddish), 0) << "level 2 is red";
    EXPECT_EQ(Count(Greenish), 0);
    radar.SetLevel(4, 12);
    Draw(radar);
    EXPECT_EQ(Count(Reddish), 0);
    EXPECT_GT(Count(Greenish), 0) << "12 draws like 10: green";
    EXPECT_FLOAT_EQ(radar.Radar().SectorRadius(4), 360.0f);
    radar.SetLevel(4, 0);
    // A sector number that doesn't exist must be ignored without disturbing the others, so the
    // picture has to be empty of green once sector 4 is hidden.
    radar.SetLevel(9, 3); // no such sector
    Draw(radar);
    EXPECT_EQ(Count(Greenish), 0) << "level 0 hides it";
}

TEST_F(VehicleScreensRender, DriveWarningsSwapTheSeatBehindTheirText) {
    CPanelVehicleDrive drive;
    Init(drive);
    Draw(drive);
    // The battery seat lies 220 left of the centre, 50 above the bottom edge.
    const int x = 400 - 220, y = 480 - 50;
    EXPECT_EQ(screen.Pixel(x, y + 10), (std::array<int, 3>{0, 0, 200}));
    // Setting a warning changes nothing on the screen by itself; the panel has to be drawn again
    // before the pixel is read.
    drive.SetBatteryWarning(TRUE);
    Draw(drive);
    EXPECT_EQ(screen.Pixel(x, y + 10), (std::array<int, 3>{200, 0, 0}));
    drive.SetFuelWarning(TRUE);
    Draw(drive);
    EXPECT_EQ(screen.Pixel(400, y + 10), (std::array<int, 3>{200, 200, 0}));
}

TEST_F(VehicleScreensRender, TheRightHandPicturesShowWholeInsideTheScreen) {
    // 250 and 220 right of a page that stands 120 right of the centre, a dial of 160 would run 50 and
    // the odometer's seat of 180 30 past the edge.
    CTexManagerGL skin{nullptr, nullptr};
    // These need a texture manager of their own, because the fixture's pictures are too small to
    // show the problem. Around x 400 + 120 + 250 = 770, a dial 40 wide would end at 790, while one
    // 160 wide would end at 850.
    AddFlatPicture(skin, 360, 160, 160, 200, 0, 200);
    AddFlatPicture(skin, 361, 120, 16, 40, 40, 40);
    AddFlatPicture(skin, 327, 180, 48, 0, 120, 120);
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    CPanelVehicleDrive drive;
    drive.Initialize(1, nullptr, &skin, &text, nullptr, nullptr, nullptr, nullptr, 0);
    drive.SetPos(CPanelVehicleSubpage::kOffsetX, 0, 0, FALSE);
    drive.SetOdometer(99999);
    Draw(drive);
    const struct {
        const char* name;
        std::array<int, 3> colour;
        int width, height;
    } pictures[] = {{"dial", {200, 0, 200}, 160, 160}, {"odometer seat", {0, 120, 120}, 180, 48}};
    auto extentOf = [&](std::array<int, 3> colour) {
        // The match is exact, so each picture must have a colour that nothing else on the page
        // uses.
        return Extent([&](std::array<int, 3> c) { return c == colour; });
    };
    for (const auto& p : pictures) {
        const RECT r = extentOf(p.colour);
        // A picture cut off by the edge has fewer columns on the screen than its own width, so
        // comparing the full size catches it.
        EXPECT_EQ(r.right - r.left, p.width) << p.name << " from x " << r.left << " to " << r.right;
        EXPECT_EQ(r.bottom - r.top, p.height) << p.name;
        // The right side is exclusive, so a value of 800 would mean the picture touches the last
        // column; at least one column has to stay free.
        EXPECT_LT(r.right, screen.Width()) << p.name;
    }
    // The distance's white text, a little wider than its seat, moves with it: it shows whole, centred on
    // the seat.
    const RECT seat = extentOf(pictures[1].colour);
    // The search runs past the seat, 30 to the left and up to the screen's edge on the right, so
    // that text sticking out is measured too. It keeps to the seat's height to leave out other
    // white text.
    const RECT ink = Extent(Whitish, {seat.left - 30, seat.top, screen.Width(), seat.bottom});
    EXPECT_NEAR((ink.left + ink.right) / 2, (seat.left + seat.right) / 2, 2)
        << "the distance from x " << ink.left << " to " << ink.right;
    EXPECT_LT(ink.right, screen.Width());
}

TEST_F(VehicleScreensRender, TheDrivePagesBottomBandRunsAcrossTheWholeScreen) {
    CPanelVehicleDrive drive;
    Init(drive);
    drive.SetPos(CPanelVehicleSubpage::kOffsetX, 0, 0, FALSE);
    // Cleared to white, so that any part the band leaves open stands out against its dark colour.
    // The page is shifted to the right, so a band that merely moved with it would leave x 2 white.
    screen.BeginFrame(1, 1, 1);
    drive.Render();
    const int y = screen.Height() - 10;
    for (int x : {2, 100, 140, screen.Width() - 2})
        EXPECT_LT(screen.Pixel(x, y)[0], 128) << "x " << x;
    // 110 above the bottom edge the white must still be there, which shows that the band doesn't
    // reach that high.
    EXPECT_EQ(screen.Pixel(2, screen.Height() - 110), (std::array<int, 3>{255, 255, 255})) << "100 high";
}

TEST_F(VehicleScreensRender, TheHomeCaptionSitsOnItsButton) {
    g_hInstance = velmora::Resources::ProgramInstance();
    velmora::Resources::AddString(g_hInstance, 118, std::u16string(u"Home") + u'\0');
    AddFlatPicture(textures, 625, 120, 64, 0, 0, 160);
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    CPanelVehicleInfoWrapper wrapper;
    wrapper.Initialize(0x9ffff, nullptr, &textures, &text, nullptr, nullptr, nullptr, nullptr, 0);
    Draw(wrapper);
    const RECT face = Extent([](std::array<int, 3> c) { return c == std::array<int, 3>{0, 0, 160}; });
    // The face must be found at its full width before the caption is compared with it; a partly
    // hidden or missing face would make the comparisons below meaningless.
    ASSERT_EQ(face.right - face.left, 120);
    // Above the tab list, which starts 100 below the screen's top.
    const RECT caption = Extent(Whitish, {0, 0, 240, 100});
    // This comes first because an empty search gives an inside-out rectangle, whose left of 800
    // and right of 0 would satisfy some of the later checks.
    EXPECT_GT(caption.right, caption.left) << "no caption drawn";
    EXPECT_GE(caption.left, face.left);
    EXPECT_LE(caption.right, face.right);
    EXPECT_GE(caption.top, face.top) << "the caption from y " << caption.top << " to " << caption.bottom;
    EXPECT_LE(caption.bottom, face.bottom) << "the face from y " << face.top << " to " << face.bottom;
}

TEST_F(VehicleScreensRender, TheBootShowsBelowTheCar) {
    CPanelVehicleBody body;
    Init(body);
    Draw(body);
    // The same point is read before and after, so the green can only come from ShowBoot and not
    // from something already drawn there.
    EXPECT_NE(screen.Pixel(400, 240 + 192), (std::array<int, 3>{0, 200, 0}));
    body.ShowBoot(TRUE);
    Draw(body);
    EXPECT_EQ(screen.Pixel(400, 240 + 192), (std::array<int, 3>{0, 200, 0}));
}

TEST_F(VehicleScreensRender, FanLevelLightsItsMarksOnBothSidesUpToSeven) {
    CPanelVehicleAC ac;
    Init(ac);
    auto lit = [](std::array<int, 3> p) { return p[0] == 0 && p[1] == 220 && p[2] == 220; };
    auto marks = [&](BYTE fan) {
        ac.SetFan(fan);
        Draw(ac, 30); // the marks move into place
        return Count(lit);
    };
    EXPECT_EQ(marks(0), 0);
    const int three = marks(3);
    EXPECT_GT(three, 0);
    const int seven = marks(7);
    // The count should grow with the number of marks, give or take about one mark. A 10 by 10 mark
    // gives 25 samples, so three marks on both sides make 150, and seven should come within 52 of
    // 350.
    EXPECT_NEAR(seven, three * 7 / 3, three / 3 + 2);
    // Level 15 must give exactly the same picture count as 7, not just a similar one.
    EXPECT_EQ(marks(15), seven) << "never more than seven";
}
