// The display driver's gamma ramp escape: kept whole only in its one size, counted, shown by the
// simulator command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayGamma.h"
#include "windows.h"

TEST(DisplayGammaEscape, TheDriverKeepsTheLastRampOfItsSizeAndCountsThem) {
    HDC screen = GetDC(nullptr);
    DWORD escape = 100040;
    // QUERYESCSUPPORT takes the number of the escape being asked about as its input data.
    EXPECT_EQ(
        ExtEscape(screen, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 1);
    // 768 entries of 2 bytes make the 1536 bytes that the driver accepts.
    std::vector<uint16_t> ramp(768);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint16_t>(i % 256);
    auto load = [&](int size) {
        return ExtEscape(screen, 100040, size, reinterpret_cast<LPCSTR>(ramp.data()), 0, nullptr);
    };
    // Loads counts across the whole process, so the test compares with the count before its own
    // load.
    int before = velmora::DisplayGamma::Loads();
    EXPECT_GT(load(1536), 0);
    // Changed after the accepted load: had a refused call stored the table, the red line would
    // begin 0 7 2.
    ramp[1] = 7;
    // One byte either side of the right size, nothing at all, and 768, the number of entries where
    // bytes are meant.
    for (int size : {0, 1535, 1537, 768})
        EXPECT_LT(load(size), 0) << size;
    EXPECT_LT(ExtEscape(screen, 100040, 1536, nullptr, 0, nullptr), 0);
    EXPECT_EQ(velmora::DisplayGamma::Loads(), before + 1);
    std::vector<std::string> lines;
    EXPECT_EQ(velmora::DisplayGamma::Command({"display", "gamma"}, &lines), "");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "loads " + std::to_string(before + 1));
    EXPECT_EQ(lines[1].rfind("red 0 1 2 3 ", 0), 0u) << "the refused tables left the last as it was";
    EXPECT_EQ(lines[3].substr(lines[3].size() - 8), " 254 255");
    EXPECT_NE(velmora::DisplayGamma::Command({"display", "ramp"}, &lines), "");
    ReleaseDC(nullptr, screen);
}
