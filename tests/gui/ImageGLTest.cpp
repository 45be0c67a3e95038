// CImageGL on a headless GL ES screen: its quad and texture coordinates, the pictures it makes from
// skin textures, files and raw pixels, the brightness rule and the press effect, read back from the
// screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "EncodedPictures.h"
#include "GlScreen.h"
#include "gui/BuiltinFrames.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "gui/ImageGL.h"
#include "gui/TexManagerGL.h"
#include "PictureTestSupport.h"
#include "TextureTestSupport.h"

namespace {

using guitest::Rgb;

using guitest::kBlack;
using guitest::kBlue;
using guitest::kGreen;
using guitest::kRed;
using guitest::kYellow;

// Reaches the members no public operation sets.
class CTestImage : public CImageGL {
public:
    // The angle is in radians and takes effect at the next Render, which rebuilds the vertices.
    void SetSkew(float radians) { m_fSkewAngle = radians; }
    void SetReflection(BOOL bOn) { m_bReflection = bOn; }
};

// Each test gets its own file root, GL screen and log. The screen is 200 x 120, so an image
// without a position is centred on (100, 60), and the pixel coordinates in the tests are worked
// out from there.
class ImageGL : public ::testing::Test {
protected:
    guitest::TempRoot root;
    GlScreen screen{200, 120};
    guitest::DebugLog log;

    // A fatal failure in SetUp keeps the test body from running without a GL screen.
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    // The texture is made by the store, and the tests pass it on without deleting it.
    CTextureGL* FlatTexture(int w, int h, Rgb c) { return textures.Flat(w, h, c); }
    void Draw(CImageGL& image) {
        screen.BeginFrame();
        image.Render();
    }
    // The quadrant centres of a picture of four quadrants drawn 64 x 32 in the middle of the screen.
    void ExpectQuadrants() const {
        // The picture spans x 68 to 132 and y 44 to 76, so the quadrant centres lie 16 pixels left
        // and right and 8 above and below (100, 60). The tolerance of 8 leaves room for lossy
        // steps in between.
        EXPECT_TRUE(guitest::Near(screen.Pixel(84, 52), kRed, 8)) << guitest::Describe(screen.Pixel(84, 52));
        EXPECT_TRUE(guitest::Near(screen.Pixel(116, 52), kGreen, 8));
        EXPECT_TRUE(guitest::Near(screen.Pixel(84, 68), kBlue, 8));
        EXPECT_TRUE(guitest::Near(screen.Pixel(116, 68), kYellow, 8));
    }

    // Declared after the screen and therefore destroyed before it, while the GL context is still
    // there.
    guitest::TextureStore textures;
};

// Compares as many values as are expected. The fatal check on null returns from this helper only,
// so the calling test goes on.
void ExpectFloats(const GLfloat* actual, const std::vector<float>& expected) {
    ASSERT_NE(actual, nullptr);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "at " << i;
}

TEST_F(ImageGL, APaddedPictureShowsOnlyItsOwnTexels) {
    // Stored in 128 x 64, so the picture ends at 100 / 128 = 0.78125 across and 40 / 64 = 0.625
    // up.
    CTextureGL* texture = FlatTexture(100, 40, kRed);
    CImageGL image;
    ASSERT_TRUE(image.Initialize(7, nullptr, texture));
    EXPECT_EQ(image.GetImageId(), 7);
    EXPECT_FALSE(image.OwnsTexture());
    int size[2] = {};
    image.GetSize(size);
    EXPECT_EQ(size[0], 100);
    EXPECT_EQ(size[1], 40);
    // The corners run bottom left, top left, bottom right, top right, with y pointing up. The
    // texture coordinates below follow the same order and must stay in step with it.
    ExpectFloats(image.GetVertices(), {-50, -20, 0, -50, 20, 0, 50, -20, 0, 50, 20, 0});
    ExpectFloats(image.GetTexCoords(), {0, 0, 0, 0.625f, 0.78125f, 0, 0.78125f, 0.625f});

    Draw(image);
    // Right and bottom are exclusive: 100 pixels from 50 end at 150, and the last one drawn is
    // 149.
    RECT rc = screen.Covered(kBlack);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.right, 150);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.bottom, 80);
    EXPECT_EQ(screen.Pixel(50, 40), kRed);
    EXPECT_EQ(screen.Pixel(149, 79), kRed);
}

