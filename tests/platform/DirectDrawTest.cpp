// Off-screen and overlay surfaces: fills, alpha blits, GDI text as premultiplied alpha, the driver's
// caps, and the overlays composed over the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ddraw.h"
#include "GdiTestSupport.h"
#include "velmora/Overlays.h"
#include "windows.h"

namespace {

// Premultiplied means that the colour channels are already scaled by alpha, so half-covering red
// is 0x80800000 and not 0x80FF0000.
constexpr DWORD kBarFormatFlags = DDPF_RGB | DDPF_ALPHAPIXELS | DDPF_ALPHAPREMULT;

// Gives each test a DirectDraw object and a primary surface. Surfaces come from Make, which
// records them in made; TearDown releases those first, then the primary, then the object that
// created them all.
class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caps are set through a free function and outlive the DirectDraw object, so they are
        // put to a known state here and again in TearDown; otherwise a test that turns overlays
        // off would affect the ones after it.
        velmora::SetOverlayCaps(true, 0);
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    }
    void TearDown() override {
        for (IDirectDrawSurface* s : made)
            s->Release();
        primary->Release();
        dd->Release();
        velmora::SetOverlayCaps(true, 0);
    }
    // Returns null when the surface is refused, with the reason in hr if the caller passed one.
    // The fixture owns the result, so a test must not release it itself.
    IDirectDrawSurface* Make(DWORD width, DWORD height, DWORD caps = DDSCAPS_VIDEOMEMORY,
                             HRESULT* hr = nullptr) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = caps;
        desc.ddpfPixelFormat = {
            sizeof(DDPIXELFORMAT), kBarFormatFlags, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        IDirectDrawSurface* s = nullptr;
        HRESULT result = dd->CreateSurface(&desc, &s, nullptr);
        if (hr)
            *hr = result;
        if (s)
            made.push_back(s);
        return s;
    }
    // Copies the surface out as rows of 32-bit pixels, top row first. The single memcpy is right
    // only while the pitch is exactly width * 4, which the check before it verifies. In a 4 by 2
    // surface, index 4 is the first pixel of the second row.
    static std::vector<uint32_t> Pixels(IDirectDrawSurface* s) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
        EXPECT_EQ(desc.lPitch, static_cast<LONG>(desc.dwWidth * 4));
        std::vector<uint32_t> out(desc.dwWidth * desc.dwHeight);
        std::memcpy(out.data(), desc.lpSurface, out.size() * 4);
        s->Unlock(nullptr);
        return out;
    }
    // A null rectangle fills the whole surface. The ASSERT leaves this helper only, so the calling
    // test runs on after a failed fill.
    static void Fill(IDirectDrawSurface* s, DWORD value, RECT* r = nullptr) {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    }

    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    std::vector<IDirectDrawSurface*> made;
};

} // namespace

