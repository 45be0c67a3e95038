// The video-port container and its port over the test-pattern inputs: connections, formats, the
// fields written into an overlay, signal status, steps made to fail, and "ddraw.dll" by name.
#include <gtest/gtest.h>

#include <vector>

#include "ddvideo.h"
#include "KernelTestSupport.h"
#include "PixelBlit.h"
#include "velmora/Overlays.h"
#include "velmora/VideoInput.h"
#include "VideoPattern.h"
#include "windows.h"

namespace {

using velmora::DirectDrawStep;
using velmora::VideoSource;

// The overlay's size, which is also the prescale size, so one overlay pixel is one prescaled pixel
// and the sampling points below can be computed from it.
constexpr DWORD kWidth = 400, kHeight = 240;

// Composes the whole screen anew and returns one pixel as 0xRRGGBB, dropping the fourth byte. On a
// screen 800 wide, pixel (2, 1) starts at byte (800 + 2) * 4 = 3208. Two calls may see different
// fields, so checks after a change of input poll with Eventually. The caller must keep x and y on
// the screen.
DWORD ScreenPixel(int x, int y) {
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
    return DWORD{p[0]} << 16 | DWORD{p[1]} << 8 | p[2];
}

// Builds a DirectDraw object, its video-port container, a primary surface and a flipping overlay
// for each test, and checks at the end that all of them are gone. The port is left to the tests,
// which make it through Start or directly. Signal, colour system and source are set again in SetUp
// because they live outside the fixture and would carry over from the test before.
class VideoPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera's surface is made at its first show and kept: made before the count is taken.
        velmora::ShowCameraPicture(true);
        velmora::ShowCameraPicture(false);
        baseline = velmora::LiveDirectDrawObjects();
        velmora::SetVideoSignal(true);
        velmora::SetVideoColorSystem(0);
        velmora::SelectVideoSource(VideoSource::Camera);
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        // The container is a reference of its own besides dd, so TearDown releases both.
        ASSERT_EQ(dd->QueryInterface(IID_IDDVideoPortContainer, reinterpret_cast<void**>(&container)), DD_OK);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOPORT;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        // The descriptor is used again for the overlay. Flags and caps are assigned rather than
        // added to, so nothing of the primary's request remains.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
        desc.dwWidth = kWidth;
        desc.dwHeight = kHeight;
        desc.dwBackBufferCount = 2;
        desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY | DDSCAPS_VIDEOPORT;
        desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
        ASSERT_EQ(dd->CreateSurface(&desc, &overlay, nullptr), DD_OK);
    }
    // Faults are cleared first, so that none set by a test can reach the cleanup or the next test.
    // The port and container go before the overlay they may be writing to, and dd goes last. The
    // live count is compared only after all releases, so a reference leaked by a test fails here.
    void TearDown() override {
        velmora::ClearDirectDrawFaults();
        velmora::ShowCameraPicture(false);
        // Either pointer may be null. A test that releases the port itself has to reset it to
        // null, or it would be released twice here.
        for (IUnknown* p : std::vector<IUnknown*>{port, container}) {
            if (p)
                p->Release();
        }
        overlay->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr);
        overlay->Release();
        primary->Release();
        dd->Release();
        EXPECT_EQ(velmora::LiveDirectDrawObjects(), baseline);
        velmora::SetVideoSignal(true);
    }

    // A description the container accepts, which tests can then spoil in one place. The default of
    // 16666 microseconds per field makes about 60 fields a second.
    DDVIDEOPORTDESC Description(DWORD height = 495, DWORD usPerField = 16666) const {
        DDVIDEOPORTDESC d = {};
        d.dwSize = sizeof d;
        d.dwFieldWidth = 720;
        d.dwFieldHeight = height;
        d.dwMicrosecondsPerField = usPerField;
        d.dwMaxPixelsPerSecond = 720 * 480 * 30;
        d.VideoPortType = {sizeof(DDVIDEOPORTCONNECT), 8, DDVPTYPE_CCIR656, 0};
        return d;
    }
    // Runs the three steps in their required order: create the port, give it the overlay as
    // target, start the video. DD_OK is zero, so any other result ends the sequence and is
    // returned. A failure after the first step leaves port set, and the caller or TearDown must
    // release it.
    HRESULT Start() {
        DDVIDEOPORTDESC d = Description();
        if (HRESULT hr = container->CreateVideoPort(DDVPCREATE_VIDEOONLY, &d, &port, nullptr))
            return hr;
        if (HRESULT hr = port->SetTargetSurface(overlay, DDVPTARGET_VIDEO))
            return hr;
        // Both info and the pixel format it points to are fixture members, so the pointer stays
        // valid after Start returns, while the port is running.
        info = {};
        info.dwSize = sizeof info;
        info.dwVPFlags = 1u << 24 | DDVP_CROP | DDVP_PRESCALE;
        // The crop begins 5 lines above the field and ends at 15 + 240 - 5 = 250, so it spans 255
        // lines, which the prescale brings to 240.
        info.rCrop = {0, -5, 720, 15 + 240 - 5};
        info.dwPrescaleWidth = kWidth;
        info.dwPrescaleHeight = kHeight;
        info.lpddpfInputFormat = &uyvy;
        return port->StartVideo(&info);
    }
    // Source and destination have the same size, so nothing is scaled and overlay pixel (a, b)
    // appears at screen position (x + a, y + b). A failed assertion here returns from this helper
    // only, not from the calling test.
    void ShowAt(int x, int y) {
        RECT src{0, 0, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
        RECT dst{x, y, x + static_cast<LONG>(kWidth), y + static_cast<LONG>(kHeight)};
        ASSERT_EQ(overlay->UpdateOverlay(&src, primary, &dst, DDOVER_SHOW, nullptr), DD_OK);
    }

    velmora::test::TempRoot root;
    int baseline = 0;
    IDirectDraw* dd = nullptr;
    IDDVideoPortContainer* container = nullptr;
    IDirectDrawVideoPort* port = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* overlay = nullptr;
    DDPIXELFORMAT uyvy = {sizeof(DDPIXELFORMAT), DDPF_FOURCC, kFourCCUYVY, 16, 0, 0, 0, 0};
    DDVIDEOPORTINFO info = {};
};

