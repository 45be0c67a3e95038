/*
 * Exercises a recorder that keeps the last presented frame as top-down RGBA and counts presented
 * frames. Pixels arrive either directly with Presented or later through a reader passed to Hold,
 * which runs only when Last or Keep needs it. Hold has to follow Presented, because a new frame
 * drops the held one, as does Release. Once read, the pixels are kept and survive Release.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameCapture.h"

using velmora::CapturedFrame;
using velmora::FrameCapture;

TEST(FrameCapture, TurnsGlRowsTopDown) {
    FrameCapture capture;
    // Two rows as GL reads them: the bottom row (all 1s) first, then the top row (all 2s).
    std::vector<uint8_t> bottomUp = {1, 1, 1, 1, 2, 2, 2, 2};
    capture.Presented(1, 2, bottomUp.data());
    CapturedFrame frame;
    ASSERT_TRUE(capture.Last(&frame));
    // Only the order of the rows changes. At width 1 a row is four bytes, so the two groups of
    // four swap places.
    EXPECT_EQ(frame.rgba, (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(FrameCapture, RequestsNestAndAnUnmatchedReleaseIsHarmless) {
    FrameCapture capture;
    // This release without a request must not push the count below zero. Otherwise the single
    // request at the end would only bring it back to zero, and Wanted would stay false.
    capture.Request(false);
    EXPECT_FALSE(capture.Wanted());
    capture.Request(true);
    capture.Request(true);
    capture.Request(false);
    EXPECT_TRUE(capture.Wanted());
    capture.Request(false);
    EXPECT_FALSE(capture.Wanted());
    capture.Request(true);
    EXPECT_TRUE(capture.Wanted());
}

TEST(FrameCapture, FrameWithoutPixelsDropsTheKeptOne) {
    FrameCapture capture;
    std::vector<uint8_t> pixel = {9, 9, 9, 9};
    capture.Presented(1, 1, pixel.data());
    capture.Presented(1, 1, nullptr);
    CapturedFrame frame;
    EXPECT_FALSE(capture.Last(&frame));
    // The frame without pixels still counts as presented.
    EXPECT_EQ(capture.Count(), 2u);
}

namespace {

// A surface holding a one-pixel frame; counts how often it is read.
struct HeldSurface {
    std::vector<uint8_t> pixel = {7, 8, 9, 0};
    int reads = 0;
    bool readable = true;
    // The reader captures this object by pointer, so the surface must still exist whenever the
    // reader runs.
    FrameCapture::Reader Reader() {
        return [this](int* width, int* height, std::vector<uint8_t>* pixels) {
            ++reads;
            *width = *height = 1;
            *pixels = pixel;
            // The outputs are filled even when this is false, so the caller has to go by the
            // result and not by the pixels.
            return readable;
        };
    }
};

} // namespace

TEST(FrameCapture, AHeldFrameIsReadOnceWhenFirstAskedForAndThenKept) {
    FrameCapture capture;
    HeldSurface surface;
    capture.Presented(1, 1, nullptr);
    capture.Hold(surface.Reader());
    EXPECT_EQ(surface.reads, 0) << "presenting reads nothing back";
    CapturedFrame frame;
    ASSERT_TRUE(capture.Last(&frame));
    EXPECT_EQ(frame.rgba, surface.pixel);
    capture.Release(); // the next frame is drawn over it
    ASSERT_TRUE(capture.Last(&frame));
    EXPECT_EQ(frame.rgba, surface.pixel);
    EXPECT_EQ(surface.reads, 1);
}

TEST(FrameCapture, TheHeldFrameGoesWithTheNextFrameOrARelease) {
    struct Case {
        const char* what;
        void (*after)(FrameCapture&);
    } cases[] = {
        {"drawn over", [](FrameCapture& c) { c.Release(); }},
        {"another frame presented", [](FrameCapture& c) { c.Presented(1, 1, nullptr); }},
    };
    for (const Case& c : cases) {
        FrameCapture capture;
        HeldSurface surface;
        capture.Presented(1, 1, nullptr);
        capture.Hold(surface.Reader());
        c.after(capture);
        CapturedFrame frame;
        EXPECT_FALSE(capture.Last(&frame)) << c.what;
        EXPECT_FALSE(capture.Keep()) << c.what;
        // A dropped reader must not run at all, since its surface may already show something else.
        EXPECT_EQ(surface.reads, 0) << c.what;
    }
}

TEST(FrameCapture, KeepReadsTheHeldFrameForLaterAndAFailedReadKeepsNothing) {
    FrameCapture capture;
    HeldSurface surface;
    capture.Presented(1, 1, nullptr);
    capture.Hold(surface.Reader());
    surface.readable = false;
    EXPECT_FALSE(capture.Keep());
    surface.readable = true;
    EXPECT_TRUE(capture.Keep());
    EXPECT_TRUE(capture.Keep());
    // The failed read leaves the reader in place, so the second Keep tries again and succeeds. The
    // third is answered from the kept pixels, which makes two reads for three calls.
    EXPECT_EQ(surface.reads, 2);
    capture.Release();
    CapturedFrame frame;
    ASSERT_TRUE(capture.Last(&frame));
    EXPECT_EQ(frame.rgba, surface.pixel);
}
