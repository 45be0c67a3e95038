/*
 * Writes tiny pictures as PNG files into a temporary folder made anew for each test, and reads
 * them back with libpng to compare the bytes. Two tests give their pixels straight to
 * PngWriter::Write. The other two use WriteLastFrameAsPng, which takes its picture from the shared
 * FrameCapture; that object outlives a single test, so each of them first puts it into the state
 * it needs.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "FrameCapture.h"
#include "PngWriter.h"
#include "PresentedFrames.h"
#include "velmora/FrameCapture.h"

namespace {

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be an array of its
        // own and not a pointer to a literal.
        char name[] = "/tmp/velmora-png-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Reads a PNG back as 8-bit RGBA, top row first.
    static bool Read(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return false;
        // The format is set between the two read calls: it tells libpng what to convert to, and
        // PNG_IMAGE_SIZE below counts its bytes per pixel from it.
        image.format = PNG_FORMAT_RGBA;
        rgba->resize(PNG_IMAGE_SIZE(image));
        *width = static_cast<int>(image.width);
        *height = static_cast<int>(image.height);
        // The row stride of 0 stands for tightly packed rows, which matches the size of the
        // buffer.
        return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
    }

    std::string dir;
};

} // namespace

TEST_F(PngFiles, KeepsPixelsRowOrderAndAlpha) {
    // Three wide, two high: every byte different, so a swapped row or channel shows.
    std::vector<uint8_t> pixels(3 * 2 * 4);
    // The 24 values run from 1 to 231 in steps of 10, so none wraps round at 256 and repeats
    // another.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(10 * i + 1);
    std::string path = dir + "/f.png", error;
    ASSERT_TRUE(velmora::PngWriter::Write(path, 3, 2, pixels.data(), &error)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(Read(path, &w, &h, &back));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, pixels);
}

TEST_F(PngFiles, RefusesAnUnwritablePathAndAnEmptyPicture) {
    uint8_t pixel[4] = {1, 2, 3, 4};
    std::string error;
    EXPECT_FALSE(velmora::PngWriter::Write(dir + "/no/such/dir/f.png", 1, 1, pixel, &error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos) << error;
    EXPECT_FALSE(velmora::PngWriter::Write(dir + "/e.png", 0, 1, pixel, &error));
    EXPECT_FALSE(std::filesystem::exists(dir + "/e.png"));
}

TEST_F(PngFiles, LastFrameIsWrittenOnlyWhenOneWasReadBack) {
    // Empties the capture and returns the reason that the failed write has to report.
    std::string reason = velmora::test::ForgetPresentedFrames();
    std::string why;
    EXPECT_FALSE(velmora::WriteLastFrameAsPng(dir + "/a.png", &why));
    EXPECT_EQ(why, reason);
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
}

TEST_F(PngFiles, LastFrameIsWrittenOpaqueAsTheScreenShowsIt) {
    // GL leaves alpha 0 where the shell clears the screen; the screen itself shows no alpha.
    std::vector<uint8_t> bottomUp = {10, 20, 30, 0, 40, 50, 60, 128};
    velmora::FrameCapture::Instance().Presented(1, 2, bottomUp.data());
    std::string why;
    ASSERT_TRUE(velmora::WriteLastFrameAsPng(dir + "/f.png", &why)) << why;
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(Read(dir + "/f.png", &w, &h, &back));
    // The capture got the bottom row first, so the rows come out swapped, and both alpha values, 0
    // and 128, have become 255.
    EXPECT_EQ(back, (std::vector<uint8_t>{40, 50, 60, 255, 10, 20, 30, 255}));
}
