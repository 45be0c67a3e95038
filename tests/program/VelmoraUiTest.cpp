// build/velmoraui from outside: options, exit codes and the final frame.
#include "VelmoraUiFixture.h"

// Each test runs the program to its end with Run, which blocks until exit and leaves its stderr in
// log, then judges the run by its exit code, the log and the PNG of the final frame. --quit-after
// is what ends a shell that starts, so nothing here has to signal it.
TEST_F(VelmoraUi, HeadlessRunClosesInOrderAndWritesTheFinalFrame) {
    std::string root = dir + "/root", png = dir + "/f.png";
    ASSERT_EQ(Run({"--headless", "--root", root, "--quit-after", "5", "--final-frame", png}), 0) << log;
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "the root is created when missing";
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadPng(png, &w, &h, &rgba)) << log;
    EXPECT_EQ(w, 800) << "the whole screen: the UI window's 799 columns and the column it leaves";
    EXPECT_EQ(h, 480);
    // The simulated MCU answers and the start-up opens the home screen: its tiles' captions show, even
    // on a root without a skin.
    EXPECT_TRUE(Contains(log, "MSG:[CGUI_Quillon::OnPanelChange]: [0x0->0x1ffff]")) << log;
    // Judged by the red byte alone, four bytes to a pixel: (399, 51) lies at (51 * 800 + 399) * 4
    // = 164796.
    size_t lit = 0;
    for (int y = 51; y < 471; ++y)
        for (int x = 399; x < 798; ++x)
            lit += rgba[(static_cast<size_t>(y) * w + x) * 4] > 128;
    EXPECT_GT(lit, 200u) << "the tiles' captions";
    EXPECT_FALSE(std::filesystem::exists(root + "/.velmora/shell.sock")) << "the input socket is closed";
}

TEST_F(VelmoraUi, ScreenOptionSizesTheFrame) {
    std::string png = dir + "/small.png";
    // With --no-sim no simulated MCU answers, so no panel opens and the frame stays as cleared.
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", dir, "--screen", "320x240", "--quit-after", "2",
                   "--final-frame", png}),
              0)
        << log;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadPng(png, &w, &h, &rgba)) << log;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ExpectClearedFrame(rgba);
}

TEST_F(VelmoraUi, BadOptionsExitWithUsage) {
    // The first element names its type because nested braces alone would give the loop nothing to
    // deduce from.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"},
                                          {"--screen", "wide"},
                                          {"--quit-after"},
                                          {"--quit-after", "-1"}}) {
        // Run adds the program's path to its own copy, so args[0] is still the option.
        EXPECT_EQ(Run(args), 2) << args[0];
        EXPECT_TRUE(Contains(log, "usage: velmoraui")) << log;
    }
}