TEST_F(ImageGL, SourceCoordinatesSizeTheControlFromThePaddedTexture) {
    CTextureGL* texture = FlatTexture(200, 256, kRed); // stored 256 x 256
    CImageGL image;
    const float coords[8] = {0, 0, 0, 0.5f, 0.25f, 0, 0.25f, 0.5f};
    ASSERT_TRUE(image.Initialize(0, nullptr, texture, coords));
    int size[2] = {};
    image.GetSize(size);
    // The size comes from the stored 256 x 256, not from the 200-pixel picture: 0.25 * 256 = 64
    // and 0.5 * 256 = 128.
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 128);
    ExpectFloats(image.GetTexCoords(), {0, 0, 0, 0.5f, 0.25f, 0, 0.25f, 0.5f});
}

TEST_F(ImageGL, ANullTextureAttachesButDrawsNothing) {
    CImageGL parent;
    CImageGL image;
    // Initialize fails for want of a texture, yet the image is already in the parent's child list.
    EXPECT_FALSE(image.Initialize(3, &parent, nullptr));
    EXPECT_EQ(image.GetParent(), &parent);
    ASSERT_NE(parent.GetChildren().GetHead(), nullptr);
    EXPECT_EQ(parent.GetChildren().GetHead()->pData, &image);
    EXPECT_FALSE(image.HasTexture());
    Draw(image);
    // Covered gives a right edge of 0 when no pixel differs from the background.
    EXPECT_EQ(screen.Covered(kBlack).right, 0);
}

TEST_F(ImageGL, BrightnessModulatesUpToOneAndAddsAbove) {
    struct Case {
        float brightness;
        int expected;
    };
    // Up to 1 the colour is multiplied, 64 * 0.5 = 32. Above 1 the excess is added as a share of
    // full white: 1.5 adds about 128 to the unchanged 64, and 2.5 would go past 255 and is held
    // there.
    const Case cases[] = {{0.5f, 32}, {1.0f, 64}, {1.5f, 64 + 128}, {2.5f, 255}};
    CTextureGL* texture = FlatTexture(16, 16, {64, 64, 64});
    for (const Case& c : cases) {
        CImageGL image;
        ASSERT_TRUE(image.Initialize(0, nullptr, texture));
        image.SetBrightness(c.brightness);
        Draw(image);
        Rgb expected = {c.expected, c.expected, c.expected};
        EXPECT_TRUE(guitest::Near(screen.Pixel(100, 60), expected, 2))
            << c.brightness << " drew " << guitest::Describe(screen.Pixel(100, 60));
    }
}

TEST_F(ImageGL, AlphaBlendsThePictureOverWhatLiesBelow) {
    CImageGL image;
    ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(16, 16, {200, 200, 200})));
    image.SetAlpha(0.5f, FALSE);
    Draw(image);
    // Half of 200 over the black background gives 100.
    EXPECT_TRUE(guitest::Near(screen.Pixel(100, 60), {100, 100, 100}, 2));
}

TEST_F(ImageGL, SkewShiftsTheTopAndBottomEdgesApartOnlyAboveTheThreshold) {
    struct Case {
        float angle;
        float shift; // of the top corners to the right, the bottom ones to the left
    };
    // The shift is half the picture's height times the tangent of the angle: 20 * tan(0.5) is
    // about 10.9. Angles of 0.0005 either way count as no skew.
    const Case cases[] = {{0.0005f, 0.0f}, {-0.0005f, 0.0f}, {0.5f, 20.0f * std::tan(0.5f)}};
    for (const Case& c : cases) {
        CTestImage image;
        ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(100, 40, kRed)));
        image.SetSkew(c.angle);
        Draw(image);
        Draw(image); // drawn again: the shift does not add up
        ExpectFloats(image.GetVertices(), {-50 - c.shift, -20, 0, -50 + c.shift, 20, 0, 50 - c.shift, -20, 0,
                                           50 + c.shift, 20, 0});
    }
}

TEST_F(ImageGL, ASizeChangeAfterInitialisingLeavesThePictureQuad) {
    CTestImage image;
    ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(40, 20, kRed)));
    // The control grows to 120 x 60, while the vertices stay at half of the picture's 40 x 20.
    image.SetSizeWH(120, 60, FALSE);
    Draw(image);
    ExpectFloats(image.GetVertices(), {-20, -10, 0, -20, 10, 0, 20, -10, 0, 20, 10, 0});
    RECT rc = screen.Covered(kBlack);
    EXPECT_EQ(rc.left, 80);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.top, 50);
    EXPECT_EQ(rc.bottom, 70);
    image.SetSkew(0.5f);
    Draw(image);
    // The skew also works from the picture: half of its height is 10, where the control's would
    // give 30.
    const float shift = 10.0f * std::tan(0.5f);
    ExpectFloats(image.GetVertices(),
                 {-20 - shift, -10, 0, -20 + shift, 10, 0, 20 - shift, -10, 0, 20 + shift, 10, 0});
}