TEST_F(VideoPortTest, ListsAnswerTheirCountAndMoreDataWhenTheArrayIsShort) {
    DWORD n = 0;
    // Without an array the call only reports how many entries there are.
    ASSERT_EQ(container->GetVideoPortConnectInfo(0, &n, nullptr), DD_OK);
    ASSERT_EQ(n, 2u);
    DDVIDEOPORTCONNECT one[1] = {};
    // On input the count is the array's capacity. With room for one of two entries the call still
    // fills that one, but answers DDERR_MOREDATA.
    n = 1;
    EXPECT_EQ(container->GetVideoPortConnectInfo(0, &n, one), DDERR_MOREDATA);
    EXPECT_TRUE(IsEqualGUID(one[0].guidTypeID, DDVPTYPE_E_HREFH_VREFH));
    DDVIDEOPORTCONNECT all[4] = {};
    // A larger capacity is fine, and the count comes back as the number of entries written, here
    // 2.
    n = 4;
    ASSERT_EQ(container->GetVideoPortConnectInfo(0, &n, all), DD_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_TRUE(IsEqualGUID(all[1].guidTypeID, DDVPTYPE_CCIR656));
    // Port 0 is the only one, so number 1 is refused.
    EXPECT_EQ(container->GetVideoPortConnectInfo(1, &n, all), DDERR_INVALIDPARAMS);

    DDVIDEOPORTDESC d = Description();
    ASSERT_EQ(container->CreateVideoPort(DDVPCREATE_VIDEOONLY, &d, &port, nullptr), DD_OK);
    DDPIXELFORMAT in[4] = {};
    n = 4;
    ASSERT_EQ(port->GetInputFormats(&n, in, DDVPFORMAT_VIDEO), DD_OK);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(in[0].dwFourCC, kFourCCYUYV);
    EXPECT_EQ(in[1].dwFourCC, kFourCCUYVY);
    DDPIXELFORMAT out[6] = {};
    n = 6;
    // The output formats depend on the input format passed in. UYVY offers a second, 16-bit one,
    // whose red mask 0xF800 covers the top five bits.
    ASSERT_EQ(port->GetOutputFormats(&in[1], &n, out, DDVPFORMAT_VIDEO), DD_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(out[1].dwRGBBitCount, 16u);
    EXPECT_EQ(out[1].dwRBitMask, 0xF800u);
    // The call before overwrote the count with 2, so the capacity has to be set again.
    n = 6;
    ASSERT_EQ(port->GetOutputFormats(&in[0], &n, out, DDVPFORMAT_VIDEO), DD_OK);
    EXPECT_EQ(n, 1u); // YUYV converts to 32-bit RGB alone
    EXPECT_EQ(out[0].dwRGBBitCount, 32u);
}

// Each case starts from a valid description and spoils one field, so a refusal can be put down to
// that field. The port pointer must stay null, as there is nothing for a caller to release.
TEST_F(VideoPortTest, RefusesADescriptionItCannotTake) {
    struct Case {
        const char* what;
        void (*spoil)(DDVIDEOPORTDESC*);
    } cases[] = {
        {"size", [](DDVIDEOPORTDESC* d) { d->dwSize = 60; }},
        {"no field time", [](DDVIDEOPORTDESC* d) { d->dwMicrosecondsPerField = 0; }},
        {"too wide", [](DDVIDEOPORTDESC* d) { d->dwFieldWidth = 4096; }},
        {"other port", [](DDVIDEOPORTDESC* d) { d->dwVideoPortID = 3; }},
        {"unknown connection", [](DDVIDEOPORTDESC* d) { d->VideoPortType.guidTypeID = IID_IUnknown; }},
    };
    for (const Case& c : cases) {
        DDVIDEOPORTDESC d = Description();
        c.spoil(&d);
        IDirectDrawVideoPort* p = nullptr;
        EXPECT_EQ(container->CreateVideoPort(DDVPCREATE_VIDEOONLY, &d, &p, nullptr), DDERR_INVALIDPARAMS)
            << c.what;
        EXPECT_EQ(p, nullptr);
    }
}

TEST_F(VideoPortTest, FieldsDrawTheSourcesPatternIntoTheShownOverlay) {
    ASSERT_EQ(Start(), DD_OK);
    EXPECT_GE(velmora::VideoFieldsDelivered(), 1u); // the first field is there at once
    ShowAt(100, 50);
    for (int bar = 0; bar < 8; ++bar) {
        // Samples the middle of each bar. A bar is 400 / 8 = 50 pixels wide, so bar 3 is read at
        // 100 + 150 + 25 = 275, halfway down the overlay and away from the corner marks and the
        // bottom squares.
        int x = 100 + static_cast<int>(kWidth) * bar / 8 + 25;
        EXPECT_EQ(ScreenPixel(x, 50 + 120), velmora::kVideoBarColours[bar]) << "bar " << bar;
    }
    EXPECT_EQ(ScreenPixel(100 + 2, 50 + 2), 0x808080u); // the camera marks the top left
    EXPECT_EQ(ScreenPixel(0, 0), 0u);                   // no overlay there
    // The MHL receiver marks the top right corner instead, from the next field on.
    velmora::SelectVideoSource(VideoSource::Mhl);
    // The switch shows only once another field is drawn, so the pixel is polled. It lies three
    // pixels in from the overlay's right edge, at 100 + 400 - 3 = 497.
    ASSERT_TRUE(velmora::test::Eventually([&] { return ScreenPixel(100 + kWidth - 3, 52) == 0x808080u; }));
    // With the mark moved, the left corner shows the white first bar again.
    EXPECT_EQ(ScreenPixel(100 + 2, 52), 0xFFFFFFu);
    unsigned before = velmora::VideoFieldsDelivered();
    // The count is compared with an earlier reading, not a fixed number, since fields keep
    // arriving at their own pace.
    ASSERT_TRUE(velmora::test::Eventually([&] { return velmora::VideoFieldsDelivered() >= before + 3; }));
    EXPECT_EQ(port->StopVideo(), DD_OK);
    // Stopping is not repeatable: the second call reports that no video is active. The delivered
    // count also falls back to zero.
    EXPECT_EQ(port->StopVideo(), DDERR_VIDEONOTACTIVE);
    EXPECT_EQ(velmora::VideoFieldsDelivered(), 0u);
}

TEST_F(VideoPortTest, SignalStatusCarriesTheColourSystemAndNoFieldComesWithoutASignal) {
    ASSERT_EQ(Start(), DD_OK);
    DWORD status = 0;
    ASSERT_EQ(port->GetVideoSignalStatus(&status), DD_OK);
    EXPECT_EQ(status, DWORD{DDVPSQ_SIGNALOK});
    velmora::SetVideoColorSystem(4);
    velmora::SetVideoSignal(false);
    ASSERT_EQ(port->GetVideoSignalStatus(&status), DD_OK);
    // The colour system sits in the upper 16 bits and the signal state in the lower ones, so
    // system 4 without a signal reads as 4 << 16 combined with DDVPSQ_NOSIGNAL.
    EXPECT_EQ(status, 4u << 16 | DDVPSQ_NOSIGNAL);
    velmora::SetVideoColorSystem(255);
    ASSERT_EQ(port->GetVideoSignalStatus(&status), DD_OK);
    EXPECT_EQ(status >> 16, 255u);
    // Without a signal the port writes black and counts no field; with it back the bars return.
    ShowAt(0, 0);
    // Column 10 lies in the first bar, which is white while there is a signal, so black here can
    // only come from the missing signal.
    ASSERT_TRUE(velmora::test::Eventually([&] { return ScreenPixel(10, 120) == 0u; }));
    // Read once black is on the screen, so a higher count later belongs to fields drawn after the
    // signal returned.
    unsigned stood = velmora::VideoFieldsDelivered();
    EXPECT_EQ(ScreenPixel(10, 120), 0u);
    velmora::SetVideoSignal(true);
    ASSERT_TRUE(velmora::test::Eventually([&] { return ScreenPixel(10, 120) == 0xFFFFFFu; }));
    EXPECT_GT(velmora::VideoFieldsDelivered(), stood);
}

TEST_F(VideoPortTest, TheStatusSaysWhatRuns) {
    ASSERT_EQ(Start(), DD_OK);
    ShowAt(144, 80);
    DDCOLORCONTROL c = {};
    c.dwSize = sizeof c;
    // Reads the current controls first, so that only brightness and hue change when the structure
    // is written back.
    ASSERT_EQ(port->GetColorControls(&c), DD_OK);
    c.lBrightness = 5000;
    c.lHue = -90;
    ASSERT_EQ(port->SetColorControls(&c), DD_OK);
    std::string all;
    for (const std::string& l : velmora::VideoStatusLines())
        all += l + "\n";
    // Most wanted texts end in a newline so that they match to the end of a line: "running 1" must
    // not be satisfied by "running 10". The rectangle is position then size, as given to ShowAt.
    for (const char* want : {"running 1\n", "input camera\n", "signal on\n", "rect 144 80 400 240\n",
                             "source 720x495 field 16666 us\n", "prescale 400x240 flags 0x01000044\n",
                             "brightness 5000", "hue -90"})
        EXPECT_NE(all.find(want), std::string::npos) << want << " in\n" << all;
}

// Makes each step of Start fail in turn and expects exactly the injected error back.
TEST_F(VideoPortTest, AStepMadeToFailAnswersItsError) {
    struct Case {
        DirectDrawStep step;
        HRESULT error;
    } cases[] = {{DirectDrawStep::CreateVideoPort, DDERR_OUTOFCAPS},
                 {DirectDrawStep::SetTargetSurface, DDERR_INVALIDOBJECT},
                 {DirectDrawStep::StartVideo, DDERR_GENERIC}};
    for (const Case& c : cases) {
        velmora::FailDirectDrawStep(c.step, c.error);
        EXPECT_EQ(Start(), c.error);
        // The fault is removed before the next round, or it would also stop the following case.
        // The port exists when a later step failed but is null when its own creation did, hence
        // the test before the release.
        velmora::ClearDirectDrawFaults();
        if (port)
            port->Release();
        port = nullptr;
    }
    velmora::FailDirectDrawStep(DirectDrawStep::Create, DDERR_GENERIC);
    IDirectDraw* other = nullptr;
    // A failed creation must leave the caller's pointer null.
    EXPECT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DDERR_GENERIC);
    EXPECT_EQ(other, nullptr);
}

// Releasing the last reference has to stop the video without StopVideo being called. Setting the
// pointer to null keeps TearDown from releasing it again.
TEST_F(VideoPortTest, ThePortReleasedWhileRunningStopsItsFields) {
    ASSERT_EQ(Start(), DD_OK);
    port->Release();
    port = nullptr;
    EXPECT_EQ(velmora::VideoFieldsDelivered(), 0u);
}

TEST_F(VideoPortTest, TheCameraPictureLiesOverEveryOverlay) {
    ASSERT_EQ(Start(), DD_OK);
    ShowAt(0, 0);
    // With the MHL source the overlay's mark is at its right corner, so its left corner is white.
    // Grey at (2, 2) afterwards therefore proves that the camera picture lies on top.
    velmora::SelectVideoSource(VideoSource::Mhl);
    ASSERT_TRUE(velmora::test::Eventually([&] { return ScreenPixel(kWidth - 3, 2) == 0x808080u; }));
    velmora::ShowCameraPicture(true);
    int w = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_EQ(ScreenPixel(2, 2), 0x808080u);
    // Samples bar 5 of the full-screen camera picture, to the right of the overlay. On a screen
    // 800 wide that is 500 + 10 = 510, where black returns once the picture is hidden.
    EXPECT_EQ(ScreenPixel(w * 5 / 8 + 10, 200), velmora::kVideoBarColours[5]);
    velmora::ShowCameraPicture(false);
    EXPECT_EQ(ScreenPixel(w * 5 / 8 + 10, 200), 0u);
}

// The field number the squares along the bottom of one composed screen show, bit 0 leftmost.
unsigned ScreenFieldNumber() {
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    int side = velmora::VideoPattern::SquareSize(screen.width, screen.height);
    unsigned field = 0;
    for (int bit = 0; bit < 16; ++bit) {
        // Aims at the middle of each of 16 equal columns, half a square above the bottom. On a
        // screen 800 wide, bit 3 is read at 150 + 25 = 175.
        int x = screen.width * bit / 16 + screen.width / 32, y = screen.height - side / 2 - 1;
        // A white square sets its bit and a black one leaves it clear, and the red byte alone
        // tells them apart. Only the low 16 bits of a field number can be read this way.
        field |= (screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4] == 255 ? 1u : 0u) << bit;
    }
    return field;
}

