// The program's own frame pictures and the texture-taking nine-patch drawers, read back from GL.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GlScreen.h"
#include "gui/BuiltinFrames.h"
#include "gui/DrawGL.h"
#include "gui/TextureGL.h"
#include "gui/TiffReader.h"
#include "TextureTestSupport.h"
#include "velmora/Resources.h"

namespace {

using guitest::Rgb;

// Doubles as the colour of the cleared screen, so a black pixel in these tests means that nothing
// was drawn there.
const Rgb kBlack = {0, 0, 0};
const Rgb kLightEdge = {230, 230, 230};
const Rgb kBlueEdge = {40, 120, 230};

TEST(BuiltinFrames, BothPicturesReadAsSixteenSquareRgbaWithAnOpaqueBorder) {
    // The inside alpha differs per picture, 128 and 160, so mixing up the two files would show
    // even where the edge colour is not looked at.
    struct Case {
        UINT id;
        Rgb edge;
        int insideAlpha;
    } cases[] = {{136, kLightEdge, 128}, {137, kBlueEdge, 160}};
    for (const Case& c : cases) {
        std::vector<BYTE> file = CBuiltinFrames::TiffFile(c.id);
        BYTE* p = nullptr;
        SIZE size = {};
        int bpp = 0;
        // Must succeed before p is taken over and indexed. The file's number is printed because
        // there is no trace for the case.
        ASSERT_TRUE(CTiffReader::Read(file.data(), file.size(), "frame", &p, &size, &bpp)) << c.id;
        std::unique_ptr<BYTE[]> pixels(p);
        EXPECT_EQ(size.cx, 16);
        EXPECT_EQ(size.cy, 16);
        // Fatal, because the offsets below multiply by 4 and would run past an array of fewer
        // bytes per pixel.
        ASSERT_EQ(bpp, 4);
        // The points lie on the diagonal, at row i and column i. 3 and 12 are the innermost border
        // pixels of a 16-pixel square with a 4-pixel border, so a thinner border fails here.
        for (int i : {0, 3, 12, 15}) { // corners and edges are the border colour
            const BYTE* corner = &pixels[(i * 16 + i) * 4];
            EXPECT_EQ((Rgb{corner[0], corner[1], corner[2]}), c.edge) << c.id << " at " << i;
            EXPECT_EQ(corner[3], 255);
        }
        // The alpha is the fourth byte of a pixel. Next to the centre, (4, 4) is the first pixel
        // inside the border, so a border wider than 4 fails here.
        EXPECT_EQ(pixels[(8 * 16 + 8) * 4 + 3], c.insideAlpha) << c.id;
        EXPECT_EQ(pixels[(4 * 16 + 4) * 4 + 3], c.insideAlpha) << c.id;
    }
    // A number without a built-in picture gives an empty file, not one of the two pictures.
    EXPECT_TRUE(CBuiltinFrames::TiffFile(138).empty());
}

// At offset 0, 0 a drawing is centred on the 200 x 120 screen, at (100, 60). A 40 x 20 rectangle
// therefore spans x 80 to 120 and y 50 to 70.
class Frames : public ::testing::Test {
protected:
    GlScreen screen{200, 120};
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }
};

// The rectangle is 80..120 x 50..70 with a 4-pixel frame outside it.
TEST_F(Frames, EachTypeDrawsItsClosedFrameAndOtherTypesNothing) {
    // Types 0 and 3 lie just outside the two that have a picture. Black as their edge colour means
    // the screen must stay as it was cleared.
    struct Case {
        int type;
        Rgb edge;
    } cases[] = {{1, kLightEdge}, {2, kBlueEdge}, {0, kBlack}, {3, kBlack}};
    for (const Case& c : cases) {
        screen.BeginFrame();
        DrawBuiltinFrame(c.type, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE);
        // The middles of the four sides, then two opposite corners, all 2 pixels outside the
        // rectangle and so halfway into the 4-pixel frame.
        for (auto [x, y] : {std::pair{100, 48}, {100, 72}, {78, 60}, {122, 60}, {78, 72}, {122, 48}})
            EXPECT_TRUE(guitest::Near(screen.Pixel(x, y), c.edge, 2))
                << "type " << c.type << " at " << x << "," << y << ": "
                << guitest::Describe(screen.Pixel(x, y));
        // The frame ends at y 46, 4 above the rectangle, so 44 must be untouched.
        EXPECT_EQ(screen.Pixel(100, 44), kBlack) << c.type;
    }
}

