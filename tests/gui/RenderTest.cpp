// What the toolkit puts on the screen, read back from a real GL ES frame.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GlScreen.h"
#include "TestControls.h"

namespace {

using Rgb = std::array<int, 3>;

// Draws quads, panels, colour rectangles and nine-part textures into a 200 x 120 GL screen and
// checks the pixels read back. A test clears the picture with BeginFrame, renders, then asks the
// screen for the rectangle that differs from the clear colour or for single pixels. Controls are
// placed from the screen's centre with y upwards, while pixels count from the top left, so a
// control at 30, 20 has its centre at pixel 130, 40. Rendering also moves animations on, which is
// why the animation tests count frames.
const Rgb kBlack = {0, 0, 0};

// Compares the edges exactly, without a tolerance: a rectangle one pixel off fails the test.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class Render : public ::testing::Test {
protected:
    GlScreen screen{200, 120};
    // A failed assertion here keeps the test body from running, so no test draws on a screen that
    // did not come up.
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    // Leaves the quad red and at rest. A test that wants another colour calls SetFill afterwards.
    static void Place(CQuadControl& c, int w, int h, float x, float y) {
        c.SetFill(1, 0, 0);
        c.SetSizeWH(w, h, FALSE);
        c.SetPos(x, y, 0, FALSE);
        c.StepAnimation(); // the size takes effect
    }
};

TEST_F(Render, AQuadIsDrawnOnItsScreenRectangle) {
    struct Case {
        int w, h;
        float x, y;
    } cases[] = {{40, 20, 30, 20}, {40, 20, -100, -60}, {200, 120, 0, 0}, {10, 30, -37, 11}};
    // The second case centres the quad on the bottom left corner: -20..20 x 110..130, of which
    // 0..20 x 110..120 stays visible. The third fills the screen exactly.
    for (const Case& c : cases) {
        CQuadControl quad;
        Place(quad, c.w, c.h, c.x, c.y);
        screen.BeginFrame();
        quad.Render();
        RECT expected;
        quad.GetScreenRect(expected);
        RECT drawn = screen.Covered(kBlack);
        // Clipped to the screen.
        expected.left = std::max<LONG>(expected.left, 0);
        expected.top = std::max<LONG>(expected.top, 0);
        expected.right = std::min<LONG>(expected.right, 200);
        expected.bottom = std::min<LONG>(expected.bottom, 120);
        EXPECT_TRUE(SameRect(drawn, expected)) << Describe(drawn) << " expected " << Describe(expected);
        // The covered rectangle tells just the outline; the pixel in its middle shows that the
        // inside is filled, and in the right colour.
        EXPECT_EQ(screen.Pixel((expected.left + expected.right) / 2, (expected.top + expected.bottom) / 2),
                  (Rgb{255, 0, 0}));
    }
}

// The order shows in the result: rotating before scaling would give 40 x 40 instead of 20 x 80,
// and translating first would turn the shift to the right into a vertical one.
TEST_F(Render, ScaleComesBeforeRotationAndTranslationLast) {
    CQuadControl quad;
    Place(quad, 40, 20, 0, 0);
    TransformGL tf;
    tf.fScaleX = 2;      // 80 x 20 ...
    tf.fRotateZ = 90;    // ... stood upright: 20 x 80 ...
    tf.fTranslateX = 30; // ... and moved right
    quad.SetTransform(tf);
    screen.BeginFrame();
    quad.Render();
    RECT drawn = screen.Covered(kBlack);
    // The centre is 100 + 30 = 130 across and 60 down; half of 20 x 80 goes to either side.
    RECT expected = {130 - 10, 60 - 40, 130 + 10, 60 + 40};
    EXPECT_TRUE(SameRect(drawn, expected)) << Describe(drawn);
}