// In reverse the camera is live: its field squares count on while it shows.
TEST_F(VideoPortTest, TheCameraPictureRunsItsFields) {
    velmora::ShowCameraPicture(true);
    EXPECT_GE(velmora::CameraFieldsDelivered(), 1u); // the first field is there at once
    unsigned first = 0;
    // The lambda stores the number it accepted, so the next wait compares against a field that was
    // really on the screen.
    ASSERT_TRUE(velmora::test::Eventually([&] { return (first = ScreenFieldNumber()) >= 2; }));
    ASSERT_TRUE(velmora::test::Eventually([&] { return ScreenFieldNumber() > first; }));
    std::string all;
    for (const std::string& l : velmora::VideoStatusLines())
        all += l + "\n";
    EXPECT_NE(all.find("camera picture shown\ncamera fields "), std::string::npos) << all;
    velmora::ShowCameraPicture(false);
    EXPECT_FALSE(velmora::CameraPictureShown());
}

TEST(DirectDrawLibrary, BindsByName) {
    HMODULE module = LoadLibrary(u"ddraw.dll");
    ASSERT_NE(module, nullptr);
    using Create = HRESULT (*)(GUID*, IDirectDraw**, IUnknown*);
    // The cast must match the exported function's signature exactly, since nothing checks it at
    // the call.
    auto create = reinterpret_cast<Create>(GetProcAddress(module, "DirectDrawCreate"));
    ASSERT_NE(create, nullptr);
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(create(nullptr, &dd, nullptr), DD_OK);
    // The object is released before the library, whose code it may still need.
    dd->Release();
    FreeLibrary(module);
}