TEST_F(Frames, TheInsideShadesWhatLiesBelowAndIsLeftOutWithoutTheCentre) {
    // White below makes the shading measurable: black at alpha 128 leaves 255 - 128 = 127 of it.
    screen.BeginFrame(1, 1, 1);
    DrawBuiltinFrame(1, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE);
    EXPECT_TRUE(guitest::Near(screen.Pixel(100, 60), (Rgb{127, 127, 127}), 2))
        << guitest::Describe(screen.Pixel(100, 60));
    screen.BeginFrame(1, 1, 1);
    DrawBuiltinFrame(1, 0, 0, 40, 20, 4, nullptr, FALSE, GL_MODULATE);
    // Exact, with no tolerance: without the centre the background is not blended at all.
    EXPECT_EQ(screen.Pixel(100, 60), (Rgb{255, 255, 255}));
}

TEST_F(Frames, ThePicturesTheProgramRegisteredFirstAreKept) {
    std::vector<BYTE> blue = CBuiltinFrames::TiffFile(137);
    // Type 1 draws with resource 136, so putting the blue picture there shows which one was used.
    // It has to be registered before the draw.
    velmora::Resources::AddData(nullptr, u"TIFF", MAKEINTRESOURCE(136), blue.data(), blue.size());
    screen.BeginFrame();
    DrawBuiltinFrame(1, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE);
    EXPECT_TRUE(guitest::Near(screen.Pixel(100, 48), kBlueEdge, 2))
        << guitest::Describe(screen.Pixel(100, 48));
}

// A 12 x 12 picture (padded to 16 x 16 in storage), red in columns 0..5 and green right of them.
bool RedAndGreen(CTextureGL* texture) {
    // All rows are alike, so a wrong colour in a test points to a wrong column. Bytes are red,
    // green, blue, alpha.
    std::vector<BYTE> picture;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            picture.insert(picture.end(), {BYTE(x < 6 ? 255 : 0), BYTE(x < 6 ? 0 : 255), 0, 255});
    return texture->CreateFromRaw(picture.data(), 12, 12, 4, GL_NEAREST, 0);
}

TEST_F(Frames, ATextureIsCutAtItsStorageSizeAndWithoutOneNothingIsDrawn) {
    // Cut at 16 the centre's texel 6 falls 10 pixels into the rectangle, cut at 12 only 5 pixels in.
    CTextureGL texture;
    ASSERT_TRUE(RedAndGreen(&texture));
    screen.BeginFrame();
    // The centre is texels 4 to 12, 8 of them over 40 pixels or 5 pixels each. Green starts at
    // texel 6, so the colour changes at x 90, between the two points read below.
    DrawNinePatchTexture(&texture, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE, FALSE);
    EXPECT_EQ(screen.Pixel(87, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen.Pixel(93, 60), (Rgb{0, 255, 0}));
    EXPECT_EQ(screen.Pixel(78, 60), (Rgb{255, 0, 0})); // the left edge
    EXPECT_EQ(screen.Pixel(100, 72), kBlack);          // no bottom
    CTextureGL empty;
    screen.BeginFrame();
    DrawNinePatchTexture(nullptr, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE, TRUE);
    DrawNinePatchTexture(&empty, 0, 0, 40, 20, 4, nullptr, TRUE, GL_MODULATE, TRUE);
    // With nothing drawn the covered box is empty and its right side is 0.
    EXPECT_EQ(screen.Covered(kBlack).right, 0);
}

// A full-screen background is a picture: stretched from its own edges, never the padding beside it.
TEST_F(Frames, APictureIsDrawnWithoutItsStoragePadding) {
    CTextureGL texture;
    ASSERT_TRUE(RedAndGreen(&texture));
    screen.BeginFrame();
    // The 48 x 24 picture spans x 76 to 124 and y 48 to 72. Its 12 texels get 4 pixels each, so
    // the colour changes at x 100. If the 16 stored columns were stretched instead, x 122 would
    // fall on column 15, in the padding.
    DrawPicture(&texture, 0, 0, 48, 24, nullptr);
    EXPECT_EQ(screen.Pixel(77, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen.Pixel(122, 60), (Rgb{0, 255, 0})) << "the right edge is the picture's";
    EXPECT_EQ(screen.Pixel(122, 49), (Rgb{0, 255, 0}));
    // The right side is exclusive: pixel 123 is the last one covered, which makes 48 in all.
    const RECT covered = screen.Covered(kBlack);
    EXPECT_EQ(covered.left, 76);
    EXPECT_EQ(covered.right, 124);
    // A colour with alpha 0.5 over black halves the red, 255 to 128; a null colour above draws the
    // picture unchanged.
    const float half[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    screen.BeginFrame();
    DrawPicture(&texture, 0, 0, 48, 24, half);
    EXPECT_TRUE(guitest::Near(screen.Pixel(77, 60), Rgb{128, 0, 0}, 2))
        << guitest::Describe(screen.Pixel(77, 60));
    CTextureGL empty;
    screen.BeginFrame();
    DrawPicture(nullptr, 0, 0, 48, 24, nullptr);
    DrawPicture(&empty, 0, 0, 48, 24, nullptr);
    EXPECT_EQ(screen.Covered(kBlack).right, 0);
}

} // namespace