TEST_F(ImageGL, AReflectionFadesBelowThePicture) {
    CTestImage image;
    ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(40, 20, kGreen)));
    image.SetPos(0, 30, 0, FALSE); // picture rows 20 to 40, its copy below down to 54
    image.SetReflection(TRUE);
    Draw(image);
    // Row 41 lies just under the picture and row 53 near the end of the copy. Only the green
    // channel, index 1, is compared, since the picture is pure green.
    Rgb top = screen.Pixel(100, 41), low = screen.Pixel(100, 53);
    EXPECT_GT(top[1], low[1]) << guitest::Describe(top) << " above " << guitest::Describe(low);
    EXPECT_GT(top[1], 0);
    // Two rows past the end of the copy, where the background must be untouched.
    EXPECT_EQ(screen.Pixel(100, 56), kBlack);
}

TEST_F(ImageGL, ATouchEnlargesThePictureUntilAReleaseOnIt) {
    CImageGL image;
    ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(40, 20, kRed)));
    image.SetScale(2.0f, 1.0f, 1.0f, FALSE);
    // Reads the scale from the transform, where the press effect is applied.
    auto scale = [&image] {
        TransformGL tf;
        image.GetTransform(tf);
        return std::make_pair(tf.fScaleX, tf.fScaleY);
    };
    // At a scale of 2 x 1 the picture covers x 60 to 140 and y 50 to 70, so the first point misses
    // it and the second is its centre.
    const TouchPoint outside = {5, 5}, inside = {100, 60};
    EXPECT_FALSE(image.OnTouchDown(&outside));
    EXPECT_EQ(scale(), std::make_pair(2.0f, 1.0f));
    EXPECT_TRUE(image.OnTouchDown(&inside));
    // The press adds 0.2 to each axis instead of multiplying: 2.0 becomes 2.2 and 1.0 becomes 1.2.
    EXPECT_EQ(scale(), std::make_pair(2.2f, 1.2f));
    EXPECT_FALSE(image.OnTouchUp(&outside)); // a release elsewhere keeps it enlarged
    EXPECT_EQ(scale(), std::make_pair(2.2f, 1.2f));
    EXPECT_TRUE(image.OnTouchUp(&inside));
    EXPECT_EQ(scale(), std::make_pair(2.0f, 1.0f));
}

TEST_F(ImageGL, AnUnplacedImageTakesTouchesWhereItIsDrawn) {
    CImageGL image;
    ASSERT_TRUE(image.Initialize(0, nullptr, FlatTexture(40, 20, kRed)));
    // Centred on (100, 60), the 40 x 20 picture reaches 20 pixels to each side and 10 up and down.
    RECT rc = {};
    image.GetScreenRect(rc);
    EXPECT_EQ(rc.left, 80);
    EXPECT_EQ(rc.top, 50);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 70);
}

TEST_F(ImageGL, ASkinTextureIsSharedAndOutlivesTheImage) {
    CTexManagerGL manager(nullptr, nullptr);
    std::vector<BYTE> pixels = guitest::FlatPixels(30, 10, kBlue);
    ASSERT_TRUE(manager.AddTextureFromRaw(9002, pixels.data(), 30, 10, 4, FALSE, GL_NEAREST,
                                          CImageBufferGL::kFormatRGBA8888));
    // The manager keeps this texture. The image in the inner scope only borrows it, so its
    // destructor must leave the GL texture alone.
    CTextureGL* texture = manager.GetTexture(9002);
    {
        CImageGL image;
        ASSERT_TRUE(image.Initialize(9002, nullptr, texture));
        EXPECT_TRUE(image.HasTexture());
        Draw(image);
        EXPECT_EQ(screen.Pixel(100, 60), kBlue);
        EXPECT_EQ(screen.Covered(kBlack).right - screen.Covered(kBlack).left, 30);
    }
    EXPECT_NE(texture->GetTexId(), CTextureGL::kNoTexture);
    // Asks GL itself, since the texture object could still hold the id of a texture already
    // deleted.
    EXPECT_EQ(glIsTexture(texture->GetTexId()), GL_TRUE);
}

