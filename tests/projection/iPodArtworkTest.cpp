// The artwork record's reading (its bounds, the 512 x 512 top-left part, rows at their own size) and the
// track text's cut at 255 bytes on a character's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "projection/iPodArtwork.h"
#include "projection/iPodTrackText.h"

namespace {

// A record of w x h pixels whose rows are rowSize bytes; pixel byte k of row y is (y * 7 + k) & 0xFF.
std::vector<BYTE> Record(int w, int h, DWORD rowSize, BYTE format = 2) {
    std::vector<BYTE> r(17, 0);
    r[0] = format;
    r[1] = static_cast<BYTE>(w), r[2] = static_cast<BYTE>(w >> 8);
    r[3] = static_cast<BYTE>(h), r[4] = static_cast<BYTE>(h >> 8);
    for (int i = 0; i < 4; ++i)
        r[13 + i] = static_cast<BYTE>(rowSize >> (8 * i));
    for (int y = 0; y < h; ++y)
        for (DWORD k = 0; k < rowSize; ++k)
            r.push_back(static_cast<BYTE>(y * 7 + k));
    return r;
}

} // namespace

TEST(iPodArtwork, ALargePictureLoadsItsTopLeftPartRowsAtTheirOwnSize) {
    const std::vector<BYTE> r = Record(600, 600, 1200);
    EXPECT_EQ(CiPodArtwork::PixelBytesOf(r.data()), 1200u * 600u);
    CiPodArtwork a;
    ASSERT_TRUE(a.Read(r.data(), r.size()));
    EXPECT_EQ(a.width, 512);
    EXPECT_EQ(a.height, 512);
    EXPECT_EQ(a.bytesPerPixel, 2);
    ASSERT_EQ(a.pixels.size(), 512u * 512u * 2u);
    // Bottom row first: the record's row 300 is the loaded row 211, whole, not bytes of the rows beside it.
    for (int y : {0, 1, 300, 511})
        for (int k : {0, 1, 1023})
            EXPECT_EQ(a.pixels[static_cast<size_t>(511 - y) * 1024 + k], static_cast<BYTE>(y * 7 + k))
                << y << " " << k;
    // The room the texture has: its top-left part.
    ASSERT_TRUE(a.Read(r.data(), r.size(), 256, 128));
    EXPECT_EQ(a.width, 256);
    EXPECT_EQ(a.height, 128);
    EXPECT_EQ(a.pixels[127u * 512u], 0); // the record's top row, last
}

TEST(iPodArtwork, PaddedRowsAreNotSheared) {
    const std::vector<BYTE> r = Record(3, 2, 10); // 3 pixels of 3 bytes and a byte of padding a row
    CiPodArtwork a;
    ASSERT_TRUE(a.Read(r.data(), r.size()));
    EXPECT_EQ(a.bytesPerPixel, 3);
    ASSERT_EQ(a.pixels.size(), 18u);
    EXPECT_EQ(a.pixels[0], 7); // the record's row 1 comes first
    EXPECT_EQ(a.pixels[9], 0);
}

TEST(iPodArtwork, RecordsThatDoNotHoldTheirRowsAreRefused) {
    const struct {
        const char* what;
        std::vector<BYTE> record;
        size_t cut; // bytes taken off the end
    } rows[] = {
        {"width 0", Record(0, 4, 8), 0},
        {"height 0", Record(4, 0, 8), 0},
        {"no row size", Record(4, 4, 0), 0},
        {"1 byte a pixel, taken as 2", Record(4, 4, 4, 1), 0},
        {"5 bytes a pixel", Record(2, 2, 10), 0},
        {"fewer pixel bytes than the rows", Record(4, 4, 8), 1},
        {"over the largest picture", Record(1025, 1024, 4100), 0},
    };
    for (const auto& r : rows) {
        CiPodArtwork a;
        EXPECT_FALSE(a.Read(r.record.data(), r.record.size() - r.cut)) << r.what;
        EXPECT_TRUE(a.pixels.empty()) << r.what;
    }
    CiPodArtwork a;
    EXPECT_FALSE(a.Read(nullptr, 100));
    const std::vector<BYTE> header = Record(4, 4, 8);
    EXPECT_FALSE(a.Read(header.data(), 16));
}

TEST(iPodTrackText, CutAt255BytesBeforeACharacterThatWouldNotFitWhole) {
    const struct {
        std::string text;
        size_t kept;
    } rows[] = {
        {std::string(300, 'a'), 255},
        {std::string(255, 'a'), 255},
        {std::string(10, 'a'), 10},
        {std::string(254, 'a') + "\xC3\xA9", 254},         // 2 bytes across the cut
        {std::string(253, 'a') + "\xC3\xA9", 255},         // ends right at it
        {std::string(253, 'a') + "\xE2\x82\xAC", 253},     // 3 bytes
        {std::string(252, 'a') + "\xF0\x9F\x8E\xB5", 252}, // 4 bytes
        {std::string(251, 'a') + "\xF0\x9F\x8E\xB5" + "b", 255},
        {"", 0},
    };
    for (const auto& r : rows) {
        char out[CiPodTrackText::kBytes];
        CiPodTrackText::Cut(r.text.c_str(), out);
        EXPECT_EQ(std::string(out), r.text.substr(0, r.kept)) << r.text.size();
    }
    char out[CiPodTrackText::kBytes] = "x";
    CiPodTrackText::Cut(nullptr, out);
    EXPECT_EQ(std::string(out), "");
}
