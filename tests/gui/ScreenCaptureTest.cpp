// The still of the screen: the primary surface holds the last presented frame, and CaptureScreen
// copies it into a texture.
#include <gtest/gtest.h>

#include <vector>

#include "ddraw.h"
#include "GlScreen.h"
#include "gui/TextureGL.h"
#include "TextureTestSupport.h"
#include "velmora/FrameCapture.h"

namespace {

using guitest::Rgb;

// Checks that a presented frame can be read back, through a locked DirectDraw surface and through
// a texture. The order matters: capturing is requested in SetUp, then a frame is begun and
// presented, and after that it can be locked or captured; before the first present both ways fail.
// The request is made outside the fixture's own state, so TearDown withdraws it for the tests that
// follow.
class ScreenCapture : public ::testing::Test {
protected:
    GlScreen screen{64, 32};
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::RequestFrameCapture(true); // no render driver holds the frames of this screen
    }
    void TearDown() override { velmora::RequestFrameCapture(false); }

    // A failed assertion leaves this helper but not the test that called it; the test is still
    // marked as failed.
    void Present() { ASSERT_TRUE(screen.Present()); }

    // The caller owns the returned surface and must release it. When creation fails the result is
    // null, which the caller has to check.
    static IDirectDrawSurface* Primary(IDirectDraw* pDD) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* pSurface = nullptr;
        EXPECT_EQ(pDD->CreateSurface(&desc, &pSurface, nullptr), DD_OK);
        return pSurface;
    }
};

TEST_F(ScreenCapture, ThePrimarySurfaceLocksAsTheLastFrameInX8R8G8B8) {
    IDirectDraw* pDD = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &pDD, nullptr), DD_OK);
    IDirectDrawSurface* pSurface = Primary(pDD);
    ASSERT_NE(pSurface, nullptr);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(pSurface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr),
              DDERR_SURFACELOST); // nothing shown yet

    screen.BeginFrame(1.0f, 0.5f, 0.0f);
    Present();
    // The surface created before the first frame serves the new one; it need not be created again.
    ASSERT_EQ(pSurface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
    EXPECT_EQ(desc.dwWidth, 64u);
    EXPECT_EQ(desc.dwHeight, 32u);
    // The rows follow each other without padding: 64 pixels of 4 bytes make 256.
    EXPECT_EQ(desc.lPitch, 64 * 4);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    // In memory the low byte of a pixel comes first, so the order is blue, green, red. Green at
    // 0.5 is 127.5, which may round either way.
    const BYTE* p = static_cast<const BYTE*>(desc.lpSurface);
    EXPECT_EQ(p[0], 0); // blue
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 255); // red
    EXPECT_EQ(pSurface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(pSurface->Unlock(nullptr), DDERR_NOTLOCKED);
    // Zero means that no reference is left: the locks above have not kept one on the surface, nor
    // the surface on its DirectDraw object.
    EXPECT_EQ(pSurface->Release(), 0u);
    EXPECT_EQ(pDD->Release(), 0u);
}

TEST_F(ScreenCapture, OnlyTheDefaultDriverAndThePrimarySurfaceAreServed) {
    IDirectDraw* pDD = nullptr;
    GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectDrawCreate(&other, &pDD, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(pDD, nullptr);
    ASSERT_EQ(DirectDrawCreate(nullptr, &pDD, nullptr), DD_OK);
    EXPECT_EQ(pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    // The caps field is marked as filled in but stays 0, so the primary surface is not asked for.
    desc.dwFlags = DDSD_CAPS; // an off-screen surface
    IDirectDrawSurface* pSurface = nullptr;
    EXPECT_EQ(pDD->CreateSurface(&desc, &pSurface, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(pSurface, nullptr);
    pDD->Release();
}

TEST_F(ScreenCapture, ACapturedTextureDrawsThePresentedColour) {
    screen.BeginFrame(0.0f, 0.8f, 0.4f);
    Present();
    CTextureGL still;
    ASSERT_TRUE(still.CreateEmpty(64, 32, GL_RGBA, GL_UNSIGNED_BYTE));
    ASSERT_TRUE(still.CaptureScreen());
    // The capture is already done; clearing to black makes sure the colour checked below comes
    // from the texture.
    screen.BeginFrame();
    guitest::DrawTexture(screen, still, 0, 0, 1);
    // 0.8 and 0.4 of 255 are 204 and 102. The texture is as large as the screen, so the last pixel
    // at 63, 31 must show the colour as well.
    EXPECT_TRUE(guitest::Near(screen.Pixel(20, 10), (Rgb{0, 204, 102}), 2))
        << guitest::Describe(screen.Pixel(20, 10));
    EXPECT_TRUE(guitest::Near(screen.Pixel(63, 31), (Rgb{0, 204, 102}), 2));
}

TEST_F(ScreenCapture, WithoutAPresentedFrameTheCaptureFailsAndATooLargeTextureIsNotOverread) {
    CTextureGL still;
    ASSERT_TRUE(still.CreateEmpty(64, 32, GL_RGBA, GL_UNSIGNED_BYTE));
    // The texture itself is ready, so the missing frame is the reason for the failure. A frame
    // kept from an earlier test would make this check fail.
    EXPECT_FALSE(still.CaptureScreen());
    screen.BeginFrame(0.0f, 0.0f, 1.0f);
    Present();
    CTextureGL larger;
    // Twice the frame's width and height: a copy that went by the texture's size would read past
    // the frame's rows. The capture still counts as a success.
    ASSERT_TRUE(larger.CreateEmpty(128, 64, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_TRUE(larger.CaptureScreen());
}

} // namespace