TEST_F(ImageGL, FollowingTheTextureSizeTracksAPictureThatChangesSize) {
    CTextureGL* texture = FlatTexture(32, 16, kRed); // stored 32 x 16
    CImageGL image;
    // The last argument makes the image follow the texture's size.
    ASSERT_TRUE(image.Initialize(0, nullptr, texture, nullptr, TRUE));
    std::vector<BYTE> pixels = guitest::FlatPixels(16, 8, kGreen);
    // The smaller picture goes into the same 32 x 16 storage, so it fills 16 / 32 and 8 / 16 of
    // it.
    ASSERT_TRUE(
        texture->UpdateFromRaw(pixels.data(), 0, 16, 8, 4, GL_NEAREST, CImageBufferGL::kFormatRGBA8888));
    // The coordinates are brought up to date by drawing, so they can be checked only after a
    // frame.
    Draw(image);
    ExpectFloats(image.GetTexCoords(), {0, 0, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f});

    CImageGL fixed;
    ASSERT_TRUE(fixed.Initialize(0, nullptr, FlatTexture(32, 16, kRed)));
    Draw(fixed);
    ExpectFloats(fixed.GetTexCoords(), {0, 0, 0, 1, 1, 0, 1, 1});
}

TEST_F(ImageGL, PictureFilesAreDecodedIntoATextureOfTheImage) {
    guitest::WriteFile(root.Host("quad.png"), guitest::kQuadrantPngRgb, sizeof guitest::kQuadrantPngRgb);
    CImageGL image;
    SIZE source = {};
    // With zeros for the size, the picture keeps the 8 x 4 of the file, which is also reported
    // through the last argument.
    ASSERT_TRUE(image.CreateFromFile(4, nullptr, u"\\quad.png", 0, 0, &source)) << log.Text();
    EXPECT_TRUE(image.OwnsTexture());
    EXPECT_EQ(source.cx, 8);
    EXPECT_EQ(source.cy, 4);
    int size[2] = {};
    image.GetSize(size);
    EXPECT_EQ(size[0], 8);
    EXPECT_EQ(size[1], 4);
    // Scaled by 8, the 8 x 4 picture is drawn at the 64 x 32 that ExpectQuadrants counts on.
    image.SetScale(8.0f, 8.0f, 1.0f, FALSE);
    Draw(image);
    ExpectQuadrants();
}

TEST_F(ImageGL, FilesThatGiveNoPictureLeaveTheImageEmpty) {
    guitest::WriteFile(root.Host("broken.png"), "not a picture", 13);
    const char16_t* paths[] = {nullptr, u"\\missing.png", u"\\broken.png"};
    for (const char16_t* path : paths) {
        CImageGL image;
        // Starts at a value other than zero, so that the check for the null path proves the size
        // was really cleared.
        SIZE source = {5, 5};
        EXPECT_FALSE(image.CreateFromFile(0, nullptr, path, 800, 480, &source));
        EXPECT_FALSE(image.HasTexture());
        Draw(image);
        EXPECT_EQ(screen.Covered(kBlack).right, 0);
        if (!path) {
            EXPECT_EQ(source.cx, 0);
        }
    }
    CImageGL bitmap;
    EXPECT_FALSE(bitmap.CreateFromBitmapFile(0, nullptr, u"\\missing.bmp"));
    EXPECT_FALSE(bitmap.CreateFromBitmapFile(0, nullptr, nullptr));
    EXPECT_FALSE(bitmap.HasTexture());
}

TEST_F(ImageGL, BmpFilesAreReadByTheProgramsOwnReader) {
    CImageBufferGL picture(8, 4, 3);
    for (int row = 0; row < 4; ++row) {
        int y = 3 - row; // the buffer's first row is the bottom one
        for (int x = 0; x < 8; ++x) {
            const Rgb& c = x < 4 ? (y < 2 ? kRed : kBlue) : (y < 2 ? kGreen : kYellow);
            // Three bytes a pixel and no row padding: row 1, x 2 starts at (8 + 2) * 3 = 30.
            BYTE* p = picture.GetPixels() + (static_cast<size_t>(row) * 8 + x) * 3;
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<BYTE>(c[i]);
        }
    }
    picture.SetInfo(8, 4, 3, CImageBufferGL::kFormatRGB888);
    ASSERT_TRUE(picture.SaveAsBmp(u"\\quad.bmp"));
    CImageGL image;
    // The file was saved in lower case and is opened in capitals, so the name must be matched
    // without regard to case.
    ASSERT_TRUE(image.CreateFromBitmapFile(0, nullptr, u"\\QUAD.BMP")) << log.Text();
    image.SetScale(8.0f, 8.0f, 1.0f, FALSE);
    Draw(image);
    ExpectQuadrants();
}

