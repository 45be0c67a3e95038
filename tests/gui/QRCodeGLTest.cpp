// The QR code control drawn into a real GL ES frame and read back with an independent decoder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/QRCodeGL.h"
#include "gui/TextureGL.h"
#include "GuiTestSupport.h"
#include "QRReadBack.h"

namespace {

using guitest::Repeat;

using Rgb = std::array<int, 3>;

// Renders a control over a white frame and checks the result in two ways: by single pixels and
// covered rectangles, and by handing the whole frame to a decoder that must return the text. The
// usual order is Initialize, then the setters, then Draw, then reading the frame. An unscaled
// module is 4 pixels wide and an unplaced control is centred on the screen, and the expected
// coordinates build on both. The last test checks the geometry of CQRImageGL without drawing it.
const Rgb kWhite = {255, 255, 255};
const std::string kDeviceText = "Device ID: 4C2A-99F0-1B\nSystem: 6.0.1\nSoftware: 2.4.17\nMCU: 1.09\n"
                                "Hardware: C3";

// The test framework builds a new fixture for each test. Controls are locals of the test body, so
// they are destroyed while the screen still exists.
class QRCodeGL : public ::testing::Test {
protected:
    // The largest symbol, 177 modules or 708 pixels, leaves 26 white pixels on each side. The
    // control draws no quiet zone, so this margin has to supply the four modules, 16 pixels, that
    // the standard asks for.
    GlScreen screen{760, 760};
    // A fatal failure here keeps the test body from running, so no control is made without a
    // working screen.
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    // One frame on white with the control at the centre.
    void Draw(CQRCodeGL& qr) {
        screen.BeginFrame(1, 1, 1);
        qr.Render();
    }

    // The frame as grey pixels, top row first.
    std::vector<unsigned char> Frame() const {
        const int w = screen.Width(), h = screen.Height();
        std::vector<GLubyte> rgba(static_cast<size_t>(w) * h * 4);
        glFinish();
        // RGBA with unsigned bytes is a combination GL ES accepts for reading. Its four-byte
        // pixels also fit the default row alignment, so the buffer needs no padding.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // GL returns the bottom row first: y = 0 takes row 759 of 760, the top one.
                const GLubyte* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
                grey[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
            }
        }
        return grey;
    }

    std::string ReadFrame() const { return guitest::ReadQRCode(Frame(), screen.Width(), screen.Height()); }

    // The tolerance absorbs rounding in blending and brightness: half of 255 is 127.5, which may
    // come out as 127 or 128.
    static bool Near(const Rgb& a, const Rgb& b) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i] - b[i]) > 2)
                return false;
        }
        return true;
    }
};

TEST_F(QRCodeGL, DrawnSymbolReadsBackAtEveryLevel) {
    // The longest text has 1024 bytes, so it still fits at level H, where version 40 takes 1273.
    const std::string texts[] = {"1", "HELLO WORLD", kDeviceText, Repeat(kDeviceText + "\n", 1024)};
    for (int level = CQREncoder::LevelL; level <= CQREncoder::LevelH; ++level) {
        for (const std::string& text : texts) {
            CQRCodeGL qr;
            ASSERT_TRUE(qr.Initialize(1, nullptr, nullptr, text.c_str(), level));
            Draw(qr);
            EXPECT_EQ(ReadFrame(), text) << "level " << level << ", " << text.size() << " bytes";
        }
    }
}

TEST_F(QRCodeGL, ScaledTo360PixelsAsTheDeviceScreenShowsIt) {
    for (const std::string& text : {kDeviceText, Repeat(kDeviceText + "\n", 400)}) {
        CQRCodeGL qr;
        qr.Initialize(1, nullptr, nullptr, text.c_str());
        int size[2];
        qr.GetSize(size);
        // The factor depends on the unscaled side: 84 pixels would need about 4.29, making a
        // module some 17.1 pixels wide. Module edges then fall between pixels, hence the tolerance
        // on the width below.
        qr.SetUniformScale(360.0f / static_cast<float>(size[0]));
        Draw(qr);
        const RECT drawn = screen.Covered(kWhite);
        EXPECT_NEAR(drawn.right - drawn.left, 360, 4) << text.size();
        EXPECT_EQ(ReadFrame(), text) << text.size();
    }
}