TEST_F(Render, AlphaBlendsOverWhatIsUnderneath) {
    CQuadControl quad;
    Place(quad, 40, 40, 0, 0);
    quad.SetFill(1, 1, 1);
    quad.SetAlpha(0.5f, FALSE);
    screen.BeginFrame(0, 0, 1);
    quad.Render();
    Rgb mixed = screen.Pixel(100, 60);
    // Half of white over no red gives 127.5, hence the tolerance. Blue is full in both layers, so
    // it stays at exactly 255.
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[1], 128, 2);
    EXPECT_EQ(mixed[2], 255);
    EXPECT_EQ(screen.Pixel(10, 10), (Rgb{0, 0, 255}));
}

TEST_F(Render, AFadeInBrightensFrameByFrameToFull) {
    CQuadControl quad;
    Place(quad, 40, 40, 0, 0);
    quad.SetFill(1, 1, 1);
    quad.SetAlpha(0, FALSE);
    // The first call sets the starting alpha at once, this one starts the animation towards full.
    quad.SetAlpha(1, TRUE);
    int last = 0, frames = 0;
    // The limit of 100 frames ends the loop if the fade never finishes. A fade that never starts
    // leaves last at 0 and fails the final check.
    while (!quad.IsReady() && frames < 100) {
        screen.BeginFrame();
        quad.Render();
        int now = screen.Pixel(100, 60)[0];
        EXPECT_GT(now, last) << "frame " << frames;
        last = now;
        ++frames;
    }
    EXPECT_EQ(last, 255);
}