TEST_F(ImageGL, TiffFilesAreReadByTheProgramsOwnReader) {
    std::vector<BYTE> tiff = CBuiltinFrames::TiffFile(CBuiltinFrames::kLightFrame);
    ASSERT_FALSE(tiff.empty());
    guitest::WriteFile(root.Host("frame.tif"), tiff.data(), tiff.size());
    CImageGL image;
    ASSERT_TRUE(image.CreateFromBitmapFile(0, nullptr, u"\\frame.tif"));
    int size[2] = {};
    image.GetSize(size);
    // The picture takes its size from the file and reaches the screen unscaled, so the covered
    // area below has the same sides.
    EXPECT_EQ(size[0], CBuiltinFrames::kSide);
    EXPECT_EQ(size[1], CBuiltinFrames::kSide);
    Draw(image);
    RECT rc = screen.Covered(kBlack);
    EXPECT_EQ(rc.right - rc.left, CBuiltinFrames::kSide);
    EXPECT_EQ(rc.bottom - rc.top, CBuiltinFrames::kSide);
    EXPECT_TRUE(guitest::Near(screen.Pixel(92, 52), {230, 230, 230}, 2));
}

TEST_F(ImageGL, RawPixelsFillTheirBorderedTextureAndAllOfItIsShown) {
    // 6 x 6 red inside a border of 1: an 8 x 8 texture, the border left as the empty storage.
    std::vector<BYTE> pixels = guitest::FlatPixels(6, 6, kRed);
    CImageGL image;
    // The border is added on both sides, 6 + 2 * 1 = 8, and counts as part of the image: the
    // control is 8 x 8 and the texture coordinates run the full way to 1.
    ASSERT_TRUE(image.CreateFromRaw(0, nullptr, pixels.data(), 4, 1, 6, 6, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_TRUE(image.OwnsTexture());
    int size[2] = {};
    image.GetSize(size);
    EXPECT_EQ(size[0], 8);
    EXPECT_EQ(size[1], 8);
    ExpectFloats(image.GetTexCoords(), {0, 0, 0, 1, 1, 0, 1, 1});
    image.SetScale(4.0f, 4.0f, 1.0f, FALSE);
    Draw(image);
    EXPECT_EQ(screen.Pixel(100, 60), kRed);
    // At a scale of 4 the image starts at 100 - 16 = 84. Pixel 90 is 6 pixels in, and 6 / 4 falls
    // in texel 1, next to the border texel 0.
    EXPECT_EQ(screen.Pixel(100 - 10, 60 - 10), kRed); // the first texel inside the border

    CImageGL empty;
    // A width of 0 is refused although there are pixels to read.
    EXPECT_FALSE(empty.CreateFromRaw(0, nullptr, pixels.data(), 4, 0, 0, 6, GL_RGBA, GL_UNSIGNED_BYTE));
}

TEST_F(ImageGL, MakingAnotherPictureFreesTheOneOwnedBefore) {
    std::vector<BYTE> pixels = guitest::FlatPixels(4, 4, kRed);
    CImageGL image;
    ASSERT_TRUE(image.CreateFromRaw(0, nullptr, pixels.data(), 4, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE));
    // Only the id is kept, because the texture object goes when the next picture is made.
    GLuint first = image.GetTexture()->GetTexId();
    ASSERT_TRUE(image.CreateFromRaw(0, nullptr, pixels.data(), 4, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE));
    GLuint second = image.GetTexture()->GetTexId();
    EXPECT_TRUE(first == second || glIsTexture(first) == GL_FALSE); // GL may hand the freed name out again
    CTextureGL* shared = FlatTexture(4, 4, kGreen);
    ASSERT_TRUE(image.Initialize(0, nullptr, shared));
    // The shared texture was made while this one still existed, so it cannot have taken over its
    // name, and a plain check is enough here.
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
    EXPECT_FALSE(image.OwnsTexture());
}

} // namespace