TEST_F(QRCodeGL, ModulesLieWhereTheEncoderPutThemTopRowAtTheTop) {
    const char* text = "HELLO WORLD 0123456789";
    CQREncoder ref;
    // Level, version and mask choice have to match the control's defaults, or the modules differ.
    // With length 0 the encoder measures the terminated text itself.
    ASSERT_TRUE(ref.Encode(CQREncoder::LevelL, 0, TRUE, -1, reinterpret_cast<const BYTE*>(text), 0));
    CQRCodeGL qr;
    qr.Initialize(1, nullptr, nullptr, text);
    Draw(qr);
    const int n = ref.GetSize();
    // Half of the 4 * n pixel side is 2 * n. For n = 21 the corner is at 380 - 42 = 338, and the
    // loop's + 2 samples well inside each module.
    const int left = screen.Width() / 2 - 2 * n, top = screen.Height() / 2 - 2 * n;
    int wrong = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const Rgb p = screen.Pixel(left + 4 * x + 2, top + 4 * y + 2);
            const Rgb expected = ref.GetModule(x, y) ? Rgb{0, 0, 0} : kWhite;
            // Mismatches are counted, so a flipped picture gives one failure and not hundreds.
            wrong += p == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Finders at the top corners and the bottom left; the bottom right is data.
    EXPECT_EQ(screen.Pixel(left + 1, top + 1), (Rgb{0, 0, 0}));
    // The last module covers offsets 4 * n - 4 to 4 * n - 1, so 4 * n - 2 lies within it.
    EXPECT_EQ(screen.Pixel(left + 4 * n - 2, top + 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(screen.Pixel(left + 1, top + 4 * n - 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(screen.Pixel(left + 4 * 7 + 2, top + 4 * 7 + 2), kWhite); // the separator's corner
}

TEST_F(QRCodeGL, SizeFollowsTheVersionAndNothingIsDrawnWithoutASymbol) {
    struct Case {
        std::string text;
        bool bNull;
        int side;
    };
    // Sides are modules times 4: 21 gives 84, 25 gives 100 and 177 gives 708. One byte beyond 2953
    // leaves no symbol, and so side 0.
    const Case cases[] = {
        {"1", false, 84}, {Repeat("a", 18), false, 100}, {Repeat("a", 2953), false, 708}, {"", false, 0},
        {"", true, 0},    {Repeat("a", 2954), false, 0},
    };
    for (const Case& c : cases) {
        CQRCodeGL qr;
        guitest::DebugLog log;
        // Initialize succeeds even when no symbol results; the size of 0 is what tells a caller.
        EXPECT_TRUE(qr.Initialize(7, nullptr, nullptr, c.bNull ? nullptr : c.text.c_str()));
        // A text that gets no symbol says why.
        const char* reason = c.text.empty() ? "nothing to encode" : "too long for any version at this level";
        EXPECT_EQ(log.Count(reason), c.side == 0 ? 1 : 0) << log.Text();
        // Starting from -1 shows up a GetSize that writes nothing for an empty control.
        int size[2] = {-1, -1};
        qr.GetSize(size);
        EXPECT_EQ(size[0], c.side) << c.text.size();
        EXPECT_EQ(size[1], c.side) << c.text.size();
        Draw(qr);
        const RECT drawn = screen.Covered(kWhite);
        if (c.side == 0) {
            EXPECT_GE(drawn.left, drawn.right) << c.text.size();
            continue;
        }
        // No quiet zone: the finders' dark corners are the picture's edges.
        EXPECT_EQ(drawn.left, (screen.Width() - c.side) / 2);
        EXPECT_EQ(drawn.right - drawn.left, c.side);
        EXPECT_EQ(drawn.bottom - drawn.top, c.side);
    }
}

TEST_F(QRCodeGL, APlacedControlDrawsOnItsScreenRectangle) {
    // An 84-pixel symbol moved by up to 200 reaches 242 from the centre, inside the 380 available,
    // so no edge is clipped.
    const float places[][2] = {{0, 0}, {120, -80}, {-200, 150}};
    for (const auto& place : places) {
        CQRCodeGL qr;
        qr.Initialize(1, nullptr, nullptr, "placed");
        qr.SetPos(place[0], place[1], 0, FALSE);
        Draw(qr);
        RECT rc;
        qr.GetScreenRect(rc);
        const RECT drawn = screen.Covered(kWhite);
        EXPECT_EQ(drawn.left, rc.left) << place[0];
        EXPECT_EQ(drawn.top, rc.top) << place[1];
        EXPECT_EQ(drawn.right, rc.right) << place[0];
        EXPECT_EQ(drawn.bottom, rc.bottom) << place[1];
        EXPECT_EQ(ReadFrame(), "placed");
    }
}

TEST_F(QRCodeGL, DrawsInTheControlsColourBrightnessAndAlpha) {
    struct Case {
        std::array<float, 4> colour;
        float brightness, alpha;
        Rgb dark;
    };
    // Half alpha mixes red with the white frame: green and blue become 0.5 * 255 = 127.5, expected
    // as 128. Half brightness scales blue to the same value.
    const Case cases[] = {
        {{0, 0, 0, 1}, 1.0f, 1.0f, {0, 0, 0}},
        {{1, 0, 0, 1}, 1.0f, 1.0f, {255, 0, 0}},
        {{0, 0, 1, 1}, 0.5f, 1.0f, {0, 0, 128}},
        {{1, 0, 0, 1}, 1.0f, 0.5f, {255, 128, 128}},
    };
    for (const Case& c : cases) {
        CQRCodeGL qr;
        qr.Initialize(1, nullptr, nullptr, "colour");
        qr.SetColor(c.colour.data(), FALSE);
        qr.SetBrightness(c.brightness);
        qr.SetAlpha(c.alpha, FALSE);
        Draw(qr);
        const int left = screen.Width() / 2 - 42, top = screen.Height() / 2 - 42;
        EXPECT_TRUE(Near(screen.Pixel(left + 1, top + 1), c.dark)) << c.brightness << " " << c.alpha;
        // Column 7 of the top row is the separator beside the finder, light for any text and mask.
        EXPECT_EQ(screen.Pixel(left + 4 * 7 + 2, top + 1), kWhite); // light modules are transparent
    }
}

TEST_F(QRCodeGL, HiddenOrDrawDisabledDrawsNothing) {
    for (int hide = 0; hide < 2; ++hide) {
        CQRCodeGL qr;
        qr.Initialize(1, nullptr, nullptr, "hidden");
        if (hide)
            qr.SetVisible(FALSE, FALSE);
        else
            qr.SetDrawEnable(FALSE);
        Draw(qr);
        const RECT drawn = screen.Covered(kWhite);
        EXPECT_GE(drawn.left, drawn.right) << hide;
    }
}

TEST_F(QRCodeGL, TakesNoInputAndIsReadyAtRest) {
    CQRCodeGL qr;
    qr.Initialize(1, nullptr, nullptr, "input");
    qr.SetPos(0, 0, 0, FALSE);
    // The point is the centre of the control, so a refusal cannot come from missing it.
    const TouchPoint pt = {static_cast<int>(screen.Width() / 2), static_cast<int>(screen.Height() / 2)};
    EXPECT_FALSE(qr.OnTouchDown(&pt));
    EXPECT_FALSE(qr.OnTouchMove(&pt));
    EXPECT_FALSE(qr.OnTouchUp(&pt));
    EXPECT_FALSE(qr.OnMessage(nullptr));
    EXPECT_FALSE(qr.IsTouched());
    EXPECT_TRUE(qr.IsReady());
}

TEST_F(QRCodeGL, ImageQuadCoversThePictureNotItsPadding) {
    const int side = 84; // a version-1 symbol, in a 128 x 128 texture
    std::vector<BYTE> pixels(side * side, 255);
    CQRImageGL image;
    ASSERT_TRUE(image.CreateFromRaw(5, nullptr, pixels.data(), 1, 0, side, side, GL_ALPHA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(image.GetImageId(), 5);
    int size[2];
    image.GetSize(size);
    EXPECT_EQ(size[0], side);
    EXPECT_EQ(size[1], side);
    const std::vector<GLfloat> vertices(image.GetVertices(), image.GetVertices() + 12);
    // The corners run left bottom, left top, right bottom, right top, the order of a triangle
    // strip. The texture coordinates must follow the same order.
    EXPECT_EQ(vertices, (std::vector<GLfloat>{-42, -42, 0, -42, 42, 0, 42, -42, 0, 42, 42, 0}));
    // 84 / 128 is 0.65625, exact in binary, so the floats can be compared for equality.
    const float u = 84.0f / 128.0f;
    const std::vector<GLfloat> coords(image.GetTexCoords(), image.GetTexCoords() + 8);
    EXPECT_EQ(coords, (std::vector<GLfloat>{0, 0, 0, u, u, 0, u, u}));
    RECT rc;
    image.GetScreenRect(rc);
    // Centred on the screen, where the unplaced picture is drawn.
    EXPECT_EQ(rc.left, 380 - side / 2);
    EXPECT_EQ(rc.top, 380 - side / 2);
    EXPECT_EQ(rc.right, 380 + side / 2);
    EXPECT_EQ(rc.bottom, 380 + side / 2);
    // Made again, the old texture goes (the leak check would see it otherwise).
    ASSERT_TRUE(image.CreateFromRaw(5, nullptr, pixels.data(), 1, 0, side, side, GL_ALPHA, GL_UNSIGNED_BYTE));
    EXPECT_FALSE(image.CreateFromRaw(5, nullptr, nullptr, 1, 0, side, side, GL_ALPHA, GL_UNSIGNED_BYTE));
    // A failed call leaves no texture, not the previous picture.
    EXPECT_EQ(image.GetTexture(), nullptr);
}

} // namespace