// Draws into plain memory, without DirectDraw, at a small and a full size to show that every
// position scales with the width and height.
TEST(VideoPattern, FieldNumberSquaresAndMarkAtAnySize) {
    for (auto [w, h] : {std::pair{64, 32}, std::pair{800, 480}}) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        velmora::PixelPlane plane{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4};
        // 0x8005 sets bits 0, 2 and 15, which covers both ends of the row and is not symmetric, so
        // a reversed bit order would be noticed.
        velmora::VideoPattern::Draw(plane, VideoSource::Mhl, 0x8005);
        int side = velmora::VideoPattern::SquareSize(w, h);
        auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
        for (int bit = 0; bit < 16; ++bit) {
            uint32_t want = (0x8005 >> bit & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            EXPECT_EQ(at(w * bit / 16 + w / 32, h - side / 2 - 1), want) << w << " bit " << bit;
        }
        EXPECT_EQ(at(w - 1, 0), velmora::VideoPattern::kMarkColour);
        EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
        // Reads just inside the left edge of bar 3, at x = 25 for width 64 and x = 301 for width
        // 800. The bar colours carry no alpha, so full opacity is added for the comparison.
        EXPECT_EQ(at(w * 3 / 8 + 1, h / 2), 0xFF000000u | velmora::kVideoBarColours[3]);
    }
}

} // namespace