TEST_F(DirectDrawTest, FillsCopiesAndBlendsByPremultipliedAlphaScaled) {
    IDirectDrawSurface* dst = Make(4, 2);
    IDirectDrawSurface* src = Make(2, 1);
    Fill(dst, 0xFF0000FF); // opaque blue
    RECT left = {0, 0, 1, 1}, right = {1, 0, 2, 1};
    Fill(src, 0x80800000, &left);  // half-covering red, premultiplied
    Fill(src, 0x00000000, &right); // transparent
    RECT top = {0, 0, 4, 1};
    // Each channel becomes source + destination * (255 - alpha) / 255. For 0x80800000 over
    // 0xFF0000FF, red is 128 + 0, blue is 0 + 255 * 127 / 255 = 127 and alpha is 128 + 127 = 255,
    // which gives 0xFF80007F.
    ASSERT_EQ(dst->AlphaBlt(&top, src, nullptr, DDABLT_WAITNOTBUSY, nullptr), DD_OK);
    RECT bottom = {0, 1, 4, 2};
    ASSERT_EQ(dst->AlphaBlt(&bottom, src, nullptr, DDABLT_NOBLEND | DDABLT_WAITNOTBUSY, nullptr), DD_OK);
    std::vector<uint32_t> p = Pixels(dst);
    // Scaled twice across; blended: red over blue by half, transparent leaves blue.
    EXPECT_EQ(p[0], 0xFF80007F);
    EXPECT_EQ(p[1], 0xFF80007F);
    EXPECT_EQ(p[2], 0xFF0000FF);
    EXPECT_EQ(p[3], 0xFF0000FF);
    // Copied: the source pixels as they are.
    EXPECT_EQ(p[4], 0x80800000u);
    EXPECT_EQ(p[7], 0u);
    // The right edge 3 lies past the source's width of 2. Such a rectangle is refused, not cut
    // down to what exists.
    RECT outside = {1, 0, 3, 1};
    EXPECT_EQ(dst->AlphaBlt(nullptr, src, &outside, 0, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DirectDrawTest, TextThroughTheSurfaceDCShowsOnATransparentSurface) {
    IDirectDrawSurface* s = Make(200, 60);
    // Starting from all zero, alpha included, any alpha found later must come from the text
    // drawing.
    Fill(s, 0);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
    LOGFONT lf = gditest::Font(u"Tahoma", -30);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT r = {0, 0, 200, 60};
    DrawTextW(dc, u"88", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // GDI does not delete a font that is still selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    // Both kinds of pixel are needed: full alpha shows solid strokes, partial alpha shows that the
    // smoothed edges were turned into coverage and not into opaque greys.
    int opaque = 0, partial = 0;
    for (uint32_t px : Pixels(s)) {
        uint32_t a = px >> 24, red = (px >> 16) & 0xFF, blue = px & 0xFF;
        EXPECT_EQ(red, a) << "white premultiplied: each channel equals the alpha";
        EXPECT_EQ(blue, a);
        opaque += a == 255;
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(opaque, 50);
    EXPECT_GT(partial, 10);
}

TEST_F(DirectDrawTest, CapsTellOverlaySupportAndAlignmentAsSet) {
    DDCAPS caps = {};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_TRUE(caps.ddsCaps.dwCaps & DDSCAPS_OVERLAY);
    EXPECT_EQ(caps.dwOverlayAlignSize, 0u);
    // With an alignment of 0 a width of 250 is accepted; the same width is refused below once the
    // alignment is 32.
    ASSERT_NE(Make(250, 10, DDSCAPS_VIDEOMEMORY | DDSCAPS_OVERLAY | DDSCAPS_FLIP), nullptr);

    velmora::SetOverlayCaps(true, 32);
    ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_EQ(caps.dwOverlayAlignSize, 32u);
    HRESULT hr = DD_OK;
    // 250 is 7 * 32 + 26 and so is refused, while 256 is 8 * 32 and passes.
    EXPECT_EQ(Make(250, 10, DDSCAPS_OVERLAY, &hr), nullptr) << "a width off the alignment";
    EXPECT_NE(Make(256, 10, DDSCAPS_OVERLAY), nullptr);

    velmora::SetOverlayCaps(false, 0);
    ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_FALSE(caps.ddsCaps.dwCaps & DDSCAPS_OVERLAY);
    EXPECT_EQ(Make(256, 10, DDSCAPS_OVERLAY, &hr), nullptr);
    EXPECT_EQ(hr, DDERR_NOOVERLAYHW);
    EXPECT_NE(Make(256, 10), nullptr) << "off-screen surfaces need no overlay support";
}

TEST_F(DirectDrawTest, ShownOverlaysLieOverTheScreenInTheOrderShown) {
    IDirectDrawSurface* a = Make(10, 10, DDSCAPS_OVERLAY);
    IDirectDrawSurface* b = Make(10, 10, DDSCAPS_OVERLAY);
    Fill(a, 0xFFFF0000); // opaque red
    Fill(b, 0x8000FF00); // half green
    // a covers columns 100 to 109 and b columns 105 to 114. Column 102 therefore shows a alone,
    // 107 shows both and 112 shows b alone.
    RECT src = {0, 0, 10, 10}, atA = {100, 100, 110, 110}, atB = {105, 100, 115, 110};
    ASSERT_EQ(a->UpdateOverlay(&src, primary, &atA, DDOVER_SHOW | DDOVER_ALPHASRC, nullptr), DD_OK);
    ASSERT_EQ(b->UpdateOverlay(&src, primary, &atB, DDOVER_SHOW | DDOVER_ALPHASRC, nullptr), DD_OK);
    // Updating a, which is already shown, neither counts it a second time nor lifts it over b; the
    // order comes from when each was first shown.
    ASSERT_EQ(a->UpdateOverlay(&src, primary, &atA, DDOVER_SHOW | DDOVER_ALPHASRC, nullptr), DD_OK);
    EXPECT_EQ(velmora::ShownOverlayCount(), 2u);
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    ASSERT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
    auto at = [&](int x, int y) {
        const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(102, 105), (std::vector<int>{255, 0, 0, 255}));
    // The overlay's colours count as premultiplied, so green is added in full: 255 + 0. The red
    // beneath is weakened by alpha 128 to 255 * 127 / 255 = 127.
    EXPECT_EQ(at(107, 105), (std::vector<int>{127, 255, 0, 255})) << "b, shown later, lies over a";
    EXPECT_EQ(at(112, 105), (std::vector<int>{0, 255, 0, 255})) << "half green over the black screen";
    EXPECT_EQ(at(50, 50), (std::vector<int>{0, 0, 0, 255}));

    ASSERT_EQ(a->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr), DD_OK);
    ASSERT_EQ(b->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr), DD_OK);
    EXPECT_EQ(velmora::ShownOverlayCount(), 0u);
    // The frame is composed anew into the same object, and the lambda holds it by reference, so at
    // now reads the new pixels.
    velmora::ComposeScreen(&screen);
    EXPECT_EQ(at(102, 105), (std::vector<int>{0, 0, 0, 255}));
}