TEST_F(Render, APanelsEnterAnimationSlidesInAndRestsAfterFifteenFrames) {
    CTestPanel panel;
    panel.Initialize(0x10000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    panel.SetBackground(0, 1, 0);
    panel.SetPos(0, 0, 0, FALSE);
    CQuadControl mark;
    mark.Initialize(1, &panel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    Place(mark, 20, 20, 0, 0);

    panel.OnEnterPanel(0, ANIM_SLIDE_IN_FROM_RIGHT, nullptr);
    std::vector<LONG> lefts;
    for (int frame = 1; frame <= 15; ++frame) {
        // Checked before each render, so the panel must still be moving ahead of the fifteenth
        // frame and at rest right after it.
        EXPECT_FALSE(panel.IsReady()) << frame;
        screen.BeginFrame();
        panel.Render();
        lefts.push_back(screen.Covered(kBlack).left);
    }
    EXPECT_TRUE(panel.IsReady());
    // Nothing is visible yet, and for an empty picture the left edge comes back as the screen
    // width.
    EXPECT_EQ(lefts.front(), 200); // the first frame is still wholly off to the right
    for (size_t i = 1; i < lefts.size(); ++i)
        EXPECT_LT(lefts[i], lefts[i - 1]) << i;
    EXPECT_EQ(lefts.back(), 0);
    EXPECT_EQ(screen.Pixel(100, 60), (Rgb{255, 0, 0})); // the child rides along to its place
    // The child covers 90..110 x 50..70, so this pixel shows the panel's own background.
    EXPECT_EQ(screen.Pixel(20, 20), (Rgb{0, 255, 0}));
}

TEST_F(Render, AColourRectWithoutColourIsOpaqueBlack) {
    // On a white ground both a missing rectangle and a see-through one would be noticed.
    screen.BeginFrame(1, 1, 1);
    DrawColorRect(10, -10, 30, 20, nullptr);
    RECT drawn = screen.Covered({255, 255, 255});
    RECT expected = {100 + 10 - 15, 60 + 10 - 10, 100 + 10 + 15, 60 + 10 + 10};
    EXPECT_TRUE(SameRect(drawn, expected)) << Describe(drawn);
    EXPECT_EQ(screen.Pixel(110, 70), kBlack);
}

// A 16 x 16 texture whose nine regions (cut 4 texels from each edge) tell their column and row.
class NinePatch : public Render {
protected:
    GLuint texture = 0;

    // Red tells the column and green the row, as 20, 120 or 220: column 2, row 0 is 220, 20, 200.
    // The constant blue keeps all regions apart from the black background.
    static Rgb RegionColour(int column, int row) { return {20 + 100 * column, 20 + 100 * row, 200}; }

    void SetUp() override {
        // The base class goes first because the GL calls below need its screen.
        Render::SetUp();
        std::vector<GLubyte> texels;
        for (int t = 0; t < 16; ++t) {
            for (int s = 0; s < 16; ++s) {
                Rgb c = RegionColour(s < 4 ? 0 : s < 12 ? 1 : 2, t < 4 ? 0 : t < 12 ? 1 : 2);
                texels.insert(texels.end(), {GLubyte(c[0]), GLubyte(c[1]), GLubyte(c[2]), 255});
            }
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Nearest filtering keeps the region colours exact; blending at the cuts would break the
        // equality checks. The minifying filter must also do without mipmaps, as just level 0 is
        // uploaded.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    // Runs before the fixture's members are destroyed, so the screen still exists when the texture
    // is deleted.
    void TearDown() override { glDeleteTextures(1, &texture); }

    void Draw(BOOL centre, BOOL bottom) {
        screen.BeginFrame();
        DrawNinePatch(texture, 16, 16, 0, 0, 40, 20, 4, nullptr, centre, GL_MODULATE, bottom);
    }
};

// The rectangle is 80..120 x 50..70 with a 4-pixel frame outside it; texture row 0 is the bottom.
struct Sample {
    const char* region;
    int x, y;
    int column, row; // -1: nothing drawn
};

// The frame samples lie two pixels outside the rectangle, in the middle of the 4-pixel frame. The
// last two lie just beyond it: the frame ends at y 46 above and at x 124 on the right.
const Sample kFramed[] = {
    {"centre", 100, 60, 1, 1},    {"top", 100, 48, 1, 2},           {"bottom", 100, 72, 1, 0},
    {"left", 78, 60, 0, 1},       {"right", 122, 60, 2, 1},         {"top-left", 78, 48, 0, 2},
    {"top-right", 122, 48, 2, 2}, {"bottom-left", 78, 72, 0, 0},    {"bottom-right", 122, 72, 2, 0},
    {"outside", 100, 44, -1, -1}, {"outside-side", 125, 60, -1, -1}};

TEST_F(NinePatch, CutsTheTextureIntoNineRegionsAroundTheRectangle) {
    Draw(TRUE, TRUE);
    for (const Sample& s : kFramed) {
        Rgb want = s.column < 0 ? kBlack : RegionColour(s.column, s.row);
        EXPECT_EQ(screen.Pixel(s.x, s.y), want) << s.region;
    }
}

TEST_F(NinePatch, WithoutBottomTheFrameIsOpenBelowAndTheCentreCanStayEmpty) {
    Draw(FALSE, FALSE);
    for (const Sample& s : kFramed) {
        // Row 0 goes with its corners, and the centre goes too; the left and right strips and the
        // top remain.
        bool gone = s.row == 0 || (s.column == 1 && s.row == 1);
        Rgb want = s.column < 0 || gone ? kBlack : RegionColour(s.column, s.row);
        EXPECT_EQ(screen.Pixel(s.x, s.y), want) << s.region;
    }
}

TEST_F(NinePatch, NegativeSizesOrNoTextureDrawNothingAndTheCallersArraysSurvive) {
    const GLfloat mine[8] = {};
    // Gives GL a pointer and a disabled array to be found unchanged later. While the array is
    // disabled, GL does not read from mine.
    glTexCoordPointer(2, GL_FLOAT, 0, mine);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    screen.BeginFrame();
    DrawNinePatch(texture, 16, 16, 0, 0, -1, 20, 4, nullptr, TRUE, GL_MODULATE, TRUE);
    // Here the texture name is valid but its width is 0, which counts as no texture.
    DrawNinePatch(texture, 0, 16, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE, TRUE);
    EXPECT_EQ(screen.Covered(kBlack).right, 0);
    // The state is compared after a call that really draws, since the refused calls may never
    // touch it.
    DrawNinePatch(texture, 16, 16, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE, TRUE);
    void* pointer = nullptr;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, mine);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

} // namespace
